/*
 * Starts a program with its standard output on a pipe, reads all it writes until the pipe closes,
 * and keeps that text as lines that Value and All look up by a leading key. RunHelper hands the
 * child the pipe's write end as an inheritable handle and keeps only the read end, so end of
 * output comes when the child is gone. It then waits for the exit code and removes the CR from
 * CRLF line ends. BuiltProgram prefixes "Z:" to VESK_BUILD_DIR/tests/<name> and turns slashes into
 * backslashes so tests find programs built beside them.
 */
#include "tests/support/win32/ui_helper_run.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"

#include <cstdlib>
#include <sstream>

namespace vesk_test::ui {

using uxl::win::UniqueKernelHandle;
using uxl::win::UniqueProcess;
using uxl::win::W;

std::string THelperRun::Value(std::string_view key) const {
  const std::vector<std::string> values = All(key);
  return values.empty() ? std::string() : values.front();
}

// A line counts only when the key is followed by a space: key "dpi" takes "96" from "dpi 96" but
// matches neither "dpix 1" nor a bare "dpi".
std::vector<std::string> THelperRun::All(std::string_view key) const {
  std::vector<std::string> values;
  for (const std::string& line : Lines)
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ')
      values.push_back(line.substr(key.size() + 1));
  return values;
}

std::u16string BuiltProgram(std::string_view name) {
  const char* build = std::getenv("VESK_BUILD_DIR");
  // With VESK_BUILD_DIR unset the path is "Z:\tests\<name>"; with "/b" it becomes
  // "Z:\b\tests\vesk_ui_helper.exe". Each byte becomes one UTF-16 unit.
  std::string path = std::string("Z:") + (build ? build : "") + "/tests/" + std::string(name);
  for (char& c : path)
    if (c == '/') c = '\\';
  return std::u16string(path.begin(), path.end());
}

std::u16string BuiltHelper() {
  return BuiltProgram("vesk_ui_helper.exe");
}

THelperRun RunHelper(const std::u16string& exe, const std::u16string& parameters) {
  THelperRun run;
  // Inheritable so that CreateProcessW, called with bInheritHandles TRUE, passes the write end to
  // the child; the read end is then made non-inheritable so the child never holds it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  const UniqueKernelHandle reader(readEnd);
  UniqueKernelHandle writer(writeEnd);
  ::SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
  std::u16string commandLine = u"\"" + exe + u"\" " + parameters;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writer.get();
  // The child's error output goes straight to this process's own stderr and never reaches Lines.
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info{};
  const BOOL started =
      ::CreateProcessW(nullptr, W(commandLine), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
  // Only the helper may hold the write end now: the read below ends when it exits.
  writer.reset();
  if (!started) return run;
  const UniqueProcess helper(info.hProcess);
  const UniqueKernelHandle thread(info.hThread);
  std::string output;
  char buffer[4096];
  DWORD got = 0;
  // The loop ends when ReadFile reports the pipe closed, after every holder of the write end has
  // closed it; the 60-second wait below begins only after that.
  while (::ReadFile(reader.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    output.append(buffer, got);
  DWORD code = 0;
  // ExitCode stays -1 when the wait times out or the exit code cannot be read.
  if (::WaitForSingleObject(helper.get(), 60000) == WAIT_OBJECT_0 &&
      ::GetExitCodeProcess(helper.get(), &code))
    run.ExitCode = code;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // getline splits only at LF, so output written with CRLF loses its CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    run.Lines.push_back(line);
  }
  return run;
}

}  // namespace vesk_test::ui
