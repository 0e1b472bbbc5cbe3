// The formatted label's markup: how texts are cut into blocks and which style
// each piece of text is drawn in. Runs in both builds.

#include "uxl/ui/markup/text_importer.h"
#include "uxl/text/utf.h"
#include "uxl/ui/markup/color_value.h"
#include "uxl/ui/markup/link_target.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace uxl;

namespace {

std::string Hex(uint32_t color) {
  if (IsSystemColor(color)) return "sys" + std::to_string(color & 0xFF);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

// The blocks as one line: text blocks as their text with the style they are
// drawn in ("Bold{b}", "x{link=https://a}"), "_" for a space, "/" for a line
// break; style blocks leave no mark of their own.
std::string Describe(const TUXLTextLayout& layout) {
  std::string out;
  for (size_t i = 0; i < layout.Blocks().size(); ++i) {
    const TUXLTextBlock& block = layout.Blocks()[i];
    if (block.Kind == TUXLBlockKind::Style) continue;
    if (!out.empty()) out += ' ';
    if (block.Kind == TUXLBlockKind::Space) {
      out += '_';
      continue;
    }
    if (block.Kind == TUXLBlockKind::LineBreak) {
      out += '/';
      continue;
    }
    out += text::ToUtf8(layout.Text(block));
    const TUXLSpanStyle& s = layout.Styles()[i];
    std::string flags;
    auto add = [&](const std::string& flag) { flags += (flags.empty() ? "" : ",") + flag; };
    if (s.Bold) add("b");
    if (s.Italic) add("i");
    if (s.Underline) add("u");
    if (s.StrikeOut) add("s");
    if (s.Color == TUXLColorSource::Value) add("color=" + Hex(s.TextColor));
    if (s.HasFill) add("fill=" + Hex(s.FillColor));
    if (s.IsLink) add("link=" + text::ToUtf8(s.LinkTarget));
    if (!flags.empty()) out += "{" + flags + "}";
  }
  return out;
}

TEST(TextImporter, CutsMarkupIntoStyledBlocks) {
  const struct {
    const char16_t* Text;
    const char* Blocks;
  } cases[] = {
      // Tag names ignore case; text after the closing tag is plain.
      {u"[b]Bold[/B] plain", "Bold{b} _ plain"},
      {u"[i]a[/i][u]b[/U][s]c[/s]", "a{i} b{u} c{s}"},
      // A colour by name and by hexadecimal value.
      {u"[COLOR=Red]x[/COLOR] [color=#FF0000]y[/color]", "x{color=#FF0000} _ y{color=#FF0000}"},
      {u"[BACKCOLOR=$0000FF]x", "x{fill=#0000FF}"},
      // "www." and "://" start links that end before a space, bracket or
      // parenthesis, so a full stop at the end belongs to the link.
      {u"see www.example.com/a. next", "see _ www.example.com/a.{u,link=https://www.example.com/a.} _ next"},
      {u"(WWW.a.b)", "( WWW.a.b{u,link=https://WWW.a.b} )"},
      {u"[www.a.b]", "[ www.a.b{u,link=https://www.a.b} ]"},
      {u"go http://x.org/p?q=1 now", "go _ http://x.org/p?q=1{u,link=http://x.org/p?q=1} _ now"},
      {u"ftp://a", "ftp://a{u,link=ftp://a}"},
      // A written line break ends an address as a real one does.
      {u"www.a.b\\nc", "www.a.b{u,link=https://www.a.b} / c"},
      // Too short for an address, or no word before it: plain text.
      {u"a://", "a : / /"},
      {u" ://x", "_ : / / x"},
      {u"wwwx.a", "wwwx . a"},
      // Links made with a tag; without "=" the target is empty.
      {u"[URL=http://a.b]click here[/URL]!", "click{u,link=http://a.b} _ here{u,link=http://a.b} !"},
      {u"[URL]none[/URL]", "none{u,link=}"},
      // Backslash + "n", CR LF, CR and LF each break the row once.
      {u"one\\ntwo", "one / two"},
      {u"one\r\ntwo\rthree\nfour", "one / two / three / four"},
      // What is not a tag stays visible text.
      {u"[foo]bar", "[ foo ] bar"},
      {u"[b bold", "[ b _ bold"},
      {u"[/x]y[/b]z", "[ / x ] y z"},
      {u"[B=1]x", "x{b}"},
      // E-mail addresses are no links in a formatted label.
      {u"me@example.com", "me @ example . com"},
      // Closing tags end the latest style of their kind; unclosed ones last to the end.
      {u"[b][b]x[/b]y[/b]z", "x{b} y{b} z"},
      {u"[i]x[/u]y", "x{i} y{i}"},
      {u"[URL=a][URL=b]x[/URL]y[/URL]z", "x{u,link=b} y{u,link=a} z"},
      // The latest colour wins: a colour inside a link, a link inside a colour.
      {u"[URL=a][COLOR=Blue]x", "x{u,color=#0000FF,link=a}"},
      {u"[COLOR=Blue][URL=a]x", "x{u,link=a}"},
      // Delimiters are blocks of their own; other characters make words.
      {u"a,b\u3002c\u00ABd\u00BB", "a , b \u3002 c \u00AB d \u00BB"},
      {u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.Text));
    EXPECT_EQ(Describe(TUXLTextImporter(kFormattedLabelImport).Import(c.Text)), c.Blocks);
  }
}

TEST(TextImporter, FollowsItsSettings) {
  const struct {
    uint32_t Settings;
    const char16_t* Text;
    const char* Blocks;
  } cases[] = {
      {0x00000000, u"[b]x\\n www.a.b", "[ b ] x \\ n _ www . a . b"},
      {0x01000000, u"[b]x\\n", "x{b} \\{b} n{b}"},
      {0x00010000, u"x\\ny", "x / y"},
      {0x00000100, u"www.a", "www.a{u,link=https://www.a}"},
      {0x00000001, u"mail me@example.com, or not@x",
       "mail _ me@example.com{u,link=mailto:me@example.com} , _ or _ not @ x"},
      {0x02000000, u"[u]x", "x{u}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.Text));
    EXPECT_EQ(Describe(TUXLTextImporter(c.Settings).Import(c.Text)), c.Blocks);
  }
  EXPECT_EQ(TUXLImportSettings::FromValue(kFormattedLabelImport).Value(), kFormattedLabelImport);
}

TEST(TextImporter, ReadsColourNamesAndLenientHexadecimal) {
  const struct {
    const char16_t* Value;
    const char* Color;
  } cases[] = {
      {u"Red", "#FF0000"},      {u"clRed", "#FF0000"},   {u"rED", "#FF0000"}, {u"#FF8000", "#FF8000"},
      {u"F80", "#0F8000"},      {u"$0000FF", "#0000FF"}, {u"", "#000000"},    {u"12", "#120000"},
      {u"#1234567", "#012345"}, {u"xyz", "#000000"},     {u"Window", "sys5"}, {u"clBtnFace", "sys15"},
      {u"0x00FF00", "#0000FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.Value));
    EXPECT_EQ(Hex(ColorValue(c.Value)), c.Color);
  }
}

TEST(TextImporter, LinksOpenTheirTargetOrAnAddressMadeFromIt) {
  const auto folders = [](std::u16string_view path) { return path == u"C:\\Data"; };
  EXPECT_EQ(LinkToOpen(u"", folders), u"");
  EXPECT_EQ(LinkToOpen(u"example.com", folders), u"http://example.com");
  EXPECT_EQ(LinkToOpen(u"C:\\Data", folders), u"C:\\Data");
  EXPECT_EQ(LinkToOpen(u"https://a.b", folders), u"https://a.b");
  EXPECT_EQ(LinkToOpen(u"\\\\server\\share", folders), u"http://\\\\server\\share");
  EXPECT_EQ(LinkToOpen(u"//server/share", folders), u"//server/share");
}

}  // namespace
