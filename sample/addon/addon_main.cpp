// VeskAddons.exe: the installer of the optional add-on pack that the setup
// offers on its add-ons page ("addons.ini" names it and its switches). The
// sample pack has nothing to install; the program records what it was asked
// to do, so that a run of the setup can be checked from the outside.
//
// Switches (any order, case ignored):
//   /SILENT        no questions (the setup always passes it)
//   /NOEXTENSIONS  leave the browser extensions out
//   /VIEWER        install the picture viewer
//   /SHORTCUTS     create the add-ons' shortcuts
//   /LOG=FILE      write the record to FILE instead of the default place
// The record is an INI file, by default "%ProgramData%\Vesk\Addons.ini",
// section "Addons" with the keys "Viewer", "Extensions", "Shortcuts" (1 or 0)
// and "CommandLine". Exit code: 0 done, 1 the record could not be written,
// 2 an unknown switch.

#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

#include <string>

namespace {

std::u16string Upper(std::u16string_view text) {
  std::u16string result(text);
  for (auto& c : result)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  bool viewer = false;
  bool extensions = true;
  bool shortcuts = false;
  std::u16string log;
  for (int i = 1; i < argc; ++i) {
    const std::u16string arg(uxl::win::U(argv[i]));
    const std::u16string upper = Upper(arg);
    if (upper == u"/SILENT") continue;
    if (upper == u"/NOEXTENSIONS")
      extensions = false;
    else if (upper == u"/VIEWER")
      viewer = true;
    else if (upper == u"/SHORTCUTS")
      shortcuts = true;
    else if (upper.starts_with(u"/LOG="))
      log = arg.substr(5);
    else
      return 2;
  }
  if (log.empty()) log = uxl::GetSpecialFolder(CSIDL_COMMON_APPDATA) + u"Vesk\\Addons.ini";
  if (!uxl::ForceDirectories(uxl::ExtractFilePath(log))) return 1;

  uxl::TUXLIniFile record;
  record.WriteBool(u"Addons", u"Viewer", viewer);
  record.WriteBool(u"Addons", u"Extensions", extensions);
  record.WriteBool(u"Addons", u"Shortcuts", shortcuts);
  record.WriteString(u"Addons", u"CommandLine", uxl::win::U(::GetCommandLineW()));
  try {
    return record.SaveToFile(log, nullptr) ? 0 : 1;
  } catch (...) {
    return 1;
  }
}
