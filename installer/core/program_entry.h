#pragma once
// The entry sequence of the setup program: decides the run from the command
// line, the rights and the installer's mode, and is the last catch for errors.

namespace installer {

// Exit codes of the setup program.
enum TExitCode : int {
  ecSuccess = 0,  // the run completed without errors
  ecFailed = 1,   // an error stopped the run; it was shown in the "Setup" box
};

// Runs the whole sequence on the main thread; returns the exit code.
int RunSetup() noexcept;

}  // namespace installer
