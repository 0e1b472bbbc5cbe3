#pragma once
// The installer's message boxes: the system message box's arguments and result
// codes, shown as a task dialog with translatable button captions where the
// system has task dialogs.

#include "uxl/sys/win32/win.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

// Button captions of the toolkit, replaceable by the application (the
// installer form puts its localized OK and Cancel here).
enum TMsgDlgBtnCaption {
  mbcYes,
  mbcNo,
  mbcOK,
  mbcCancel,
  mbcAbort,
  mbcRetry,
  mbcIgnore,
  mbcAll,
  mbcNoToAll,
  mbcYesToAll,
  mbcHelp,
  mbcClose,
  mbcCount
};
std::u16string& MsgDlgButtonCaption(TMsgDlgBtnCaption button);

// When false, message boxes use the system message box even where task dialogs exist.
extern bool UseTaskDialogs;

enum class TMessageIcon { None, Warning, Error, Information };

struct TMessageButton {
  TMsgDlgBtnCaption Caption;
  int Result;  // the system message box's result code
};

// What a task dialog shows for a message box's flags and caption.
struct TMessageTaskDialogLayout {
  std::vector<TMessageButton> Buttons;
  TMessageIcon Icon = TMessageIcon::None;
  std::u16string Caption;
  int DefaultButton = 0;  // index into Buttons
};
TMessageTaskDialogLayout MessageTaskDialogLayout(std::u16string_view caption, UINT flags);

// A task dialog built from a message box's text, caption and flags.
class TUXLMessageTaskDialog {
 public:
  TUXLMessageTaskDialog(std::u16string_view text, std::u16string_view caption, UINT flags);
  // The pressed button's result code, or 0 when the dialog could not be shown.
  int Execute(HWND owner);
  const TMessageTaskDialogLayout& Layout() const noexcept { return Layout_; }

 private:
  std::u16string Text_;
  TMessageTaskDialogLayout Layout_;
};

// The system message box's arguments and results (IDOK, IDCANCEL, ...). The
// box is modal to Owner, which the system disables meanwhile; without an
// owner, to the thread's active window.
int ShowMessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT flags);

}  // namespace uxl
