// The setup program as a user without administrator rights meets it: the same
// entry sequence and packages as VeskSetup.exe, but the rights check answers
// "no" to the process that the user started (Wine answers "yes" to everyone).
// The copy it starts through "runas" carries /SKIPUAC and is answered "yes",
// as the system answers an elevated process.
//
// Environment (this program only; the shipped one reads none of it):
//   VESK_TEST_COMMAND_LINE_LOG=FILE    each process appends its parameters to
//                                      FILE, one UTF-8 line
//   VESK_TEST_REFUSE_ELEVATION=1       the elevation prompt is refused

#include "installer/core/program_entry.h"
#include "installer/product/product_module.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using uxl::TUXLCommandLineProcessor;

bool IsElevatedCopy() {
  return TUXLCommandLineProcessor::HasSwitch(TUXLCommandLineProcessor::GetParams(), u"SKIPUAC");
}

BOOL RefuseElevation(SHELLEXECUTEINFOW*) {
  ::SetLastError(ERROR_CANCELLED);
  return FALSE;
}

void LogCommandLine() {
  const wchar_t* log = _wgetenv(L"VESK_TEST_COMMAND_LINE_LOG");
  if (!log || !*log) return;
  FILE* file = _wfopen(log, L"ab");
  if (!file) return;
  const std::string line = uxl::text::ToUtf8(TUXLCommandLineProcessor::GetParams()) + "\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  installer::LinkProductModule();
  LogCommandLine();
  installer::TSetupSystem system;
  system.HasAdminRights = IsElevatedCopy;
  const char* refuse = std::getenv("VESK_TEST_REFUSE_ELEVATION");
  if (refuse && *refuse == '1') system.ExecuteElevated = RefuseElevation;
  return installer::RunSetup(system);
}
