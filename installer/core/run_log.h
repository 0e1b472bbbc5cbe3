#pragma once
// The log a deployment tool asks for with /LOG="<file>": one UTF-8 line per
// step of the run with its local time, handed to the system at once, so a run
// that is killed leaves every line up to its last step. Without the switch
// nothing is written anywhere.

#include <string>
#include <string_view>

namespace installer {

// Opens File (its folder made) for the rest of the process: emptied first
// unless Append, which the uninstaller's copy in the temporary folder uses to
// go on with the log of the uninstaller that started it. False when the file
// cannot be made; the run then goes on without a log.
bool OpenRunLog(std::u16string_view file, bool append);
void CloseRunLog() noexcept;
bool RunLogOpen() noexcept;
// The full path of the open log; empty without one. The run never archives
// or deletes the file it is writing its log to.
std::u16string RunLogFile();
// Appends Text as one line; nothing when no log is open. Any thread.
void LogLine(std::u16string_view text) noexcept;

}  // namespace installer
