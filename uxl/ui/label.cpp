#include "uxl/ui/label.h"

namespace uxl {

TUXLControl::TWindowKind TUXLLabel::WindowKind() const {
  // No prefix processing: a product name may hold an ampersand.
  DWORD style = SS_NOPREFIX;
  if (Centered_)
    style |= SS_CENTER;
  else
    style |= WordWrap_ ? SS_LEFT : SS_LEFTNOWORDWRAP;
  return {L"STATIC", style};
}

int TUXLLabel::AlignHeight(TScaleFactor scale) const {
  if (!AutoSize_ || !Handle()) return TUXLControl::AlignHeight(scale);
  const win::WindowDC dc(Handle());
  const win::SelectedObject font(dc.get(), Font());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.get(), &metrics);
  return metrics.tmHeight;
}

}  // namespace uxl
