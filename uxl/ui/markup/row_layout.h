#pragma once
// Places a formatted text's blocks in rows: in order, a new row at every
// line break and, with word wrap, before a block that does not fit (a space
// that would start a wrapped row is left out). Portable: the caller measures.

#include "uxl/ui/markup/text_layout.h"

#include <functional>
#include <optional>
#include <vector>

namespace uxl {

enum class TUXLAlignment { Left, Center, Right };

struct TUXLBlockSize {
  int Width = 0;
  int Height = 0;
  int Ascent = 0;  // from the top to the base line
};

struct TUXLPlacedBlock {
  size_t Block = 0;  // index into the layout's blocks
  int Row = 0;
  int X = 0;  // the block's box: blocks of one row share its base line
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

struct TUXLRows {
  std::vector<TUXLPlacedBlock> Blocks;  // text and space blocks only
  int Width = 0;                        // of the widest row
  int Height = 0;                       // of all rows
};

// `measure` is asked for the text and space blocks (in their style);
// `emptyRowHeight` is the height of a row without blocks.
TUXLRows LayoutRows(const TUXLTextLayout& layout, int width, bool wordWrap, TUXLAlignment alignment,
                    int emptyRowHeight, const std::function<TUXLBlockSize(size_t block)>& measure);

// The placed block at (x, y), if any.
std::optional<size_t> BlockAt(const TUXLRows& rows, int x, int y);

}  // namespace uxl
