/*
 * Inspects and drives the windows of another process for tests: finding its visible top-level
 * windows, reading controls and dialogs into TControlInfo and TDialogInfo, pressing buttons, and
 * printing what was read as lines of text. Every message sent across processes uses
 * SendMessageTimeoutW, so a hung target yields empty or default values instead of blocking.
 * ReadDialog builds on ListControls and ReadControl; FindButton and PressButton work on its sorted
 * Buttons list.
 */
#include "tests/support/win32/ui_automation.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/text/utf.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace vesk_test::ui {

namespace {

using uxl::win::U;

// A window of another process that hangs must not hang the test with it.
constexpr UINT kAnswerTimeoutMs = 5000;
// The id of the classic message box's text control.
constexpr int kMessageBoxTextId = 0xFFFF;

}  // namespace

std::u16string ClassNameOf(HWND window) {
  wchar_t name[256] = {};
  const int n = ::GetClassNameW(window, name, 256);
  return n > 0 ? std::u16string(U(name, static_cast<size_t>(n))) : std::u16string();
}

// Asks the window itself (WM_GETTEXT): GetWindowTextW would not ask a window
// of another process and so misses texts that control keeps on its own.
std::u16string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &length))
    return {};
  // One extra element holds the terminator WM_GETTEXT writes; the copied count excludes it, and
  // the min keeps the length inside the buffer.
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &copied))
    return {};
  return std::u16string(U(buffer.data(), std::min<size_t>(static_cast<size_t>(copied), buffer.size())));
}

namespace {

bool SameAsciiText(std::u16string_view a, std::u16string_view b) {
  // Only A to Z are folded, so "OK" matches "ok" while any other character must match exactly.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

bool IsPushButton(HWND window, const std::u16string& className) {
  if (!SameAsciiText(className, u"Button")) return false;
  // BS_TYPEMASK isolates the type bits; check boxes and radio buttons share the Button class but
  // are not push buttons.
  const LONG_PTR type = ::GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_COMMANDLINK ||
         type == BS_DEFCOMMANDLINK;
}

RECT RectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD processId) {
  struct Search {
    DWORD ProcessId;
    std::vector<HWND> Found;
  } search{processId, {}};
  ::EnumWindows(
      [](HWND window, LPARAM param) noexcept -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        // Hidden windows are skipped, so a window counts only once it is shown.
        if (owner == s.ProcessId && ::IsWindowVisible(window)) s.Found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The condition runs before the deadline test, so it is tried at least once even with a zero
// timeout, then every 10 ms.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

HWND WaitForWindow(DWORD processId, std::u16string_view className, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  // The result of WaitUntil is not needed: found stays null on timeout, and an empty class name
  // accepts the first visible window.
  WaitUntil(
      [&] {
        for (const HWND window : TopLevelWindows(processId))
          if (className.empty() || SameAsciiText(ClassNameOf(window), className)) {
            found = window;
            return true;
          }
        return false;
      },
      timeout);
  return found;
}

HWND WaitForDialog(DWORD processId, std::chrono::milliseconds timeout) {
  // #32770 is the system's dialog class, used by message boxes and template dialogs.
  return WaitForWindow(processId, u"#32770", timeout);
}

TControlInfo ReadControl(HWND control) {
  TControlInfo c;
  c.Handle = control;
  c.ClassName = ClassNameOf(control);
  c.Id = static_cast<int>(::GetDlgCtrlID(control));
  c.Text = TextOf(control);
  c.Style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  // GetGUIThreadInfo reports the focus of the control's own thread, which may belong to another
  // process, where GetFocus would see only the caller's.
  c.Focused = ::GetGUIThreadInfo(::GetWindowThreadProcessId(control, nullptr), &thread) &&
              thread.hwndFocus == control;
  c.Visible = ::IsWindowVisible(control) != FALSE;
  c.Enabled = ::IsWindowEnabled(control) != FALSE;
  c.Rect = RectOf(control);
  if (SameAsciiText(c.ClassName, u"Button")) {
    const DWORD type = c.Style & BS_TYPEMASK;
    c.IsDefault = type == BS_DEFPUSHBUTTON || type == BS_DEFCOMMANDLINK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
        type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
      DWORD_PTR state = 0;
      ::SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &state);
      // BST_INDETERMINATE counts as unchecked, and so does a timeout, which leaves state at 0.
      c.Checked = state == BST_CHECKED;
    }
  }
  return c;
}

std::vector<TControlInfo> ListControls(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) noexcept -> BOOL {
        // EnumChildWindows also reaches children of children, so nested controls are listed too.
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  std::vector<TControlInfo> controls;
  for (const HWND child : children) controls.push_back(ReadControl(child));
  return controls;
}

TDialogInfo ReadDialog(HWND dialog) {
  TDialogInfo info;
  info.Handle = dialog;
  info.ClassName = ClassNameOf(dialog);
  info.Caption = TextOf(dialog);
  DWORD_PTR defId = 0;
  ::SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &defId);
  // DM_GETDEFID puts DC_HASDEFID in the high word when a default id exists; a timeout leaves 0,
  // meaning none.
  const bool hasDefId = HIWORD(defId) == DC_HASDEFID;
  info.Controls = ListControls(dialog);
  for (const TControlInfo& c : info.Controls)
    if (c.Visible && IsPushButton(c.Handle, c.ClassName)) info.Buttons.push_back(c);
  // The button drawn as the default is the one Enter presses; the dialog's
  // default id (which a message box leaves at its template's value while it
  // moves the default style) only counts when no button is drawn so.
  if (hasDefId && std::none_of(info.Buttons.begin(), info.Buttons.end(),
                               [](const TControlInfo& b) { return b.IsDefault; }))
    for (TControlInfo& b : info.Buttons) b.IsDefault = LOWORD(defId) == static_cast<WORD>(b.Id);
  // Left to right, as Enter and Tab users see them; the stable sort keeps enumeration order for
  // equal left edges.
  std::stable_sort(info.Buttons.begin(), info.Buttons.end(),
                   [](const TControlInfo& a, const TControlInfo& b) { return a.Rect.left < b.Rect.left; });

