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
  int Result;                // the system message box's result code
  std::u16string Text = {};  // when not empty, said in place of Caption's text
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
  TUXLMessageTaskDialog(std::u16string_view text, TMessageTaskDialogLayout layout);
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

// A question whose buttons say what each does ("Stop setup", "Continue")
// instead of OK and Cancel. Returns the pressed button's Result; Esc and the
// close box give IDCANCEL, so the button that leaves things as they are
// should have that result. Where there are no task dialogs the system box
// asks with OK (the first button) and Cancel.
int ShowChoice(HWND owner, std::u16string_view text, std::u16string_view caption,
               const std::vector<TMessageButton>& buttons, int defaultIndex);

}  // namespace uxl
