#include "uxl/ui/rich_viewer_control.h"

namespace uxl {

TUXLRichViewerControl::~TUXLRichViewerControl() {
  // The viewer owns the window and destroys it with itself.
  ReleaseHandle();
}

HWND TUXLRichViewerControl::MakeWindow(HWND parent, const RECT& pixels, int id) {
  Viewer_.Create(parent, pixels, static_cast<UINT_PTR>(id));
  if (!Visible()) ::ShowWindow(Viewer_.Handle(), SW_HIDE);
  return Viewer_.Handle();
}

void TUXLRichViewerControl::HandleCreated() {
  // The control draws at the DPI the program started with, like the font
  // made for it; only a later change of the window's DPI is zoomed.
  Viewer_.SetFont(Font());
  ColorsChanged();
}

void TUXLRichViewerControl::Place(const RECT& pixels, TScaleFactor scale) {
  const TScaleFactor old = Scale();
  TUXLControl::Place(pixels, scale);
  if (old.Numerator * scale.Denominator != scale.Numerator * old.Denominator)
    Viewer_.ChangeScale(scale.Numerator * old.Denominator, old.Numerator * scale.Denominator);
}

void TUXLRichViewerControl::ColorsChanged() {
  if (Handle()) Viewer_.SetPalette(TUXLPalette::For(CurrentColorScheme()));
}

void TUXLRichViewerControl::WindowDestroyed() noexcept {
  // The viewer learns it from its own window; this control only forgets it.
  TUXLControl::WindowDestroyed();
}

}  // namespace uxl
