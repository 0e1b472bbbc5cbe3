/*
 * Wraps the system BUTTON class. Each kind differs only in the style bits from ButtonStyle, and
 * BN_CLICKED reaches OnClick. A check box keeps Checked_ as its state while no window exists and
 * copies it to the window in HandleCreated.
 */
#include "uxl/ui/button.h"

namespace uxl {

TUXLControl::TWindowKind TUXLButton::WindowKind() const {
  return {L"BUTTON", WS_TABSTOP | ButtonStyle()};
}

void TUXLButton::Command(WORD code) {
  if (code == BN_CLICKED && OnClick) OnClick();
}

bool TUXLCheckBox::Checked() const noexcept {
  return Handle() ? ::SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED : Checked_;
}

void TUXLCheckBox::SetChecked(bool checked) {
  Checked_ = checked;
  if (Handle()) ::SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TUXLCheckBox::Command(WORD code) {
  // Updates the stored state from the window before OnClick runs, so the state is current for the
  // handler and for later reads without a window.
  if (code == BN_CLICKED) Checked_ = Checked();
  TUXLButton::Command(code);
}

void TUXLCheckBox::HandleCreated() {
  ::SendMessageW(Handle(), BM_SETCHECK, Checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace uxl
