// The tests' UI driver from outside: finds, reads and works the windows of
// another process for scripts and end-to-end tests (needs a display: under
// Wine, run it inside Xvfb). WINDOW is a handle as printed ("0x1a2b").
//
//   vesk_ui_helper windows PID
//       one line per visible top-level window of PID:
//       window 0x<handle> <class> <caption>
//   vesk_ui_helper wait PID [CLASS] [TIMEOUT_MS]
//       waits for a top-level window of PID (of that class) and prints its line
//   vesk_ui_helper controls WINDOW
//       one line per child window (see FormatControl)
//   vesk_ui_helper accessible WINDOW
//       the window's accessible object and its children (see FormatAccessible)
//   vesk_ui_helper keys WINDOW KEYS
//       brings WINDOW to the front and presses KEYS ("Tab Alt+N Enter")
//   vesk_ui_helper type WINDOW TEXT
//       brings WINDOW to the front and types TEXT
//   vesk_ui_helper click WINDOW [X Y]
//       clicks the middle of WINDOW, or the point X Y of its client area
//   vesk_ui_helper screenshot WINDOW FILE
//       writes what the screen shows of WINDOW (frame included) to FILE as PNG
//   vesk_ui_helper pixel WINDOW X Y
//       prints the colour at X Y of WINDOW's client area as #RRGGBB
//   vesk_ui_helper settings
//       what a program started now gets: "dpi <dpi>", "scheme dark|light",
//       and "font <face>=<the font that draws it>" for the Windows UI faces
//   vesk_ui_helper read PID [TIMEOUT_MS]
//       waits for a dialog of PID and prints it (see FormatDialog)
//   vesk_ui_helper press PID BUTTON [TIMEOUT_MS]
//       waits for a dialog of PID, prints it, then clicks BUTTON: its caption
//       with or without "&" ("OK", "Ignore", "&Ignore") or "#<id>" ("#5")
//
// Exit codes: 0 done, 1 no window or dialog appeared in time (default
// 10000 ms), 2 the action failed (no such button, key or window, no answer),
// 3 wrong arguments.

#include "tests/support/win32/system_settings.h"
#include "tests/support/win32/ui_accessible.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace ui = vesk_test::ui;

bool ParseNumber(const wchar_t* text, unsigned long& value, int base = 10) {
  if (!text || !*text) return false;
  wchar_t* end = nullptr;
  value = std::wcstoul(text, &end, base);
  return end && *end == L'\0';
}

bool ParseInt(const wchar_t* text, int& value) {
  if (!text || !*text) return false;
  wchar_t* end = nullptr;
  value = static_cast<int>(std::wcstol(text, &end, 10));
  return end && *end == L'\0';
}

bool ParseWindow(const wchar_t* text, HWND& window) {
  if (!text || text[0] != L'0' || (text[1] != L'x' && text[1] != L'X')) return false;
  wchar_t* end = nullptr;
  const unsigned long long value = std::wcstoull(text + 2, &end, 16);
  window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value));
  return end && *end == L'\0' && ::IsWindow(window);
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string WindowLine(HWND window) {
  return "window " + ui::FormatHandle(window) + " " + ui::EscapeValue(ui::ClassNameOf(window)) + " " +
         ui::EscapeValue(ui::TextOf(window)) + "\n";
}

int Usage() {
  std::fputs(
      "usage: vesk_ui_helper windows PID | wait PID [CLASS] [TIMEOUT_MS] | controls WINDOW |\n"
      "       accessible WINDOW | keys WINDOW KEYS | type WINDOW TEXT | click WINDOW [X Y] |\n"
      "       screenshot WINDOW FILE | pixel WINDOW X Y | read PID [TIMEOUT_MS] |\n"
      "       press PID BUTTON [TIMEOUT_MS] | settings\n",
      stderr);
  return 3;
}

int Failed(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 2;
}

