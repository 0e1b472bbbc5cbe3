/*
 * Turns a list of blocks into a style per block and the views built on it. The constructor walks
 * the blocks once and keeps a stack of open style tags, so Styles_ always has the same length and
 * order as Blocks_. Links groups the link-styled text and space blocks by the index of their
 * opening block, and PlainText joins the visible blocks. Text, and through it both of these, reads
 * a block's characters out of Source_ by position and length.
 */
#include "uxl/ui/markup/text_layout.h"

#include "uxl/ui/markup/color_value.h"

#include <algorithm>
#include <utility>

namespace uxl {

namespace {

// The style of a text block: the label's font, then every open style from
// the bottom of the stack up, so the most recent colour wins.
TUXLSpanStyle Apply(const std::vector<const TUXLTextBlock*>& stack, const TUXLTextBlock* first) {
  TUXLSpanStyle style;
  for (const TUXLTextBlock* open : stack) {
    switch (open->Style) {
      case TUXLStyleKind::Bold:
        style.Bold = true;
        break;
      case TUXLStyleKind::Italic:
        style.Italic = true;
        break;
      case TUXLStyleKind::StrikeOut:
        style.StrikeOut = true;
        break;
      case TUXLStyleKind::Underline:
        style.Underline = true;
        break;
      case TUXLStyleKind::TextColor:
        style.Color = TUXLColorSource::Value;
        style.TextColor = ColorValue(open->Value);
        break;
      case TUXLStyleKind::Fill:
        style.HasFill = true;
        style.FillColor = ColorValue(open->Value);
        break;
      case TUXLStyleKind::Hyperlink:
        style.Underline = true;
        style.Color = TUXLColorSource::Link;
        style.IsLink = true;
        style.LinkTarget = open->Value;
        // The stack points into Blocks_ and `first` is Blocks_.data(), so this difference is the
        // opening block's index in Blocks_.
        style.LinkBlock = static_cast<size_t>(open - first);
        break;
    }
  }
  return style;
}

}  // namespace

TUXLTextLayout::TUXLTextLayout(std::u16string source, std::vector<TUXLTextBlock> blocks)
    : Source_(std::move(source)), Blocks_(std::move(blocks)) {
  // The pointers pushed here point into the member Blocks_, which is moved in before the loop and
  // never changed afterwards, so they stay valid for the whole walk.
  std::vector<const TUXLTextBlock*> stack;
  Styles_.reserve(Blocks_.size());
  for (const TUXLTextBlock& block : Blocks_) {
    if (block.Kind == TUXLBlockKind::Style) {
      if (!block.Closing) {
        stack.push_back(&block);
      } else {
        // A closing tag ends the most recent open style of its kind; a
        // closing tag without one changes nothing.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
          if ((*it)->Style == block.Style) {
            // std::next(it).base() is the forward iterator of the same element. Only that one
            // entry goes, so "[B][I][/B]x" leaves x in italic only.
            stack.erase(std::next(it).base());
            break;
          }
      }
    }
    // Every block gets an entry, style blocks included: an opening tag's entry already includes
    // its own style, and a closing tag's entry no longer does.
    Styles_.push_back(Apply(stack, Blocks_.data()));
  }
}

std::vector<TUXLLink> TUXLTextLayout::Links() const {
  std::vector<TUXLLink> links;
  // Trailing spaces are added to Text as they come and then cut at the end: "a b " inside a link
  // gives Text "a b ", and the resize at the end cuts it to 3 characters.
  std::vector<size_t> textEnds;  // per link: its text up to its last word
  for (size_t i = 0; i < Blocks_.size(); ++i) {
    const TUXLSpanStyle& style = Styles_[i];
    const TUXLBlockKind kind = Blocks_[i].Kind;
    if (!style.IsLink || (kind != TUXLBlockKind::Text && kind != TUXLBlockKind::Space)) continue;
    const auto found = std::find_if(links.begin(), links.end(),
                                    [&](const TUXLLink& l) { return l.OpenBlock == style.LinkBlock; });
    size_t n = static_cast<size_t>(found - links.begin());
    if (found == links.end()) {
      // Spaces before a link's first word are no part of it.
      if (kind == TUXLBlockKind::Space) continue;
      links.push_back(TUXLLink{style.LinkBlock, style.LinkTarget, {}, {}});
      textEnds.push_back(0);
      n = links.size() - 1;
    }
    if (kind == TUXLBlockKind::Space) {
      links[n].Text += u' ';
    } else {
      links[n].TextBlocks.push_back(i);
      links[n].Text += Text(Blocks_[i]);
      textEnds[n] = links[n].Text.size();
    }
  }
  // Each link's Text is cut back to the length it had after its last word.
  for (size_t n = 0; n < links.size(); ++n) links[n].Text.resize(textEnds[n]);
  return links;
}

std::u16string TUXLTextLayout::PlainText() const {
  std::u16string text;
  for (const TUXLTextBlock& block : Blocks_) {
    if (block.Kind == TUXLBlockKind::Text)
      text += Text(block);
    else if (block.Kind == TUXLBlockKind::Space)
      text += u' ';
    else if (block.Kind == TUXLBlockKind::LineBreak)
      text += u'\n';
  }
  return text;
}

std::u16string_view TUXLTextLayout::Text(const TUXLTextBlock& block) const {
  // Pos is clamped to the source length so substr never throws, and substr also cuts a Len that
  // runs past the end.
  return std::u16string_view(Source_).substr(std::min(block.Pos, Source_.size()), block.Len);
}

}  // namespace uxl
