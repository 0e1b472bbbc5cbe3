/*
 * Splits text into blocks for the formatted layout in one left-to-right pass. At each position,
 * Scanner tries, in a fixed order, tags, line breaks, written line breaks, e-mail addresses and
 * web addresses, then spaces, delimiters and words. Each block records a position and length in
 * the text. A recognised address comes out as an opening Hyperlink style block, a text block and a
 * closing style block. TUXLImportSettings switches the optional tokenizers on and off and packs
 * them into one number.
 */
#include "uxl/ui/markup/text_importer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace uxl {

namespace {

// Null counts as white space, alongside space, tab and line ends.
bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'\0';
}

// Where an address stops: the first of these at or after the "://" or ".".
bool EndsAddress(char16_t c) {
  return IsSpace(c) || c == u'[' || c == u']' || c == u'(' || c == u')';
}

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool SameAsciiText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// Tag names match ASCII letters in any case, so [b] and [B] are the same tag.
std::optional<TUXLStyleKind> StyleOfTag(std::u16string_view name) {
  static constexpr struct {
    const char16_t* Name;
    TUXLStyleKind Kind;
  } kTags[] = {
      {u"B", TUXLStyleKind::Bold},          {u"I", TUXLStyleKind::Italic},
      {u"S", TUXLStyleKind::StrikeOut},     {u"U", TUXLStyleKind::Underline},
      {u"COLOR", TUXLStyleKind::TextColor}, {u"BACKCOLOR", TUXLStyleKind::Fill},
      {u"URL", TUXLStyleKind::Hyperlink},
  };
  for (const auto& tag : kTags)
    if (SameAsciiText(tag.Name, name)) return tag.Kind;
  return std::nullopt;
}

TUXLTextBlock Block(TUXLBlockKind kind, size_t pos, size_t len) {
  TUXLTextBlock b;
  b.Kind = kind;
  b.Pos = pos;
  b.Len = len;
  return b;
}

// The link blocks made for recognised addresses have length 0, so they cover no characters of the
// text.
TUXLTextBlock LinkTag(bool closing, size_t pos, std::u16string value = {}) {
  TUXLTextBlock b = Block(TUXLBlockKind::Style, pos, 0);
  b.Style = TUXLStyleKind::Hyperlink;
  b.Closing = closing;
  b.Value = std::move(value);
  return b;
}

// One pass over the text; each tokenizer returns how many characters it
// consumed (0: it does not apply here).
class Scanner {
 public:
  Scanner(std::u16string_view text, const TUXLImportSettings& settings) : Text_(text), Settings_(settings) {}

  // Word always consumes at least one character, so the loop moves forward on every pass. Tags are
  // tried first, so a recognised tag is never split into delimiter and word blocks.
  std::vector<TUXLTextBlock> Run() {
    size_t p = 0;
    while (p < Text_.size()) {
      size_t used = 0;
      if (Settings_.Tags) used = Tag(p);
      if (!used) used = LineBreak(p);
      if (!used && Settings_.EscapedLineBreaks) used = EscapedLineBreak(p);
      if (!used && Settings_.EMails) used = EMail(p);
      if (!used && Settings_.Addresses) used = Address(p);
      if (!used) used = Space(p);
      if (!used) used = Delimiter(p);
      if (!used) used = Word(p);
      p += used;
    }
    return std::move(Blocks_);
  }

