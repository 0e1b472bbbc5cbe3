/*
 * Maps message-box flags to a task dialog layout (buttons, icon, caption, default button) and
 * shows it through TaskDialogIndirect, which is looked up at run time. ShowMessageBox and
 * ShowChoice use the task dialog only on Windows 7 or later, with UseTaskDialogs set and the
 * export found. Execute returns 0 when nothing was shown, and both callers take that as the cue to
 * fall back to MessageBoxW. Button captions come from one static table that the application can
 * overwrite.
 */
#include "uxl/ui/message_dialogs.h"

#include "uxl/ui/toolkit.h"
#include "uxl/utils/win32/common.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace uxl {

using win::W;

bool UseTaskDialogs = true;

std::u16string& MsgDlgButtonCaption(TMsgDlgBtnCaption button) {
  // The order must match TMsgDlgBtnCaption, since the table is indexed by the enum value. It is
  // returned by reference so callers can replace a caption; mbcCount is not a valid index.
  static std::array<std::u16string, mbcCount> captions = {
      u"&Yes",    u"&No",  u"OK",         u"Cancel",      u"&Abort", u"&Retry",
      u"&Ignore", u"&All", u"N&o to All", u"Yes to &All", u"&Help",  u"&Close"};
  return captions[static_cast<size_t>(button)];
}

TMessageTaskDialogLayout MessageTaskDialogLayout(std::u16string_view caption, UINT flags) {
  TMessageTaskDialogLayout layout;
  auto& b = layout.Buttons;
  // The low bits hold one button-group value (MB_OKCANCEL 1, MB_ABORTRETRYIGNORE 2, MB_YESNOCANCEL
  // 3, MB_YESNO 4, MB_RETRYCANCEL 5), so values with more bits set are tested first: 5 must not be
  // taken for 4 or 1.
  if ((flags & 5) == 5)
    b = {{mbcRetry, IDRETRY}, {mbcCancel, IDCANCEL}};
  else if (flags & 4)
    b = {{mbcYes, IDYES}, {mbcNo, IDNO}};
  else if ((flags & 3) == 3)
    b = {{mbcYes, IDYES}, {mbcNo, IDNO}, {mbcCancel, IDCANCEL}};
  else if (flags & 2)
    b = {{mbcAbort, IDABORT}, {mbcRetry, IDRETRY}, {mbcIgnore, IDIGNORE}};
  else if (flags & 1)
    b = {{mbcOK, IDOK}, {mbcCancel, IDCANCEL}};
  else
    b = {{mbcOK, IDOK}};

  std::u16string defaultCaption;
  // The warning test comes first: its bits contain the error bit.
  if ((flags & 0x30) == 0x30)
    layout.Icon = TMessageIcon::Warning, defaultCaption = u"Warning";
  else if ((flags & 0x10) == 0x10)
    layout.Icon = TMessageIcon::Error, defaultCaption = u"Error";
  else if ((flags & 0x40) == 0x40)
    layout.Icon = TMessageIcon::Information, defaultCaption = u"Information";
  else if ((flags & 0x20) == 0x20)
    layout.Icon = TMessageIcon::Information,
    defaultCaption = u"Confirm";  // task dialogs have no question icon
  // An empty caption takes the icon's word; with no icon bit set, the caption stays empty.
  layout.Caption = caption.empty() ? defaultCaption : std::u16string(caption);

  // MB_DEFBUTTON2/3/4. The loop starts at the last button that exists, so the index never passes
  // n-1. Example: MB_YESNOCANCEL|MB_DEFBUTTON3 (0x200) gives i=2, 0x200&0x200 is set, so Cancel is
  // the default. Without any default bit, the first button stays the default.
  static const UINT patterns[] = {0, 0x100, 0x200, 0x300};
  const int n = static_cast<int>(b.size());
  for (int i = std::min(n - 1, 3); i >= 1; --i) {
    if (flags & patterns[i]) {
      layout.DefaultButton = i;
      break;
    }
  }
  return layout;
}

TUXLMessageTaskDialog::TUXLMessageTaskDialog(std::u16string_view text, std::u16string_view caption,
                                             UINT flags)
    : Text_(text), Layout_(MessageTaskDialogLayout(caption, flags)) {}

