#pragma once
// The entry sequence of the setup program: decides the run from the command
// line, the rights and the installer's mode, and is the last catch for errors.

#include "installer/core/spawn_service.h"

namespace installer {

// Exit codes of the setup program.
// The refusals use the codes Windows Installer gives the same cases, which
// deployment tools already know (1618: try again later).
enum TExitCode : int {
  ecSuccess = 0,                // the run completed without errors
  ecRestartRequired = 3010,     // completed; files go or are replaced when Windows restarts
  ecFailed = 1,                 // an error stopped the run; it was shown in the "Setup" box
  ecCancelled = 1223,           // the user refused the elevation prompt (ERROR_CANCELLED)
  ecUserExit = 1602,            // the user cancelled the setup (ERROR_INSTALL_USEREXIT); a run was undone
  ecAlreadyRunning = 1618,      // another run was working; nothing was touched
  ecInvalidCommandLine = 1639,  // a switch had a value the setup does not know; nothing was touched
};
// The unelevated launcher ends with the exit code of the elevated copy.

// What the sequence asks the system. The setup program passes nothing and
// gets the system's own answers; a test program can play a user without rights.
struct TSetupSystem {
  bool (*HasAdminRights)() = nullptr;          // null: IsUserAnAdmin
  TElevatedExecute ExecuteElevated = nullptr;  // null: ShellExecuteExW
};

// Runs the whole sequence on the main thread; returns the exit code.
int RunSetup(const TSetupSystem& system = {}) noexcept;

}  // namespace installer