// The commands on a window: argv[2] is its handle.
int OnWindow(const std::wstring& command, int argc, wchar_t** argv) {
  HWND window = nullptr;
  if (!ParseWindow(argv[2], window)) return Usage();
  if (command == L"controls" && argc == 3) {
    for (const ui::TControlInfo& c : ui::ListControls(window)) Print(ui::FormatControl(c));
    return 0;
  }
  if (command == L"accessible" && argc == 3) {
    const uxl::win::ScopedComInit com;
    const auto info = ui::ReadAccessible(window);
    if (!info) return Failed("the window offers no accessible object");
    Print(ui::FormatAccessible(*info));
    return 0;
  }
  if ((command == L"keys" || command == L"type") && argc == 4) {
    if (!ui::BringToFront(window)) return Failed("the window did not come to the front");
    if (command == L"type") {
      ui::TypeText(uxl::win::U(argv[3]));
      return 0;
    }
    return ui::PressKeys(uxl::win::U(argv[3])) ? 0 : Failed("unknown key name");
  }
  if (command == L"click" && (argc == 3 || argc == 5)) {
    int x = 0, y = 0;
    if (argc == 5 && (!ParseInt(argv[3], x) || !ParseInt(argv[4], y))) return Usage();
    if (argc == 3)
      ui::Click(window);
    else
      ui::Click(window, x, y);
    return 0;
  }
  if (command == L"screenshot" && argc == 4)
    return ui::SavePng(ui::CaptureWindow(window), uxl::win::U(argv[3])) ? 0 : Failed("cannot write the file");
  if (command == L"pixel" && argc == 5) {
    int x = 0, y = 0;
    if (!ParseInt(argv[3], x) || !ParseInt(argv[4], y)) return Usage();
    const COLORREF c = ui::CaptureClient(window).At(x, y);
    if (c == CLR_INVALID) return Failed("the point is outside the window");
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X\n", GetRValue(c), GetGValue(c), GetBValue(c));
    Print(text);
    return 0;
  }
  return Usage();
}

int PrintSettings() {
  Print("dpi " + std::to_string(ui::SystemDpi()) + "\n");
  Print(std::string("scheme ") + (ui::AppsUseDarkScheme() ? "dark" : "light") + "\n");
  for (const char16_t* face : {u"Segoe UI", u"Tahoma", u"MS Shell Dlg"})
    Print("font " + ui::EscapeValue(face) + "=" + ui::EscapeValue(ui::RealFontFace(face)) + "\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"settings") return PrintSettings();
  if (argc < 3) return Usage();
  const std::wstring command = argv[1];
  if (command == L"controls" || command == L"accessible" || command == L"keys" || command == L"type" ||
      command == L"click" || command == L"screenshot" || command == L"pixel")
    return OnWindow(command, argc, argv);

  unsigned long pid = 0;
  if (!ParseNumber(argv[2], pid)) return Usage();
  if (command == L"windows" && argc == 3) {
    for (const HWND window : ui::TopLevelWindows(pid)) Print(WindowLine(window));
    return 0;
  }
  unsigned long timeoutMs = 10000;
  if (command == L"wait" && argc <= 5) {
    std::u16string className;
    unsigned long number = 0;
    if (argc == 4 && ParseNumber(argv[3], number))
      timeoutMs = number;
    else if (argc == 4)
      className = uxl::win::U(argv[3]);
    if (argc == 5) {
      className = uxl::win::U(argv[3]);
      if (!ParseNumber(argv[4], timeoutMs)) return Usage();
    }
    const HWND window = ui::WaitForWindow(pid, className, std::chrono::milliseconds(timeoutMs));
    if (!window) {
      std::fprintf(stderr, "no window of process %lu within %lu ms\n", pid, timeoutMs);
      return 1;
    }
    Print(WindowLine(window));
    return 0;
  }

  const bool press = command == L"press";
  if (!press && command != L"read") return Usage();
  const int timeoutArg = press ? 4 : 3;
  if (argc > timeoutArg + 1 || (press && argc < 4)) return Usage();
  if (argc == timeoutArg + 1 && !ParseNumber(argv[timeoutArg], timeoutMs)) return Usage();

  const HWND dialog = ui::WaitForDialog(pid, std::chrono::milliseconds(timeoutMs));
  if (!dialog) {
    std::fprintf(stderr, "no dialog of process %lu within %lu ms\n", pid, timeoutMs);
    return 1;
  }
  const ui::TDialogInfo info = ui::ReadDialog(dialog);
  Print(ui::FormatDialog(info));
  if (!press) return 0;
  const std::u16string button(uxl::win::U(argv[3]));
  if (!ui::PressButton(dialog, button)) {
    std::fprintf(stderr, "cannot press \"%s\"\n", uxl::text::ToUtf8(button).c_str());
    return 2;
  }
  Print("pressed " + uxl::text::ToUtf8(button) + "\n");
  return 0;
}