  // A classic message box's text is its static with id 0xFFFF; otherwise every visible non-empty
  // static is joined top to bottom with newlines.
  const auto textControl =
      std::find_if(info.Controls.begin(), info.Controls.end(), [](const TControlInfo& c) {
        return c.Id == kMessageBoxTextId && SameAsciiText(c.ClassName, u"Static");
      });
  if (textControl != info.Controls.end()) {
    info.Text = textControl->Text;
  } else {
    std::vector<const TControlInfo*> texts;
    for (const TControlInfo& c : info.Controls)
      if (c.Visible && !c.Text.empty() && SameAsciiText(c.ClassName, u"Static")) texts.push_back(&c);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TControlInfo* a, const TControlInfo* b) { return a->Rect.top < b->Rect.top; });
    for (const TControlInfo* c : texts) {
      if (!info.Text.empty()) info.Text += u"\n";
      info.Text += c->Text;
    }
  }
  return info;
}

std::u16string StripMnemonic(std::u16string_view caption) {
  std::u16string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // "&Yes" becomes "Yes", "Save && quit" becomes "Save & quit", and a trailing "&" is kept.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

const TControlInfo* FindButton(const TDialogInfo& dialog, std::u16string_view button) {
  // "#2" looks up the button with id 2 (IDCANCEL); any non-digit gives null, and checking id
  // before each digit stops a long digit run well before int overflows. A lone "#" falls through
  // to text matching.
  if (button.size() > 1 && button[0] == u'#') {
    int id = 0;
    for (const char16_t c : button.substr(1)) {
      if (c < u'0' || c > u'9' || id > 0xFFFF) return nullptr;
      id = id * 10 + (c - u'0');
    }
    for (const TControlInfo& b : dialog.Buttons)
      if (b.Id == id) return &b;
    return nullptr;
  }
  for (const TControlInfo& b : dialog.Buttons)
    if (SameAsciiText(b.Text, button) || SameAsciiText(StripMnemonic(b.Text), button)) return &b;
  return nullptr;
}

bool PressButton(HWND dialog, std::u16string_view button) {
  // The dialog is read afresh on each press, so the current texts and states decide.
  const TDialogInfo info = ReadDialog(dialog);
  const TControlInfo* found = FindButton(info, button);
  // A disabled button ignores the click: report it rather than pretend.
  if (!found || !found->Enabled) return false;
  DWORD_PTR result = 0;
  // True only means the message was delivered within the timeout, not what the dialog did with it.
  return ::SendMessageTimeoutW(found->Handle, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &result) !=
         0;
}

bool PressButtonById(HWND dialog, int id) {
  // The command goes straight to the dialog, so whether the button exists, is visible or enabled
  // is never checked; with no such button lParam is null.
  const HWND button = ::GetDlgItem(dialog, id);
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                               reinterpret_cast<LPARAM>(button), SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                               &result) != 0;
}

std::string EscapeValue(std::u16string_view value) {
  std::string out;
  // Escaping works on UTF-8 bytes; multi-byte sequences pass unchanged because none of their bytes
  // is a backslash, CR or LF. "a\nb" becomes a, backslash, n, b, keeping each value on one line.
  for (const char c : uxl::text::ToUtf8(value)) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string FormatHandle(HWND window) {
  char handle[32];
  // Going through ULONG_PTR prints the full handle on both 32-bit and 64-bit builds.
  std::snprintf(handle, sizeof handle, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)));
  return handle;
}

std::string FormatControl(const TControlInfo& control) {
  std::string flags;
  // Flags are joined with commas, and "-" stands for none so each line keeps the same number of
  // fields: visible and enabled give "visible,enabled".
  auto flag = [&](bool on, const char* name) {
    if (!on) return;
    if (!flags.empty()) flags += ",";
    flags += name;
  };
  flag(control.Visible, "visible");
  flag(control.Enabled, "enabled");
  flag(control.Checked, "checked");
  flag(control.Focused, "focused");
  const RECT& r = control.Rect;
  return "control " + FormatHandle(control.Handle) + " " + EscapeValue(control.ClassName) + " " +
         std::to_string(control.Id) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + " " + (flags.empty() ? "-" : flags) +
         " " + EscapeValue(control.Text) + "\n";
}

std::string FormatDialog(const TDialogInfo& dialog) {
  std::string out;
  out += "window ";
  out += FormatHandle(dialog.Handle);
  out += "\nclass ";
  out += EscapeValue(dialog.ClassName);
  out += "\ncaption ";
  out += EscapeValue(dialog.Caption);
  out += "\ntext ";
  out += EscapeValue(dialog.Text);
  out += "\n";
  // Buttons print in ReadDialog's left-to-right order, as "button 1 default OK" or "button 2 -
  // Cancel".
  for (const TControlInfo& b : dialog.Buttons) {
    std::string flags;
    if (b.IsDefault) flags += "default";
    if (!b.Enabled) flags += flags.empty() ? "disabled" : ",disabled";
    out += "button " + std::to_string(b.Id) + " " + (flags.empty() ? "-" : flags) + " ";
    out += EscapeValue(b.Text);
    out += "\n";
  }
  return out;
}

}  // namespace vesk_test::ui