 private:
  size_t Tag(size_t p) {
    if (Text_[p] != u'[') return 0;
    const size_t close = Text_.find(u']', p + 1);
    // Without a later ']', the '[' starts no tag.
    if (close == std::u16string_view::npos) return 0;
    // A slash right after the bracket marks a closing tag, and its name runs up to the bracket:
    // "[/URL]" gives "URL". An opening tag's value follows its first equals sign: "[COLOR=Red]"
    // gives the name "COLOR" and the value "Red".
    const bool closing = p + 1 < close && Text_[p + 1] == u'/';
    std::u16string_view name;
    std::optional<std::u16string> value;
    if (closing) {
      name = Text_.substr(p + 2, close - p - 2);
    } else {
      const std::u16string_view inside = Text_.substr(p + 1, close - p - 1);
      const size_t equals = inside.find(u'=');
      name = inside.substr(0, equals);
      if (equals != std::u16string_view::npos) value = std::u16string(inside.substr(equals + 1));
    }
    const std::optional<TUXLStyleKind> kind = StyleOfTag(name);
    // An unknown name is no tag; returning 0 lets the later tokenizers read the brackets as text.
    if (!kind) return 0;
    TUXLTextBlock b = Block(TUXLBlockKind::Style, p, close + 1 - p);
    b.Style = *kind;
    b.Closing = closing;
    if (value) b.Value = std::move(*value);
    Blocks_.push_back(std::move(b));
    return close + 1 - p;
  }

  size_t LineBreak(size_t p) {
    if (Text_[p] == u'\n') return Add(TUXLBlockKind::LineBreak, p, 1);
    if (Text_[p] != u'\r') return 0;
    // CR LF makes one line break of length 2; a lone CR or LF makes one of length 1.
    return Add(TUXLBlockKind::LineBreak, p, p + 1 < Text_.size() && Text_[p + 1] == u'\n' ? 2 : 1);
  }

  size_t EscapedLineBreak(size_t p) {
    // A backslash followed by the letter n, written as two characters, counts as a line break.
    if (Text_[p] != u'\\' || p + 1 >= Text_.size() || Text_[p + 1] != u'n') return 0;
    return Add(TUXLBlockKind::LineBreak, p, 2);
  }

  // "name@host.domain" from the start of a word up to the next space,
  // bracket, parenthesis, angle bracket, comma, semicolon or quote.
  size_t EMail(size_t p) {
    size_t end = p;
    while (end < Text_.size() && !EndsAddress(Text_[end]) && Text_[end] != u'<' && Text_[end] != u'>' &&
           Text_[end] != u',' && Text_[end] != u';' && Text_[end] != u'"' && Text_[end] != u'\'')
      ++end;
    const std::u16string_view candidate = Text_.substr(p, end - p);
    const size_t at = candidate.find(u'@');
    if (at == 0 || at == std::u16string_view::npos ||
        candidate.find(u'@', at + 1) != std::u16string_view::npos)
      return 0;
    const size_t dot = candidate.find(u'.', at + 2);
    const char16_t last = candidate.back();
    const bool alnum =
        (last >= u'0' && last <= u'9') || (AsciiLower(last) >= u'a' && AsciiLower(last) <= u'z');
    if (dot == std::u16string_view::npos || dot + 1 >= candidate.size() || !alnum) return 0;
    // The link's value is "mailto:" plus the address, and the closing block sits at the end of the
    // address.
    Blocks_.push_back(LinkTag(false, p, u"mailto:" + std::u16string(candidate)));
    Blocks_.push_back(Block(TUXLBlockKind::Text, p, candidate.size()));
    Blocks_.push_back(LinkTag(true, end));
    return candidate.size();
  }

  size_t Address(size_t p) {
    // Applies only right after Word has produced a Text block; that block is taken as the start of
    // the address.
    if (Blocks_.empty() || Blocks_.back().Kind != TUXLBlockKind::Text) return 0;
    const TUXLTextBlock& word = Blocks_.back();
    std::u16string prefix;
    if (Text_.substr(p, 3) == u"://" && Text_.size() - p >= 4) {
      // a scheme written out: the link is its own target
    } else if (Text_[p] == u'.' && SameAsciiText(Text_.substr(word.Pos, word.Len), u"www")) {
      prefix = u"https://";
    } else {
      return 0;
    }
    size_t end = p;
    // A written line break ends the address too: it is no character of one,
    // and taken into the link it would show as text and break no row.
    while (end < Text_.size() && !EndsAddress(Text_[end]) &&
           !(Settings_.EscapedLineBreaks && Text_.substr(end, 2) == u"\\n"))
      ++end;
    const size_t start = word.Pos;
    Blocks_.pop_back();
    Blocks_.push_back(LinkTag(false, start, prefix + std::u16string(Text_.substr(start, end - start))));
    Blocks_.push_back(Block(TUXLBlockKind::Text, start, end - start));
    Blocks_.push_back(LinkTag(true, end));
    return end - p;
  }

