#include "uxl/ui/validation_label.h"

#include "uxl/ui/scaling.h"

#include <algorithm>

namespace uxl {

namespace {

class TValidationAccessible final : public TUXLAccessible {
 public:
  explicit TValidationAccessible(TUXLValidationLabel* label)
      : TUXLAccessible(label->Handle()), Label_(label) {}

 protected:
  // An alert: the system names the role in the user's language.
  long Role(long) override { return ROLE_SYSTEM_ALERT; }
  std::u16string Name(long) override { return Label_->Caption(); }
  long State(long) override { return STATE_SYSTEM_READONLY; }

 private:
  TUXLValidationLabel* Label_;
};

}  // namespace

TUXLValidationLabel::~TUXLValidationLabel() {
  DestroyHandle();
}

void TUXLValidationLabel::Create(HWND parent, const RECT& bounds, UINT_PTR id) {
  CreateControl(u"TUXLValidationLabel", parent, bounds, id, 0);
}

LRESULT TUXLValidationLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = TUXLPaintedControl::WindowProc(message, wParam, lParam);
  // A message that appears, or changes while shown, is announced at once;
  // a new colour or font is not news.
  const bool appears = message == WM_SHOWWINDOW && wParam;
  if ((appears || message == WM_SETTEXT) && (appears || ::IsWindowVisible(Handle())) &&
      ::GetWindowTextLengthW(Handle()) > 0)
    ::NotifyWinEvent(EVENT_SYSTEM_ALERT, Handle(), OBJID_CLIENT, CHILDID_SELF);
  return result;
}

void TUXLValidationLabel::Paint(HDC dc, const RECT& client) {
  const std::u16string caption = Caption();
  if (caption.empty()) return;
  // The icon as the system makes it for the window's DPI (16 px at 96).
  const TScaleFactor scale = TScaleFactor::ForDpi(WindowDpi(Handle()));
  const int size = scale.Apply(16);
  if (!Icon_ || IconSize_ != size) {
    Icon_.reset(static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(32515) /* OIC_WARNING */,
                                                IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    IconSize_ = size;
  }
  if (Icon_) ::DrawIconEx(dc, 0, 0, Icon_.get(), size, size, 0, nullptr, DI_NORMAL);
  RECT text{size + scale.Apply(6), 0, client.right, client.bottom};
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // The first line centred on the icon.
  text.top = std::max(0, static_cast<int>((size - metrics.tmHeight) / 2));
  ::SetTextColor(dc, ::IsWindowEnabled(Handle()) ? Palette().Warning : Palette().DisabledText);
  ::DrawTextW(dc, win::W(caption), static_cast<int>(caption.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
}

TUXLAccessible* TUXLValidationLabel::MakeAccessible() {
  return new TValidationAccessible(this);
}

}  // namespace uxl
