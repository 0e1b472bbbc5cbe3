#pragma once
// Finds, reads and answers the dialogs of a running process the way a user
// would see them: its visible top-level windows, their captions, texts and
// buttons. Works for the classic message box and for task dialogs (which
// Wine builds from ordinary static and button controls).
//
//   const HWND box = vesk_test::ui::WaitForDialog(pid, 10000ms);
//   const auto dialog = vesk_test::ui::ReadDialog(box);
//   vesk_test::ui::PressButton(box, u"OK");

#include "uxl/sys/win32/win.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk_test::ui {

struct TControlInfo {
  HWND Handle = nullptr;
  std::u16string ClassName;
  int Id = 0;
  std::u16string Text;
  DWORD Style = 0;
  bool Visible = false;
  bool Focused = false;  // has the keyboard focus of its thread
  bool Enabled = false;
  // A check box or radio button that is checked (BM_GETCHECK: under Wine the
  // accessible state of a check box never says "checked").
  bool Checked = false;
  RECT Rect{};  // on the screen
  // The button Enter presses: drawn as the default (BS_DEFPUSHBUTTON), or,
  // when no button is, the dialog's default id.
  bool IsDefault = false;
};

struct TDialogInfo {
  HWND Handle = nullptr;
  std::u16string ClassName;
  std::u16string Caption;
  // The message: the classic box's text control, or the non-empty static
  // texts of a task dialog joined with line breaks, top to bottom.
  std::u16string Text;
  std::vector<TControlInfo> Buttons;   // visible push buttons, left to right
  std::vector<TControlInfo> Controls;  // every child window, in enumeration order
};

// The visible top-level windows that belong to the process, in z-order.
std::vector<HWND> TopLevelWindows(DWORD processId);

// Asks `condition` every few milliseconds until it holds (true) or the time is
// up (false): tests wait for what they expect to see, never a fixed time.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The first visible top-level window of the process of that class (any class
// when empty) that appears in time; null when none did.
HWND WaitForWindow(DWORD processId, std::u16string_view className, std::chrono::milliseconds timeout);

// Every child window below `parent` (all levels), in enumeration order.
std::vector<TControlInfo> ListControls(HWND parent);
TControlInfo ReadControl(HWND control);
// The window's class name and its text as the window itself answers WM_GETTEXT.
std::u16string ClassNameOf(HWND window);
std::u16string TextOf(HWND window);

// Waits until the process shows a dialog (window class "#32770"), checking
// every few milliseconds; null when none appeared in time.
HWND WaitForDialog(DWORD processId, std::chrono::milliseconds timeout);

TDialogInfo ReadDialog(HWND dialog);

// A caption without its mnemonic ampersands ("&Ignore" -> "Ignore"; "&&" -> "&").
std::u16string StripMnemonic(std::u16string_view caption);

// The button whose caption, with or without mnemonics and ignoring ASCII case,
// is `button`, or whose decimal id is written as "#<id>"; null when none is.
const TControlInfo* FindButton(const TDialogInfo& dialog, std::u16string_view button);

// Clicks the button (BM_CLICK, as a mouse click would); false when the dialog
// has no such enabled button or it did not answer in time.
bool PressButton(HWND dialog, std::u16string_view button);
// Sends the dialog the command a click of the button with this id sends.
bool PressButtonById(HWND dialog, int id);

// The dialog as stable text lines (UTF-8, LF-terminated):
//   window 0x<handle>
//   class <class>
//   caption <caption>
//   text <text>
//   button <id> <flags> <caption>   (one line per button, left to right;
//                                    flags: "-", or "default" and/or "disabled"
//                                    joined by a comma)
// Backslash, CR and LF in values are written as \\, \r and \n.
std::string FormatDialog(const TDialogInfo& dialog);
// A value as FormatDialog writes it.
std::string EscapeValue(std::u16string_view value);
// One control as a line:
//   control 0x<handle> <class> <id> <left>,<top>,<right>,<bottom> <flags> <text>
// flags: "visible", "enabled", "checked", "focused" joined by commas, or "-".
std::string FormatControl(const TControlInfo& control);
std::string FormatHandle(HWND window);

}  // namespace vesk_test::ui
