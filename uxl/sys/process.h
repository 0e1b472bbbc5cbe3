#pragma once
// The running process as the system reports it.

#include <string>

namespace uxl::sys {

// The process command line, program path included (GetCommandLineW).
std::u16string ProcessCommandLine();
// Full path of the running program.
std::u16string ExeFileName();

}  // namespace uxl::sys
