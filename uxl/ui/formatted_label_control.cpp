/*
 * Keeps the label's own text and background colours and sends them to the window, with the
 * scheme's link and disabled-text colours, whenever a window exists: when it is made, on SetColors
 * and when the colours change.
 */
#include "uxl/ui/formatted_label_control.h"

#include "uxl/ui/color_scheme.h"

namespace uxl {

TUXLLabelColors TUXLFormattedLabelControl::Colors() const {
  const TUXLPalette palette = TUXLPalette::For(CurrentColorScheme());
  return {Text_, palette.Link, palette.DisabledText, Background_};
}

void TUXLFormattedLabelControl::SetColors(COLORREF text, COLORREF background) {
  Text_ = text;
  Background_ = background;
  // Before the window exists the colours are only stored; MakeWindow applies them.
  if (Handle()) Window_.SetColors(Colors());
}

void TUXLFormattedLabelControl::ColorsChanged() {
  if (Handle()) Window_.SetColors(Colors());
}

HWND TUXLFormattedLabelControl::MakeWindow(HWND parent, const RECT& pixels, int id) {
  Window_.Create(parent, pixels, static_cast<UINT_PTR>(id));
  if (!Visible()) ::ShowWindow(Window_.Handle(), SW_HIDE);
  Window_.SetCaption(Caption());
  Window_.SetColors(Colors());
  return Window_.Handle();
}

}  // namespace uxl
