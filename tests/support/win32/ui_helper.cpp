// Finds, reads and answers the dialogs of another process for scripts and
// end-to-end tests (needs a display: under Wine, run it inside Xvfb).
//
//   vesk_ui_helper windows PID
//       one line per visible top-level window of PID:
//       window 0x<handle> <class> <caption>
//   vesk_ui_helper read PID [TIMEOUT_MS]
//       waits for a dialog of PID and prints it (see FormatDialog)
//   vesk_ui_helper press PID BUTTON [TIMEOUT_MS]
//       waits for a dialog of PID, prints it, then clicks BUTTON: its caption
//       with or without "&" ("OK", "Ignore", "&Ignore") or "#<id>" ("#5")
//
// Exit codes: 0 done, 1 no dialog appeared in time (default 10000 ms),
// 2 no such button or the click was not answered, 3 wrong arguments.

#include "tests/support/win32/ui_automation.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

namespace ui = vesk_test::ui;

bool ParseNumber(const wchar_t* text, unsigned long& value) {
  if (!text || !*text) return false;
  wchar_t* end = nullptr;
  value = std::wcstoul(text, &end, 10);
  return end && *end == L'\0';
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int ListWindows(DWORD pid) {
  for (const HWND window : ui::TopLevelWindows(pid)) {
    const ui::TDialogInfo info = ui::ReadDialog(window);
    char handle[32];
    std::snprintf(handle, sizeof handle, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)));
    Print(std::string("window ") + handle + " " + ui::EscapeValue(info.ClassName) + " " +
          ui::EscapeValue(info.Caption) + "\n");
  }
  return 0;
}

int Usage() {
  std::fputs("usage: vesk_ui_helper windows PID | read PID [TIMEOUT_MS] | press PID BUTTON [TIMEOUT_MS]\n",
             stderr);
  return 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  const std::wstring command = argv[1];
  unsigned long pid = 0;
  if (!ParseNumber(argv[2], pid)) return Usage();
  if (command == L"windows" && argc == 3) return ListWindows(pid);

  const bool press = command == L"press";
  if (!press && command != L"read") return Usage();
  const int timeoutArg = press ? 4 : 3;
  if (argc > timeoutArg + 1 || (press && argc < 4)) return Usage();
  unsigned long timeoutMs = 10000;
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
