/*
 * Places blocks left to right, collecting the current row's blocks and ascents until endRow closes
 * the row with a shared base line and the alignment shift; Style blocks are skipped. The result
 * holds pixel boxes for text and space blocks plus the overall size, and BlockAt searches it for
 * hit tests.
 */
#include "uxl/ui/markup/row_layout.h"

#include <algorithm>

namespace uxl {

TUXLRows LayoutRows(const TUXLTextLayout& layout, int width, bool wordWrap, TUXLAlignment alignment,
                    int emptyRowHeight, const std::function<TUXLBlockSize(size_t block)>& measure) {
  TUXLRows rows;
  std::vector<TUXLPlacedBlock> row;
  std::vector<int> ascents;
  int x = 0, y = 0, rowNumber = 0;
  // A row's height is its tallest ascent plus its deepest descent: blocks of height 20 with ascent
  // 16 and of height 14 with ascent 10 make a row 20 high, with the second block placed 6 lower.
  auto endRow = [&] {
    int ascent = 0, descent = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      ascent = std::max(ascent, ascents[i]);
      descent = std::max(descent, row[i].Height - ascents[i]);
    }
    const int height = row.empty() ? emptyRowHeight : ascent + descent;
    // x still holds the row's width here; a row wider than width gets no shift.
    const int shift = alignment == TUXLAlignment::Left    ? 0
                      : alignment == TUXLAlignment::Right ? std::max(0, width - x)
                                                          : std::max(0, width - x) / 2;
    for (size_t i = 0; i < row.size(); ++i) {
      row[i].X += shift;
      row[i].Y = y + ascent - ascents[i];
      rows.Blocks.push_back(row[i]);
    }
    rows.Width = std::max(rows.Width, x);
    y += height;
    x = 0;
    ++rowNumber;
    row.clear();
    ascents.clear();
  };
  const auto& blocks = layout.Blocks();
  bool afterBreak = true;  // a text that ends with a line break has an empty last row
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].Kind == TUXLBlockKind::Style) continue;
    afterBreak = blocks[i].Kind == TUXLBlockKind::LineBreak;
    if (afterBreak) {
      endRow();
      continue;
    }
    const TUXLBlockSize size = measure(i);
    // A row always takes at least one block, so a block wider than width sits alone on its own
    // row.
    if (wordWrap && !row.empty() && x + size.Width > width) {
      endRow();
      if (blocks[i].Kind == TUXLBlockKind::Space) continue;
    }
    row.push_back(TUXLPlacedBlock{i, rowNumber, x, 0, size.Width, size.Height});
    ascents.push_back(size.Ascent);
    x += size.Width;
  }
  // Because afterBreak starts true, an empty text still gives one row of emptyRowHeight.
  if (!row.empty() || afterBreak) endRow();
  rows.Height = y;
  return rows;
}

std::optional<size_t> BlockAt(const TUXLRows& rows, int x, int y) {
  for (const TUXLPlacedBlock& b : rows.Blocks)
    if (x >= b.X && x < b.X + b.Width && y >= b.Y && y < b.Y + b.Height) return b.Block;
  return std::nullopt;
}

}  // namespace uxl
