// Vesk.exe: the sample player. One main window of the class "TVeskMainForm"
// that shows how the copy beside it was installed (its "Vesk.ini") and the
// media file it was asked to open. It plays nothing; it exists so that the
// setup has a real program to install, close, update and start.
//
// Command line: Vesk.exe [/REFUSECLOSE] [/REPORTPARENT=FILE] [/ADD] [MEDIA-FILE]
//   /REFUSECLOSE         ignore the first close request (as a player that asks
//                        its user to save a playlist and is told "no")
//   /REPORTPARENT=FILE   write the ids of this process and of its parent to FILE
//   /ADD                 the media file is queued rather than played
// The last two also come from "Vesk.ini", section "Debug", keys
// "RefuseCloseOnce" (1) and "ReportParentTo" (a file), so that a copy started
// by the setup itself, which passes no switches, can be asked the same.

#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <tlhelp32.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr wchar_t kClassName[] = L"TVeskMainForm";

struct TVeskOptions {
  bool RefuseClose = false;
  bool Enqueue = false;
  std::u16string ReportParentTo;
  std::u16string MediaFile;
};

struct TVeskWindowState {
  TVeskOptions Options;
  std::u16string Text;
};

bool StartsWithSwitch(std::u16string_view arg, std::u16string_view name, std::u16string_view& value) {
  if (arg.size() < name.size() + 1 || (arg[0] != u'/' && arg[0] != u'-')) return false;
  const std::u16string_view rest = arg.substr(1);
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = rest[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != name[i]) return false;
  }
  if (rest.size() == name.size()) {
    value = {};
    return true;
  }
  if (rest[name.size()] != u'=') return false;
  value = rest.substr(name.size() + 1);
  return true;
}

TVeskOptions ParseOptions(uxl::TUXLIniFile& config) {
  TVeskOptions options;
  options.RefuseClose = config.ReadBool(u"Debug", u"RefuseCloseOnce", false);
  options.ReportParentTo = config.ReadString(u"Debug", u"ReportParentTo");
  for (int i = 1; i < __argc; ++i) {
    const std::u16string_view arg = uxl::win::U(__wargv[i]);
    std::u16string_view value;
    if (StartsWithSwitch(arg, u"REFUSECLOSE", value)) {
      options.RefuseClose = true;
    } else if (StartsWithSwitch(arg, u"REPORTPARENT", value)) {
      options.ReportParentTo = value;
    } else if (StartsWithSwitch(arg, u"ADD", value)) {
      options.Enqueue = true;
    } else {
      options.MediaFile = arg;
    }
  }
  return options;
}

DWORD ParentProcessId() {
  const DWORD self = ::GetCurrentProcessId();
  const uxl::win::UniqueSnapshot snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

// A launcher test reads this file to see who started the player; it is written
// before the window exists, so that its presence means the start has happened.
void ReportParent(const std::u16string& fileName) {
  uxl::TUXLIniFile report;
  report.WriteInteger(u"Process", u"ProcessId", static_cast<int32_t>(::GetCurrentProcessId()));
  report.WriteInteger(u"Process", u"ParentProcessId", static_cast<int32_t>(ParentProcessId()));
  report.SaveToFile(fileName, nullptr);
}

std::u16string DescribeInstallation(uxl::TUXLIniFile& config, const TVeskOptions& options) {
  std::u16string text = u"Vesk\r\n\r\n";
  const std::u16string version = config.ReadString(u"System", u"Version");
  if (version.empty()) {
    text += u"Not configured: no \"Vesk.ini\" beside the program.\r\n";
  } else {
    text += u"Version id: " + version + u"\r\n";
    text += config.ReadBool(u"System", u"UserMode", true) ? u"Installation: per user\r\n"
                                                          : u"Installation: portable\r\n";
    text += u"Language: " + config.ReadString(u"System", u"DefaultLang", u"English.lng") + u"\r\n";
  }
  const std::u16string integration = config.ReadSectionText(u"Integration");
  if (!integration.empty()) text += u"\r\nIntegration:\r\n" + integration;
  if (!options.MediaFile.empty()) {
    text += options.Enqueue ? u"\r\nQueued: " : u"\r\nPlaying: ";
    text += options.MediaFile + u"\r\n";
  }
  return text;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* state = reinterpret_cast<TVeskWindowState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      if (state) {
        RECT rect;
        ::GetClientRect(window, &rect);
        ::InflateRect(&rect, -12, -12);
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, uxl::win::W(state->Text), static_cast<int>(state->Text.size()), &rect,
                    DT_LEFT | DT_WORDBREAK);
      }
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      if (state && state->Options.RefuseClose) {
        state->Options.RefuseClose = false;
        return 0;
      }
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  TVeskWindowState state;
  try {
    uxl::TUXLIniFile config(uxl::GetExeFolder() + u"Vesk.ini");
    state.Options = ParseOptions(config);
    if (!state.Options.ReportParentTo.empty()) ReportParent(state.Options.ReportParentTo);
    state.Text = DescribeInstallation(config, state.Options);
  } catch (...) {
    state.Text = u"Vesk\r\n\r\nThe configuration could not be read.";
  }

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  if (!::RegisterClassExW(&windowClass)) return 1;

  // The window destroys itself on WM_CLOSE; the message loop ends with it.
  HWND window = ::CreateWindowExW(0, kClassName, L"Vesk", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  480, 320, nullptr, nullptr, instance, &state);
  if (!window) return 1;
  ::ShowWindow(window, showCommand);
  ::UpdateWindow(window);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
