#pragma once
// What the tests of the unelevated launcher share: the setup programs that
// play a user without rights, the log of the command lines their processes
// were given, and a product folder whose update run has two finish programs.

#include "tests/e2e/e2e_support.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// VeskSetupNoRights (the sample setup) or VeskSetupNoRightsTwoActions (a
// setup whose update run starts two copies of the sample player).
inline std::u16string NoRightsSetup(std::u16string_view name) {
  return BuiltProgram("VESK_BUILD_DIR") + u"\\tests\\" + std::u16string(name) + u".exe";
}

// Every process of the no-rights setup started while this object lives
// appends its parameters to the log (the environment reaches the copies).
class TCommandLineLog {
 public:
  TCommandLineLog() : Path_(Scratch_ / u"commandlines.txt") {
    ::SetEnvironmentVariableW(L"VESK_TEST_COMMAND_LINE_LOG", uxl::win::W(Path_));
  }
  ~TCommandLineLog() { ::SetEnvironmentVariableW(L"VESK_TEST_COMMAND_LINE_LOG", nullptr); }
  TCommandLineLog(const TCommandLineLog&) = delete;
  TCommandLineLog& operator=(const TCommandLineLog&) = delete;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    if (!uxl::FileExists(Path_)) return lines;
    const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(Path_);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  // Waits up to 30 s for Count lines.
  std::vector<std::string> WaitForLines(size_t count) const {
    for (int i = 0; i < 300 && Lines().size() < count; ++i) ::Sleep(100);
    return Lines();
  }
  void Clear() { uxl::DeleteFile(Path_); }

 private:
  vesk_test::ScratchDir Scratch_;
  std::u16string Path_;
};

// Text in double quotes (built by appending: GCC 12 warns falsely about a
// literal + string there).
inline std::u16string Quote(std::u16string_view text) {
  std::u16string quoted(1, u'"');
  quoted.append(text);
  quoted.push_back(u'"');
  return quoted;
}

// A folder ending with a backslash as a quoted value, without the backslash,
// which would escape the closing quote.
inline std::u16string QuotedFolder(std::u16string_view folder) {
  return Quote(folder.substr(0, folder.size() - 1));
}

struct TRun {
  DWORD ProcessId = 0;
  int64_t ExitCode = -1;  // -1: not started or not ended within two minutes
};

// Starts "Exe" Parameters as the user would (in CurrentFolder when given) and
// waits for its end.
inline TRun RunProgram(const std::u16string& exe, const std::u16string& parameters,
                       const std::u16string& currentFolder = {}) {
  TRun run;
  std::u16string commandLine = Quote(exe) + u" " + parameters;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, uxl::win::W(commandLine), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.empty() ? nullptr : uxl::win::W(currentFolder), &startup, &info))
    return run;
  const uxl::win::UniqueProcess process(info.hProcess);
  const uxl::win::UniqueKernelHandle thread(info.hThread);
  run.ProcessId = info.dwProcessId;
  if (::WaitForSingleObject(process.get(), 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 255);
    return run;
  }
  DWORD code = 0;
  if (::GetExitCodeProcess(process.get(), &code)) run.ExitCode = code;
  return run;
}

// A product folder with an updatable installation ("Vesk.ini" of version
// 5000, proven by the uninstall entry Entry, as 5.00 left it without a
// record): a run with /AUTO /RUN there starts the finish programs.
inline void MakeUpdatableFolder(const std::u16string& folder, std::u16string_view entry) {
  ASSERT_TRUE(uxl::ForceDirectories(folder));
  uxl::TUXLIniFile config;
  config.WriteInteger(u"System", u"Version", 5000);
  ASSERT_TRUE(config.SaveToFile(folder + u"Vesk.ini", nullptr));
  const auto key = uxl::RegistryOpenKeyWrite(
      HKEY_LOCAL_MACHINE,
      u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::u16string(entry), true);
  ASSERT_TRUE(key);
  uxl::RegistryWriteString(key.get(), u"InstallPath", folder);
}

// The process ids a player wrote, {0, 0} when it did not report within 10 s.
struct TReport {
  int32_t ProcessId = 0;
  int32_t ParentProcessId = 0;
};
inline TReport WaitForReport(const std::u16string& file) {
  for (int i = 0; i < 100 && !uxl::FileExists(file); ++i) ::Sleep(100);
  ::Sleep(200);  // written in one go, but give the writer time to close it
  TReport report;
  if (!uxl::FileExists(file)) return report;
  uxl::TUXLIniFile ini(file);
  report.ProcessId = ini.ReadInteger(u"Process", u"ProcessId", 0);
  report.ParentProcessId = ini.ReadInteger(u"Process", u"ParentProcessId", 0);
  return report;
}

inline std::string Utf8(std::u16string_view text) {
  return uxl::text::ToUtf8(text);
}

}  // namespace e2e
