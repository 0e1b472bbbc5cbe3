#include "installer/core/spawn_service.h"

#include "installer/core/program_entry.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"
#include "uxl/utils/win32/thread.h"

#include <shellapi.h>

namespace installer {

using uxl::win::W;

namespace {

struct TSpawnState {
  HWND Window = nullptr;
  // Empty when the window is the launcher's.
  uxl::win::UniqueWindow Owned;
  uint32_t Token = 0;
};

// Never destroyed by itself: Finalize, called by the end of the entry
// sequence's objects, destroys the window whatever the order of static destructors.
TSpawnState& State() {
  static TSpawnState& state = *new TSpawnState;
  return state;
}

bool HandleSpawnMessage(UINT message, LPARAM lParam) {
  if (message != WM_COPYDATA || lParam == 0) return false;
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (data->dwData != State().Token || !data->lpData) return false;
  const std::u16string commandLine(static_cast<const char16_t*>(data->lpData), data->cbData / 2);
  if (!commandLine.empty()) TInstallerSpawnService::RunDirect(commandLine);
  return false;
}

}  // namespace

void TInstallerSpawnService::Initialize(HWND window) {
  TSpawnState& state = State();
  if (state.Window) throw uxl::Exception(u"SpawnService is already initialized");
  if (window) {
    state.Window = window;
  } else {
    // A request is answered and still passed on to the default procedure.
    state.Owned = uxl::CreateUtilityWindow(u"TInstallerSpawnService", u"", true,
                                           [](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
                                             HandleSpawnMessage(message, lParam);
                                             return false;
                                           });
    state.Window = state.Owned.get();
  }
  state.Token = ::RegisterWindowMessageW(W(std::u16string(SpawnTokenName)));
}

void TInstallerSpawnService::Run(std::u16string_view commandLine) {
  const TSpawnState& state = State();
  if (state.Window && !state.Owned) {
    // A launcher that is gone loses the request: SendMessageW to a destroyed
    // window returns at once.
    COPYDATASTRUCT data{};
    data.dwData = state.Token;
    data.cbData = static_cast<DWORD>(commandLine.size() * 2);
    data.lpData = const_cast<char16_t*>(commandLine.data());
    ::SendMessageW(state.Window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return;
  }
  // The shell runs with the user's rights even when this process is elevated.
  if (uxl::WindowsVersion().IsWindowsVistaOrLater)
    uxl::ShellOpen(u"explorer.exe", commandLine);
  else
    RunDirect(commandLine);
}

void TInstallerSpawnService::RunDirect(std::u16string_view commandLine) {
  const std::u16string file(commandLine);
  ::ShellExecuteW(nullptr, L"open", W(file), nullptr, L"", SW_SHOW);
}

HWND TInstallerSpawnService::SpawnWindow() noexcept {
  return State().Window;
}
bool TInstallerSpawnService::SpawnWindowOwned() noexcept {
  return static_cast<bool>(State().Owned);
}
uint32_t TInstallerSpawnService::SpawnToken() noexcept {
  return State().Token;
}

void TInstallerSpawnService::Finalize() noexcept {
  TSpawnState& state = State();
  state.Owned.reset();
  state.Window = nullptr;
  state.Token = 0;
}

bool RunElevated(uint32_t& exitCode, TElevatedExecute execute) {
  TInstallerSpawnService::Initialize(nullptr);
  const auto window = reinterpret_cast<intptr_t>(TInstallerSpawnService::SpawnWindow());
  const std::u16string parameters = uxl::TUXLCommandLineProcessor::FormatSwitch(
      u"SKIPUAC", static_cast<int64_t>(window), uxl::TUXLCommandLineProcessor::GetParams());
  const std::u16string exe = uxl::GetExeFileName();
  const std::u16string folder = uxl::IncludeTrailingPathDelimiter(uxl::GetCurrentFolder());

  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOZONECHECKS;
  info.lpVerb = L"runas";
  info.lpFile = W(exe);
  info.lpParameters = W(parameters);
  info.lpDirectory = W(folder);
  info.nShow = SW_SHOWNORMAL;
  if (!(execute ? execute : ::ShellExecuteExW)(&info)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_CANCELLED) {
      exitCode = ERROR_CANCELLED;
      return false;
    }
    throw uxl::EOSError(error);
  }
  const uxl::win::UniqueProcess process(info.hProcess);
  // A copy whose end cannot be seen has not been seen to succeed.
  exitCode = ecFailed;
  // The spawn window answers the copy's requests during this wait.
  if (process && uxl::WaitForHandle(process.get(), uxl::WaitInfinite) == uxl::wrSignaled) {
    DWORD code = 0;
    if (::GetExitCodeProcess(process.get(), &code)) exitCode = code;
  }
  return true;
}

}  // namespace installer
