#include "uxl/ui/validation_label_control.h"

#include <algorithm>

namespace uxl {

int TUXLValidationLabelControl::AlignHeight(TScaleFactor scale) const {
  if (!Handle()) return TUXLWindowControl::AlignHeight(scale);
  // The text's width as the label paints it: beside the icon and its gap, in
  // the width the label has now (a docked label keeps its width).
  const int icon = scale.Apply(16);
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const std::u16string caption = Window_.Caption();
  RECT text{0, 0, std::max<LONG>(client.right - icon - scale.Apply(6), scale.Apply(100)), 0};
  const win::WindowDC dc(Handle());
  const win::SelectedObject font(dc.get(), Window_.Font());
  ::DrawTextW(dc.get(), win::W(caption), static_cast<int>(caption.size()), &text,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return std::max<int>(icon, text.bottom);
}

void TUXLValidationLabelControl::ColorsChanged() {
  if (Handle()) Window_.SetPalette(TUXLPalette::For(CurrentColorScheme()));
}

HWND TUXLValidationLabelControl::MakeWindow(HWND parent, const RECT& pixels, int id) {
  Window_.Create(parent, pixels, static_cast<UINT_PTR>(id));
  if (!Visible()) ::ShowWindow(Window_.Handle(), SW_HIDE);
  Window_.SetCaption(Caption());
  Window_.SetPalette(TUXLPalette::For(CurrentColorScheme()));
  return Window_.Handle();
}

}  // namespace uxl
