/*
 * Turns the client rectangle and a DPI factor into the wizard's geometry. FormRects cuts the
 * header, strip and footer; PageBounds places a page between them; TProgressStrip splits the strip
 * into one segment per page; NextCaptionKey picks the Next caption from the page that follows.
 */
#include "installer/ui/form_layout.h"

#include "installer/ui/page_install.h"

namespace installer {

namespace {

int MulDivRounded(int value, int numerator, int denominator) noexcept {
  return uxl::TScaleFactor{numerator, denominator}.Apply(value);
}

}  // namespace

TInstallerFormRects FormRects(const RECT& client, uxl::TScaleFactor scale) noexcept {
  TInstallerFormRects r{};
  r.Header = client;
  // With a factor of 2 and the top at 0, the header ends at 106, the strip spans 106..126 and the
  // footer takes the bottom 88.
  r.Header.bottom = client.top + scale.Apply(53);
  r.Strip = {client.left, r.Header.bottom, client.right, r.Header.bottom + scale.Apply(10)};
  r.Footer = client;
  r.Footer.top = client.bottom - scale.Apply(44);
  r.HeaderText = {r.Header.left + scale.Apply(144), r.Header.top + scale.Apply(6),
                  r.Header.right - scale.Apply(16), r.Header.bottom - scale.Apply(12)};
  return r;
}

RECT PageBounds(const TInstallerFormRects& rects, const RECT& client, bool fullScreen,
                uxl::TScaleFactor scale) noexcept {
  if (fullScreen) return {client.left, client.top, client.right, rects.Footer.top};
  return {client.left, rects.Strip.bottom + scale.Apply(4), client.right, rects.Footer.top};
}

void TProgressStrip::Calculate(const RECT& bounds, int pageCount, uxl::TScaleFactor scale) noexcept {
  Bounds = bounds;
  const int a = scale.Apply(2);
  Bar = {bounds.left, bounds.top + a, bounds.right, bounds.bottom - a};
  // Integer division: a 400-wide bar with 5 pages gives segments of 100, and any remainder stays
  // unpainted at the right.
  if (pageCount > 2) SegmentWidth = (Bar.right - Bar.left) / (pageCount - 1);
}

TProgressStrip::TParts TProgressStrip::Parts(int index, int progress) const {
  TParts parts;
  if (index < 0) return parts;
  const int left = Bar.left + index * SegmentWidth;
  // Dots and their spacing stay unscaled: a finer pattern at higher DPI.
  for (int k = 0; k < SegmentWidth / 6; ++k)
    parts.Dots.push_back({left + 6 * k, Bar.top, left + 6 * k + 3, Bar.bottom});
  // The fill runs through every earlier segment plus Progress percent of this one: index 1,
  // progress 50 and width 100 end it 150 past the bar's left.
  parts.Fill = {Bar.left, Bar.top, left + MulDivRounded(SegmentWidth, progress, 100), Bar.bottom};
  return parts;
}

std::u16string_view NextCaptionKey(const TInstallerCustomPage* next) {
  if (!next) return u"bFinish";
  // The uninstall page is an install page too: asked first.
  if (dynamic_cast<const TInstallerPageUninstall*>(next)) return u"bUninstall";
  if (dynamic_cast<const TInstallerPageInstall*>(next)) return u"bInstall";
  return u"bNext";
}

}  // namespace installer
