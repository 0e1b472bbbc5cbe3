#include "installer/core/uninstaller_launch.h"

#include "installer/core/file_helpers.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <shellapi.h>

#include <string>

namespace installer {

bool IsRunningAsUninstaller() {
  return uxl::sys::SameText(uxl::ExtractFileName(uxl::GetExeFileName()), u"Uninstall.exe");
}

void RelaunchFromTempFolder() {
  const std::u16string temp = uxl::GetTempFolder();
  const std::u16string exe = uxl::GetExeFileName();
  const std::u16string exeCopy = CopyToTempFolder(temp, exe);
  CopyToTempFolder(temp, uxl::ChangeFileExt(exe, u".dat"));
  // The new switches stand first so that they win over the old parameters:
  // PATH, and a LOG made full against the folder this run was started in, so
  // that the copy, started elsewhere, goes on with the same file.
  std::u16string parameters = uxl::TUXLCommandLineProcessor::GetParams();
  std::u16string log;
  if (uxl::TUXLCommandLineProcessor::HasSwitch(parameters, u"LOG", log) && !log.empty())
    parameters = uxl::TUXLCommandLineProcessor::FormatSwitch(u"LOG", uxl::FullPathName(log), parameters);
  parameters = uxl::TUXLCommandLineProcessor::FormatSwitch(u"PATH", uxl::ExtractFilePath(exe), parameters);
  // The copy must not keep the product folder busy through its current folder.
  uxl::SetCurrentFolder(uxl::ExtractFilePath(exeCopy));
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", uxl::win::W(exeCopy), uxl::win::W(parameters), nullptr, SW_SHOW));
  // The shell answers 32 or less for a program it could not start.
  if (result <= 32) {
    const DWORD code = ::GetLastError();
    throw uxl::EOSError(code != ERROR_SUCCESS ? code : static_cast<DWORD>(result), exeCopy);
  }
}

}  // namespace installer
