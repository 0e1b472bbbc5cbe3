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
  TWindowKind WindowKind() const override;
  // Push buttons and check boxes each start a group of their own: the
  // arrow keys stay within a run of radio buttons.
  virtual DWORD ButtonStyle() const { return WS_GROUP | (Default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON); }

 private:
  bool Default_ = false;
};

class TUXLCheckBox : public TUXLButton {
 public:
  bool Checked() const noexcept;
  void SetChecked(bool checked);
  void Command(WORD code) override;

 protected:
  DWORD ButtonStyle() const override { return WS_GROUP | BS_AUTOCHECKBOX; }
  void HandleCreated() override;

 private:
  bool Checked_ = false;
};

// Radio buttons made one after the other form a group (the arrow keys move
// between them); the first of a group says so.
class TUXLRadioBox : public TUXLCheckBox {
 public:
  void SetGroupStart(bool start) { GroupStart_ = start; }

 protected:
  DWORD ButtonStyle() const override { return BS_AUTORADIOBUTTON | (GroupStart_ ? WS_GROUP : 0); }

 private:
  bool GroupStart_ = false;
};

}  // namespace uxl