TUXLMessageTaskDialog::TUXLMessageTaskDialog(std::u16string_view text, TMessageTaskDialogLayout layout)
    : Text_(text), Layout_(std::move(layout)) {}

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Task dialogs live in version 6 of the common controls; a process that runs
// without it (no manifest asking for it) has no such export.
static TaskDialogIndirectFn TaskDialogIndirectEntry() {
  // Loaded once per process and kept for its whole life, so the returned function pointer stays
  // valid.
  static const win::UniqueModule comctl = LoadSystemLibrary(L"comctl32.dll");
  return comctl ? reinterpret_cast<TaskDialogIndirectFn>(
                      reinterpret_cast<void*>(::GetProcAddress(comctl.get(), "TaskDialogIndirect")))
                : nullptr;
}

int TUXLMessageTaskDialog::Execute(HWND owner) {
  const TaskDialogIndirectFn taskDialogIndirect = TaskDialogIndirectEntry();
  if (!taskDialogIndirect) return 0;

  std::vector<TASKDIALOG_BUTTON> buttons;
  for (const TMessageButton& b : Layout_.Buttons)
    buttons.push_back({b.Result, W(b.Text.empty() ? MsgDlgButtonCaption(b.Caption) : b.Text)});
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  // Cancellation makes Esc and the close box end the dialog even when there is no Cancel button.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = W(Layout_.Caption);
  config.pszContent = W(Text_);
  switch (Layout_.Icon) {
    case TMessageIcon::Warning:
      config.pszMainIcon = TD_WARNING_ICON;
      break;
    case TMessageIcon::Error:
      config.pszMainIcon = TD_ERROR_ICON;
      break;
    case TMessageIcon::Information:
      config.pszMainIcon = TD_INFORMATION_ICON;
      break;
    case TMessageIcon::None:
      break;
  }
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  // The task dialog wants the button's ID here, not its index, so the index is turned into that
  // button's Result.
  config.nDefaultButton = Layout_.Buttons[static_cast<size_t>(Layout_.DefaultButton)].Result;
  int pressed = 0;
  if (FAILED(taskDialogIndirect(&config, &pressed, nullptr, nullptr))) return 0;
  // A dialog that could not be created (an owner window that is gone) still
  // reports success with the dialog manager's -1: no button was pressed.
  return pressed > 0 ? pressed : 0;
}

int ShowMessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT flags) {
  // Without an owner, the box is modal to this thread's active window, if it has one.
  if (!owner) owner = ::GetActiveWindow();
  // Owned copies give W null-terminated text, which a string_view need not have.
  const std::u16string t(text), c(caption);
  // Without task dialogs the system box still shows the message: an error
  // the user never sees would be lost. For the same reason a task dialog
  // that could not be shown hands the message on to the system box.
  if (WindowsVersion().IsWindows7OrLater && UseTaskDialogs && TaskDialogIndirectEntry()) {
    TUXLMessageTaskDialog dialog(text, caption, flags);
    if (const int pressed = dialog.Execute(owner)) return pressed;
    const int result = ::MessageBoxW(owner, W(t), W(c), flags);
    // MessageBoxW returns 0 on failure; any result that is not positive becomes 0.
    return result > 0 ? result : 0;
  }
  return ::MessageBoxW(owner, W(t), W(c), flags);
}

int ShowChoice(HWND owner, std::u16string_view text, std::u16string_view caption,
               const std::vector<TMessageButton>& buttons, int defaultIndex) {
  if (!owner) owner = ::GetActiveWindow();
  // With no buttons there is no task dialog; the system box below then returns IDCANCEL even for
  // OK, since there is no first button to map it to.
  if (!buttons.empty() && WindowsVersion().IsWindows7OrLater && UseTaskDialogs && TaskDialogIndirectEntry()) {
    TMessageTaskDialogLayout layout;
    layout.Buttons = buttons;
    layout.Icon = TMessageIcon::Warning;
    layout.Caption = caption;
    // Example: with three buttons, 5 becomes 2 and -1 becomes 0.
    layout.DefaultButton = std::clamp(defaultIndex, 0, static_cast<int>(buttons.size()) - 1);
    TUXLMessageTaskDialog dialog(text, std::move(layout));
    if (const int pressed = dialog.Execute(owner)) return pressed;
  }
  const std::u16string t(text), c(caption);
  // The system box only has OK and Cancel, so any defaultIndex above 0 makes Cancel the default.
  const UINT flags = MB_OKCANCEL | MB_ICONWARNING | (defaultIndex > 0 ? MB_DEFBUTTON2 : 0);
  const int result = ::MessageBoxW(owner, W(t), W(c), flags);
  // OK stands for the first button. Cancel, the close box and a failed box all give IDCANCEL.
  if (result == IDOK && !buttons.empty()) return buttons.front().Result;
  return IDCANCEL;
}

}  // namespace uxl
