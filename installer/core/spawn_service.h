#pragma once
// Both ends of the unelevated launch. Started without rights, the program
// starts an elevated copy of itself and stays behind as the launcher; the copy
// hands the programs it wants started for the user to the launcher, which
// starts them with the user's own rights instead of the installer's.

#include "uxl/sys/win32/win.h"

#include <shellapi.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

// Name of the registered window message whose number tags the launcher's
// WM_COPYDATA requests.
inline constexpr std::u16string_view SpawnTokenName = u"SpawnToken";

class TInstallerSpawnService {
 public:
  TInstallerSpawnService() = delete;

  // Window 0: a message-only window of this process serves the requests
  // (the launcher, or a copy started without a usable launcher handle);
  // otherwise the launcher's window. Main thread only; raises "SpawnService
  // is already initialized" on a second call.
  static void Initialize(HWND window);
  // Starts CommandLine at the user's level: in the elevated copy through the
  // launcher (returns when the launcher has handled it), else through the shell.
  static void Run(std::u16string_view commandLine);
  // Opens CommandLine as a file from this process; the result is not reported.
  static void RunDirect(std::u16string_view commandLine);

  static HWND SpawnWindow() noexcept;
  static bool SpawnWindowOwned() noexcept;
  static uint32_t SpawnToken() noexcept;
  // Destroys an owned window and forgets the state (the end of the process).
  static void Finalize() noexcept;
};

// The shell call that starts the elevated copy; tests replace it to play a
// user who refuses the elevation prompt.
using TElevatedExecute = BOOL (*)(SHELLEXECUTEINFOW* info);

// The launcher: starts this program again through the shell's "runas" verb
// with /SKIPUAC=<spawn window> before its own parameters and serves the copy's
// requests until it ends; ExitCode receives the copy's exit code. False
// without a message when the user refused the elevation (ExitCode is then
// ERROR_CANCELLED); raises EOSError for any other failure to start.
bool RunElevated(uint32_t& exitCode, TElevatedExecute execute = nullptr);

}  // namespace installer
