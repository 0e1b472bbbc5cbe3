#include "uxl/ui/rich_viewer_control.h"

namespace uxl {

HWND TUXLRichViewerControl::MakeWindow(HWND parent, const RECT& pixels, int id) {
  Window_.Create(parent, pixels, static_cast<UINT_PTR>(id));
  if (!Visible()) ::ShowWindow(Window_.Handle(), SW_HIDE);
  return Window_.Handle();
}

void TUXLRichViewerControl::HandleCreated() {
  // The control draws at the DPI the program started with, like the font
  // made for it; only a later change of the window's DPI is zoomed.
  Window_.SetFont(Font());
  ColorsChanged();
}

void TUXLRichViewerControl::Place(const RECT& pixels, TScaleFactor scale) {
  const TScaleFactor old = Scale();
  TUXLWindowControl::Place(pixels, scale);
  if (old.Numerator * scale.Denominator != scale.Numerator * old.Denominator)
    Window_.ChangeScale(scale.Numerator * old.Denominator, old.Numerator * scale.Denominator);
}

void TUXLRichViewerControl::ColorsChanged() {
  if (Handle()) Window_.SetPalette(TUXLPalette::For(CurrentColorScheme()));
}

void TUXLRichViewerControl::WindowDestroyed() noexcept {
  // The viewer learns it from its own window; this control only forgets it.
  TUXLWindowControl::WindowDestroyed();
}

}  // namespace uxl
