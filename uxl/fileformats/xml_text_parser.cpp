/*
 * Reads text XML byte by byte into a node tree without rejecting malformed input. Next splits the
 * text at Pos_ into tokens, ReadTag turns the tokens of one tag into a name and attributes, and
 * Parse walks start and end tags while tracking the current element and its depth, stopping
 * quietly at anything it cannot follow. Names are kept as bytes; values and text are decoded by
 * Decode with the encoding chosen from the settings and then switched by the XML declaration, so
 * only what is read after that declaration uses its encoding. PreserveSpace_ is one flag, not a
 * stack: an xml:space attribute sets it and the next end tag or self-closing tag clears it.
 */
#include "uxl/fileformats/xml_text_parser.h"

#include "uxl/fileformats/xml_helper.h"
#include "uxl/text/eight_bit.h"

namespace uxl {

namespace {

// Marks both "no text run open" in Parse and "never searched" in the close caches.
constexpr size_t kNone = std::string_view::npos;

constexpr bool IsBlank(char c) noexcept {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Quotes do not end a word, so ab"c is read as one word.
constexpr bool EndsWord(char c) noexcept {
  return c == '/' || c == '=' || c == '<' || c == '>' || IsBlank(c);
}

bool IsAscii(std::string_view bytes) noexcept {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Folds only ASCII A to Z, so "UTF-8" matches "utf-8" while any other character must match
// exactly.
bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) noexcept {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = s[i];
    char16_t b = prefix[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

bool SameTextAscii(std::u16string_view a, std::u16string_view b) noexcept {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Code page digits after "Windows-"; 0 when they are not a number.
uint32_t CodePageNumber(std::u16string_view digits) noexcept {
  if (digits.empty()) return 0;
  uint32_t value = 0;
  for (char16_t c : digits) {
    // The bound keeps value * 10 + 9 below 2^32, so at most nine digits are accepted: "1252" gives
    // 1252, while "12a" or a tenth digit gives 0.
    if (c < u'0' || c > u'9' || value > 99999999) return 0;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  return value;
}

}  // namespace

TUXLTextXMLParser::TUXLTextXMLParser(std::string_view text, TUXLXMLReadSettings settings) noexcept
    : Text_(text) {
  // Any TextEncoding other than 1 or 2 selects the library code page.
  switch (settings.TextEncoding) {
    case 1:
      Encoding_ = TEncodingKind::ekUtf8;
      break;
    case 2:
      Encoding_ = TEncodingKind::ekCodePage;
      CodePage_ = settings.CodePage;
      break;
    default:
      Encoding_ = TEncodingKind::ekLibrary;
  }
}

size_t TUXLTextXMLParser::FindClose(std::string_view closing, size_t from,
                                    TCloseCache& cache) const noexcept {
  // Searches only move forward, so an earlier answer still holds for a later start
  // before it: unclosed openers cost one scan in all, not one each.
  if (cache.SearchedFrom != kNone && from >= cache.SearchedFrom &&
      (cache.FoundAt == kNone || cache.FoundAt >= from)) {
    return cache.FoundAt;
  }
  cache.SearchedFrom = from;
  cache.FoundAt = Text_.find(closing, from);
  return cache.FoundAt;
}

TUXLTextXMLParser::TToken TUXLTextXMLParser::Next() noexcept {
  const size_t n = Text_.size();
  while (Pos_ < n && IsBlank(Text_[Pos_])) ++Pos_;
  const size_t start = Pos_;
  if (start >= n) return {TTokenKind::tkEnd, start, {}};
  const char c = Text_[start];
  const char next = start + 1 < n ? Text_[start + 1] : '\0';

  // A quoted string stops at its matching quote or at "<" or ">", which is left for the next
  // token: for "abc> the text is abc and Pos_ stays on ">".
  if (c == '"' || c == '\'') {
    size_t i = start + 1;
    while (i < n && Text_[i] != c && Text_[i] != '<' && Text_[i] != '>') ++i;
    const std::string_view text = Text_.substr(start + 1, i - start - 1);
    Pos_ = i < n && Text_[i] == c ? i + 1 : i;
    return {TTokenKind::tkString, start, text};
  }
  // "?>" counts as an empty-tag end, so the tag of a declaration ends as empty.
  if ((c == '/' || c == '?') && next == '>') {
    Pos_ = start + 2;
    return {TTokenKind::tkEmptyTagEnd, start, Text_.substr(start, 2)};
  }
  if (c == '<') {
    if (next == '/') {
      Pos_ = start + 2;
      return {TTokenKind::tkEndTagStart, start, Text_.substr(start, 2)};
    }
    // An opener without its closing sequence falls through and is read as a plain "<".
    if (Text_.substr(start, 4) == "<!--") {
      const size_t close = FindClose("-->", start + 4, CommentClose_);
      if (close != kNone) {
        Pos_ = close + 3;
        return {TTokenKind::tkComment, start, Text_.substr(start + 4, close - start - 4)};
      }
    }
    if (Text_.substr(start, 9) == "<![CDATA[") {
      const size_t close = FindClose("]]>", start + 9, CDataClose_);
      if (close != kNone) {
        Pos_ = close + 3;
        return {TTokenKind::tkCData, start, Text_.substr(start + 9, close - start - 9)};
      }
    }
    Pos_ = start + 1;
    return {TTokenKind::tkTagStart, start, Text_.substr(start, 1)};
  }
  if (c == '=' || c == '>') {
    Pos_ = start + 1;
    return {c == '=' ? TTokenKind::tkEquals : TTokenKind::tkTagEnd, start, Text_.substr(start, 1)};
  }
  // A "/" not followed by ">" is returned as a one-byte word, which ReadTag then takes as an
  // attribute name.
  if (c == '/') {
    Pos_ = start + 1;
    return {TTokenKind::tkWord, start, Text_.substr(start, 1)};
  }
  size_t i = start + 1;
  while (i < n && !EndsWord(Text_[i])) ++i;
  Pos_ = i;
  return {TTokenKind::tkWord, start, Text_.substr(start, i - start)};
}

std::u16string TUXLTextXMLParser::Decode(std::string_view bytes) const {
  std::u16string text;
  // Outside code-page mode, pure ASCII bytes are widened one by one without calling a decoder.
  if (Encoding_ != TEncodingKind::ekCodePage && IsAscii(bytes)) {
    // ASCII reads the same in UTF-8 and in every ANSI code page.
    text.assign(bytes.begin(), bytes.end());
  } else if (Encoding_ == TEncodingKind::ekUtf8) {
    text = DecodeUtf8(bytes);
  } else if (Encoding_ == TEncodingKind::ekCodePage) {
    text = DecodeAnsi(bytes, CodePage_);
  } else {
    text = DecodeAnsi(bytes);
  }
  // The helper runs only when an ampersand or a backslash could start an escape.
  if (text.find_first_of(u"&\\") == std::u16string::npos) return text;
  return TUXLXMLHelper::DecodeString(text);
}

void TUXLTextXMLParser::StoreText(TUXLXMLNode& node, size_t from, size_t to) {
  if (from == kNone || to <= from) return;
  std::string_view text = Text_.substr(from, to - from);
  if (!PreserveSpace_) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  }
  // Text that trims to nothing leaves the node's earlier value as it was.
  if (!text.empty()) node.NodeValue = Decode(text);
}

TUXLTextXMLParser::TTagEnd TUXLTextXMLParser::ReadTag(TUXLXMLNode& node) {
  // A tag that does not open with a word keeps an empty name.
  TToken token = Next();
  if (token.Kind == TTokenKind::tkWord) {
    node.NodeName = std::string(token.Text);
    token = Next();
  }
  for (;;) {
    switch (token.Kind) {
      case TTokenKind::tkTagEnd:
        return TTagEnd::teOpen;
      case TTokenKind::tkEmptyTagEnd:
        return TTagEnd::teEmpty;
      case TTokenKind::tkEnd:
      case TTokenKind::tkTagStart:
      case TTokenKind::tkEndTagStart:
      case TTokenKind::tkComment:
      case TTokenKind::tkCData:
        return TTagEnd::teAbort;
      case TTokenKind::tkEquals:
        token = Next();
        break;
      case TTokenKind::tkWord:
      case TTokenKind::tkString: {
        const std::string_view name = token.Text;
        token = Next();
        if (token.Kind != TTokenKind::tkEquals) {
          // A name without "=" has an empty value; the token just read starts the next attribute.
          node.Attributes().Add(name, u"");
          break;
        }
        token = Next();
        // Unquoted values are taken as words: <a b c=1> gives b="" and c="1".
        if (token.Kind == TTokenKind::tkWord || token.Kind == TTokenKind::tkString) {
          node.Attributes().Add(name, Decode(token.Text));
          token = Next();
        } else {
          node.Attributes().Add(name, u"");
        }
        break;
      }
    }
  }
}

void TUXLTextXMLParser::SelectEncoding(const TUXLXMLNode& declaration) {
  std::u16string encoding;
  // Without an encoding attribute the current encoding stays.
  if (!declaration.Attributes().TryGetValue("encoding", encoding)) return;
  constexpr std::u16string_view kWindows = u"Windows-";
  if (SameTextAscii(encoding, u"utf-8")) {
    Encoding_ = TEncodingKind::ekUtf8;
  } else if (StartsWithNoCase(encoding, kWindows)) {
    Encoding_ = TEncodingKind::ekCodePage;
    // "Windows-1252" gives code page 1252 and a suffix that is not a number gives 0; any other
    // name, such as ISO-8859-1, falls back to the library code page.
    CodePage_ = CodePageNumber(std::u16string_view(encoding).substr(kWindows.size()));
  } else {
    Encoding_ = TEncodingKind::ekLibrary;
  }
}

void TUXLTextXMLParser::Parse(TUXLXMLNode& document) {
  TUXLXMLNode* current = &document;
  int depth = 0;
  size_t textStart = kNone;
  PreserveSpace_ = false;
  for (;;) {
    const TToken token = Next();
    switch (token.Kind) {
      case TTokenKind::tkEnd:
        return;
      case TTokenKind::tkTagStart: {
        // After "<", a "?" or "!" marks a declaration or other markup: its tag is read into a
        // scratch node and dropped, and only "<?" can switch the encoding.
        const char next = Pos_ < Text_.size() ? Text_[Pos_] : '\0';
        if (next == '?' || next == '!') {
          TUXLXMLNode scratch;
          if (ReadTag(scratch) == TTagEnd::teAbort) return;
          if (next == '?') SelectEncoding(scratch);
          break;
        }
        // Text is stored on the current element only here, before a child starts, or at its end
        // tag when it has no children; after a child's end tag the run start is cleared, so
        // <a>x<b></b>y<c/></a> leaves a with "x" while <a>x<b/>y<c/></a> leaves it with "y".
        if (current != &document) StoreText(*current, textStart, token.Start);
        // The element that would pass MaxDepth is not added.
        if (depth >= MaxDepth) return;
        // The child exists before its tag is read, so an aborted tag still leaves it in the tree.
        TUXLXMLNode* child = current->Add("");
        const TTagEnd end = ReadTag(*child);
        std::u16string space;
        if (child->Attributes().TryGetValue("xml:space", space)) {
          PreserveSpace_ = SameTextAscii(space, u"preserve");
          child->Attributes().Remove("xml:space");
        }
        if (end == TTagEnd::teAbort) return;
        if (end == TTagEnd::teOpen) {
          current = child;
          ++depth;
        } else {
          PreserveSpace_ = false;
        }
        // The new element's text begins right after its ">" or "/>".
        textStart = Pos_;
        break;
      }
      case TTokenKind::tkEndTagStart:
        // An end tag with no open element ends parsing.
        if (current == &document) return;
        if (current->Count() == 0) StoreText(*current, textStart, token.Start);
        PreserveSpace_ = false;
        // The name after "</" is not compared: its word and ">" come back from Next later and fall
        // to the default case, so any end tag closes the current element.
        current = current->Parent();
        --depth;
        textStart = kNone;
        break;
      case TTokenKind::tkCData:
        // Character data replaces the element's value; outside any element it is dropped.
        if (current != &document) current->NodeValue = Decode(token.Text);
        textStart = kNone;
        break;
      case TTokenKind::tkComment:
        // Clearing the run start means text before a comment, and text after it up to the next
        // tag, is not stored.
        textStart = kNone;
        break;
      default:
        break;
    }
  }
}

}  // namespace uxl
