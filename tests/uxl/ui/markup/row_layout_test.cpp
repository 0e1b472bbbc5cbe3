// How the formatted label places its blocks in rows, finds the block under
// the mouse and tells its links and its text (the accessible name).

#include "uxl/ui/markup/row_layout.h"
#include "uxl/text/utf.h"
#include "uxl/ui/markup/text_importer.h"

#include <gtest/gtest.h>

#include <string>

using namespace uxl;

namespace {

// Every character 10 wide; bold text is taller, with a lower base line.
TUXLBlockSize Measure(const TUXLTextLayout& layout, size_t i) {
  // Width is Len times 10, so "aa" measures 20 wide. A bold block is 24 high with its base line at
  // 18, a plain one 20 high with its base line at 15. These fixed numbers make every expected
  // position below countable by hand.
  const int width = static_cast<int>(layout.Blocks()[i].Len) * 10;
  return layout.Styles()[i].Bold ? TUXLBlockSize{width, 24, 18} : TUXLBlockSize{width, 20, 15};
}

// "text@x,y" per placed block, rows separated by " | ".
std::string Describe(const TUXLTextLayout& layout, const TUXLRows& rows) {
  std::string out;
  int row = 0;
  for (const TUXLPlacedBlock& b : rows.Blocks) {
    // The first block gets no separator because out is still empty. After that, blocks in the same
    // row are joined by a space and a change of Row by " | ".
    if (!out.empty()) out += b.Row != row ? " | " : " ";
    row = b.Row;
    const TUXLTextBlock& block = layout.Blocks()[b.Block];
    // A space block has no visible text of its own, so it is shown as "_".
    out += block.Kind == TUXLBlockKind::Space ? "_" : text::ToUtf8(layout.Text(block));
    for (const std::string& part :
         {std::string("@"), std::to_string(b.X), std::string(","), std::to_string(b.Y)})
      out += part;
  }
  // The size of all rows ends the string; for example, two rows of 20 in a width of 50 give "
  // (50x40)".
  for (const std::string& part : {std::string(" ("), std::to_string(rows.Width), std::string("x"),
                                  std::to_string(rows.Height), std::string(")")})
    out += part;
  return out;
}

TEST(RowLayout, PlacesBlocksInRowsAndWrapsBeforeWhatDoesNotFit) {
  const struct {
    const char16_t* Text;
    int Width;
    bool Wrap;
    TUXLAlignment Alignment;
    const char* Rows;
  } cases[] = {
      {u"aa bb cc", 50, true, TUXLAlignment::Left, "aa@0,0 _@20,0 bb@30,0 | cc@0,20 (50x40)"},
      {u"aa bb cc", 50, false, TUXLAlignment::Left, "aa@0,0 _@20,0 bb@30,0 _@50,0 cc@60,0 (80x20)"},
      {u"toolongword x", 30, true, TUXLAlignment::Left, "toolongword@0,0 | x@0,20 (110x40)"},
      {u"a\\nb\r\n", 100, true, TUXLAlignment::Left, "a@0,0 | b@0,20 (10x60)"},
      {u"aa\nb", 100, true, TUXLAlignment::Right, "aa@80,0 | b@90,20 (20x40)"},
      {u"aa", 100, true, TUXLAlignment::Center, "aa@40,0 (20x20)"},
      // Blocks of one row share the base line of the tallest.
      {u"a [b]B[/b]", 100, true, TUXLAlignment::Left, "a@0,3 _@10,3 B@20,0 (30x24)"},
      {u"", 100, true, TUXLAlignment::Left, " (0x20)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.Text));
    const TUXLTextLayout layout = TUXLTextImporter(kFormattedLabelImport).Import(c.Text);
    // The 20 is the height of a row without blocks: "" gives (0x20), and "a\\nb\r\n" gives 60 for
    // three rows of 20. In the base-line case, B is bold (base 18) and the plain blocks have base
    // 15, so they move down 18 - 15 = 3 and the row is 24 high.
    const TUXLRows rows =
        LayoutRows(layout, c.Width, c.Wrap, c.Alignment, 20, [&](size_t i) { return Measure(layout, i); });
    EXPECT_EQ(Describe(layout, rows), c.Rows);
  }
}

TEST(RowLayout, FindsTheLinkUnderAPointAndListsTheLinks) {
  const TUXLTextLayout layout = TUXLTextImporter(kFormattedLabelImport)
                                    .Import(u"Go [URL=x]click  here[/URL] or www.a.b\\n[URL]none[/URL]");
  const TUXLRows rows =
      LayoutRows(layout, 1000, true, TUXLAlignment::Left, 20, [&](size_t i) { return Measure(layout, i); });
  auto linkAt = [&](int x, int y) -> std::string {
    const auto block = BlockAt(rows, x, y);
    // "-" means no block or a block that is no link, which keeps it apart from a link whose target
    // is "".
    if (!block || !layout.Styles()[*block].IsLink) return "-";
    return text::ToUtf8(layout.Styles()[*block].LinkTarget);
  };
  EXPECT_EQ(linkAt(5, 5), "-");                   // "Go"
  EXPECT_EQ(linkAt(35, 5), "x");                  // "click"
  EXPECT_EQ(linkAt(85, 5), "x");                  // the spaces inside the link
  EXPECT_EQ(linkAt(205, 19), "https://www.a.b");  // "www.a.b"
  EXPECT_EQ(linkAt(5, 25), "");                   // a link without a target
  EXPECT_EQ(linkAt(5, 45), "-");                  // below the text

  const std::vector<TUXLLink> links = layout.Links();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].Target, u"x");
  EXPECT_EQ(links[0].Text, u"click  here");
  // Only the words "click" and "here" are counted, not the spaces between them.
  EXPECT_EQ(links[0].TextBlocks.size(), 2u);
  EXPECT_EQ(links[1].Target, u"https://www.a.b");
  EXPECT_EQ(links[1].Text, u"www.a.b");
  EXPECT_EQ(links[2].Target, u"");
  EXPECT_EQ(links[2].Text, u"none");
  // The written "\\n" comes back as a real line break, and the double space inside the link is
  // kept.
  EXPECT_EQ(layout.PlainText(), u"Go click  here or www.a.b\nnone");
}

}  // namespace
