#pragma once
// The system's buttons: push button, check box and radio button, each with a
// click handler. Their captions may carry mnemonics ("&Next").

#include "uxl/ui/control.h"

namespace uxl {

class TUXLButton : public TUXLControl {
 public:
  std::function<void()> OnClick;
  // The button Enter presses (drawn as the default one).
  void SetDefault(bool isDefault) { Default_ = isDefault; }
  void Command(WORD code) override;

 protected:
  TWindowSpec WindowSpec() const override;
  virtual DWORD ButtonStyle() const { return Default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }

 private:
  bool Default_ = false;
};

class TUXLCheckBox : public TUXLButton {
 public:
  bool Checked() const noexcept;
  void SetChecked(bool checked);
  void Command(WORD code) override;

 protected:
  DWORD ButtonStyle() const override { return BS_AUTOCHECKBOX; }
  void HandleCreated() override;

 private:
  bool Checked_ = false;
};

class TUXLRadioBox : public TUXLCheckBox {
 protected:
  DWORD ButtonStyle() const override { return BS_AUTORADIOBUTTON; }
};

}  // namespace uxl
