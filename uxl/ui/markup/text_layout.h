#pragma once
// The formatted label's text as an ordered list of blocks (words, single
// delimiters, spaces, line breaks and style tags) and the style each text
// block is drawn in. Portable: the label lays the blocks out and paints them.
//
//   const TUXLTextLayout layout = TUXLTextImporter(kFormattedLabelImport).Import(u"[b]Hi[/b] there");
//   layout.Styles()[0].Bold  // true

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace uxl {

enum class TUXLBlockKind { Text, Space, LineBreak, Style };
enum class TUXLStyleKind { Bold, Italic, StrikeOut, Underline, TextColor, Fill, Hyperlink };

struct TUXLTextBlock {
  TUXLBlockKind Kind = TUXLBlockKind::Text;
  size_t Pos = 0;  // where the block's characters start in the source text
  size_t Len = 0;
  // Style blocks only.
  TUXLStyleKind Style = TUXLStyleKind::Bold;
  bool Closing = false;
  std::u16string Value;  // the tag's value after "=" (a colour, a link target)

  bool operator==(const TUXLTextBlock&) const = default;
};

// Where a text block's colour comes from: the label's font, a colour tag, or
// the hyperlink colour (the disabled-text colour when the label is disabled).
enum class TUXLColorSource { Font, Value, Link };

// The style a text block is measured and drawn in.
struct TUXLSpanStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  TUXLColorSource Color = TUXLColorSource::Font;
  uint32_t TextColor = 0;  // with TUXLColorSource::Value (see color_value.h)
  bool HasFill = false;
  uint32_t FillColor = 0;
  bool IsLink = false;
  std::u16string LinkTarget;  // the innermost open hyperlink's value; may be empty
  size_t LinkBlock = 0;       // the index of that hyperlink's opening block

  bool operator==(const TUXLSpanStyle&) const = default;
};

// One link of the text: the text blocks its opening tag (or a detected
// address) covers, in order.
struct TUXLLink {
  size_t OpenBlock = 0;
  std::u16string Target;
  std::vector<size_t> TextBlocks;
  std::u16string Text;  // as shown, spaces included
};

class TUXLTextLayout {
 public:
  TUXLTextLayout() = default;
  TUXLTextLayout(std::u16string source, std::vector<TUXLTextBlock> blocks);

  const std::u16string& Source() const noexcept { return Source_; }
  const std::vector<TUXLTextBlock>& Blocks() const noexcept { return Blocks_; }
  // The characters of a block.
  std::u16string_view Text(const TUXLTextBlock& block) const;
  // One style per block, in block order: the style stack as it stands at that
  // block (only the entries of text blocks are meant to be used).
  const std::vector<TUXLSpanStyle>& Styles() const noexcept { return Styles_; }
  // The links in the order they start in the text.
  std::vector<TUXLLink> Links() const;
  // The text as shown, without tags; a line break is a line feed.
  std::u16string PlainText() const;

 private:
  std::u16string Source_;
  std::vector<TUXLTextBlock> Blocks_;
  std::vector<TUXLSpanStyle> Styles_;
};

}  // namespace uxl