  size_t Space(size_t p) { return IsSpace(Text_[p]) ? Add(TUXLBlockKind::Space, p, 1) : 0; }

  // A delimiter becomes a one-character Text block of its own, so words are split at punctuation.
  size_t Delimiter(size_t p) { return IsTextDelimiter(Text_[p]) ? Add(TUXLBlockKind::Text, p, 1) : 0; }

  // A word runs to the next delimiter; white space is among the delimiters, so a word also stops
  // at spaces.
  size_t Word(size_t p) {
    size_t end = p + 1;
    while (end < Text_.size() && !IsTextDelimiter(Text_[end])) ++end;
    return Add(TUXLBlockKind::Text, p, end - p);
  }

  size_t Add(TUXLBlockKind kind, size_t pos, size_t len) {
    Blocks_.push_back(Block(kind, pos, len));
    return len;
  }

  std::u16string_view Text_;
  const TUXLImportSettings& Settings_;
  std::vector<TUXLTextBlock> Blocks_;
};

}  // namespace

// Each byte of the value switches one tokenizer, and any non-zero byte turns it on: 0x01000101
// turns on tags, addresses and e-mails and leaves written line breaks off.
TUXLImportSettings TUXLImportSettings::FromValue(uint32_t value) {
  TUXLImportSettings s;
  s.Tags = (value >> 24) & 0xFF;
  s.EscapedLineBreaks = (value >> 16) & 0xFF;
  s.Addresses = (value >> 8) & 0xFF;
  s.EMails = value & 0xFF;
  return s;
}

// Writes 1 into the byte of each tokenizer that is on, so FromValue of the result gives back the
// same switches.
uint32_t TUXLImportSettings::Value() const {
  return (Tags ? 1u << 24 : 0) | (EscapedLineBreaks ? 1u << 16 : 0) | (Addresses ? 1u << 8 : 0) |
         (EMails ? 1u : 0);
}

// ASCII punctuation, white space, null, the zero-width space, several typographic quotes, and
// full-width and ideographic punctuation all end a word.
bool IsTextDelimiter(char16_t c) {
  switch (c) {
    case u'%':
    case u'=':
    case u':':
    case u'+':
    case u'-':
    case u'\\':
    case u'/':
    case u'*':
    case u';':
    case u',':
    case u'|':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'<':
    case u'>':
    case u'[':
    case u']':
    case u'.':
    case u'@':
    case u'#':
    case u'$':
    case u'^':
    case u'&':
    case u'?':
    case u'!':
    case u'"':
    case u'\'':
    case u'\u201C':
    case u'\u201D':
    case u'\u00AB':
    case u'\u00BB':
    case u'\u2018':
    case u'\u2019':
    case u' ':
    case u'\r':
    case u'\n':
    case u'\t':
    case u'\0':
    case u'\u200B':
    case u'\uFF08':
    case u'\uFF09':
    case u'\uFF0C':
    case u'\uFF1A':
    case u'\uFF1B':
    case u'\uFF1F':
    case u'\u060C':
    case u'\u3000':
    case u'\u3001':
    case u'\u3002':
    case u'\u300C':
    case u'\u300D':
    case u'\u300E':
    case u'\u300F':
    case u'\u300A':
    case u'\u300B':
    case u'\u3008':
    case u'\u3009':
    case u'\u3014':
    case u'\u3015':
      return true;
    default:
      return false;
  }
}

// The layout gets its own copy of the text, and the blocks' positions and lengths index into that
// copy.
TUXLTextLayout TUXLTextImporter::Import(std::u16string_view text) const {
  return TUXLTextLayout(std::u16string(text), Scanner(text, Settings_).Run());
}

}  // namespace uxl
