#pragma once
// The uninstaller bootstrap: "Uninstall.exe" cannot remove the folder it runs
// from, so it starts a copy of itself from the temporary folder.

namespace installer {

// The running program's file name is "Uninstall.exe" (case ignored).
bool IsRunningAsUninstaller();
// Copies the running program and its ".dat" data file into the temporary
// folder (both deleted at the next system start) and starts the copy with
// /PATH="<this program's folder>" before this process's own parameters.
// Raises the copy error, and an EOSError when the copy cannot be started.
void RelaunchFromTempFolder();

}  // namespace installer
