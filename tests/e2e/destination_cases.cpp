/*
 * Defines the destinations a run must refuse, each paired with part of the sentence that explains
 * why, and the helpers that put a folder onto the /AUTO= command line. SmallDrive reads which
 * drive letter, if any, the harness mapped to a small file system.
 */
#include "tests/e2e/destination_cases.h"

#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

namespace e2e {

std::vector<TDestinationCase> RefusedDestinations() {
  wchar_t windows[MAX_PATH] = {};
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  std::u16string documents = uxl::GetSpecialFolder(CSIDL_PERSONAL);
  std::u16string programFiles = uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES);
  return {
      {"no such drive", u"Q:\\Vesk", u"The drive or network share Q: cannot be reached."},
      {"characters Windows forbids", u"C:\\bad|name", u"A folder name cannot contain"},
      {"a whole drive", u"C:\\",
       u"Vesk cannot be installed into a whole drive. Choose a folder on it, for example C:\\Vesk."},
      {"the Windows folder", std::u16string(uxl::win::U(windows)),
       u"The Windows folder and the folders in it belong to Windows."},
      {"Program Files itself", programFiles,
       u"Program Files is shared by all programs. Choose a folder in it, for example " + programFiles +
           u"Vesk."},
      {"the Documents folder", documents, u"This folder holds your own files."},
      {"a path over the length limit", u"C:\\" + std::u16string(250, u'v'),
       u"This path is too long for the files of Vesk."},
  };
}

std::u16string CommandLineFolder(const std::u16string& folder) {
  // A bare root such as "C:\" is returned unquoted. Dropping its "\" would give "C:", which means
  // the current folder on that drive, and keeping it inside quotes would escape the closing quote.
  if (folder.size() == 3 && folder[1] == u':') return folder;
  std::u16string bare = folder;
  if (bare.ends_with(u'\\')) bare.pop_back();
  return u"\"" + bare + u"\"";
}

std::u16string SmallDrive() {
  wchar_t value[8] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"VESK_SMALL_DRIVE", value, 8);
  // Only a drive letter and colon such as "S:" is accepted. A missing variable (length 0), a
  // longer value, or a value too long for the buffer all give an empty string.
  if (length != 2 || value[1] != L':') return {};
  return std::u16string(uxl::win::U(value, 2));
}

}  // namespace e2e
