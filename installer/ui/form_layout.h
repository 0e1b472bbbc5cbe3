#pragma once
// The installer form's geometry as plain values: the header, strip and
// footer rectangles, the page bounds, the progress strip's segments, and the
// Next button's caption. Lengths at 96 DPI scaled by the form's factor.

#include "uxl/ui/scaling.h"

#include <string_view>
#include <vector>

namespace installer {

class TInstallerCustomPage;

struct TInstallerFormRects {
  RECT Header;      // 53 high, the header image
  RECT Strip;       // 10 high, under the header
  RECT Footer;      // the bottom 44, buttons and version
  RECT HeaderText;  // the header less 144, 6, 16, 12: title and description, right-aligned
};

TInstallerFormRects FormRects(const RECT& client, uxl::TScaleFactor scale) noexcept;

// Where a page goes: a full-screen page from the top to the footer, any
// other from 4 under the strip to the footer.
RECT PageBounds(const TInstallerFormRects& rects, const RECT& client, bool fullScreen,
                uxl::TScaleFactor scale) noexcept;

// The strip of steps: one segment per page after the first; the pages
// before the current one solid, the current one dotted and filled as far as
// its progress.
struct TProgressStrip {
  RECT Bounds{};
  RECT Bar{};
  int SegmentWidth = 0;

  // With two pages or fewer the segment width stays as it was.
  void Calculate(const RECT& bounds, int pageCount, uxl::TScaleFactor scale) noexcept;

  struct TParts {
    RECT Fill{};             // solid, from the bar's left
    std::vector<RECT> Dots;  // the current segment's dots
  };
  // The parts for the page at Index with Progress (0..100); nothing when Index < 0.
  TParts Parts(int index, int progress) const;
};

// The caption key of the Next button, from the page that follows the current one.
std::u16string_view NextCaptionKey(const TInstallerCustomPage* next);

}  // namespace installer
