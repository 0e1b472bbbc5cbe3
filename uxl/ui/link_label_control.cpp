/*
 * Wraps TUXLLinkLabel as a page control. The address and alignment are kept here so they can be
 * set before the window exists; they are forwarded at once when the window exists and applied in
 * MakeWindow when it is made.
 */
#include "uxl/ui/link_label_control.h"

namespace uxl {

void TUXLLinkLabelControl::SetUrl(std::u16string_view url) {
  Url_ = url;
  if (Handle()) Window_.SetUrl(Url_);
}

void TUXLLinkLabelControl::SetAlignment(TUXLAlignment alignment) {
  Alignment_ = alignment;
  if (Handle()) Window_.SetAlignment(alignment);
}

int TUXLLinkLabelControl::AlignHeight(TScaleFactor scale) const {
  // Without a window, the base class's height is used.
  return Handle() ? Window_.IdealSize().cy : TUXLWindowControl::AlignHeight(scale);
}

void TUXLLinkLabelControl::ColorsChanged() {
  if (Handle()) Window_.SetPalette(TUXLPalette::For(CurrentColorScheme()));
}

HWND TUXLLinkLabelControl::MakeWindow(HWND parent, const RECT& pixels, int id) {
  Window_.Create(parent, pixels, static_cast<UINT_PTR>(id));
  if (!Visible()) ::ShowWindow(Window_.Handle(), SW_HIDE);
  // Caption, address, alignment and palette are copied onto the new window, because earlier
  // settings only reached the stored fields.
  Window_.SetCaption(Caption());
  Window_.SetUrl(Url_);
  Window_.SetAlignment(Alignment_);
  Window_.SetPalette(TUXLPalette::For(CurrentColorScheme()));
  return Window_.Handle();
}

}  // namespace uxl
