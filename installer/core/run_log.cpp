#include "installer/core/run_log.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/text/utf.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <cstdio>
#include <mutex>

namespace installer {

namespace {

struct TRunLog {
  std::mutex Lock;
  uxl::win::UniqueFile File;
  std::u16string Path;
};

TRunLog& RunLog() {
  static TRunLog log;
  return log;
}

std::string TimeStamp() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u  ", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds);
  return text;
}

}  // namespace

bool OpenRunLog(std::u16string_view file, bool append) {
  const std::u16string path(file);
  const std::u16string folder = uxl::ExtractFilePath(path);
  if (!folder.empty()) uxl::ForceDirectories(folder);
  if (!append) {
    uxl::win::UniqueFile fresh(::CreateFileW(uxl::win::W(path), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!fresh) return false;
  }
  // Append access only: every process that writes this log (the uninstaller
  // and its copy from the temporary folder) adds at the end, never over
  // another's lines.
  uxl::win::UniqueFile handle(::CreateFileW(uxl::win::W(path), FILE_APPEND_DATA | SYNCHRONIZE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return false;
  std::lock_guard<std::mutex> guard(RunLog().Lock);
  RunLog().File = std::move(handle);
  RunLog().Path = uxl::FullPathName(path);
  return true;
}

void CloseRunLog() noexcept {
  std::lock_guard<std::mutex> guard(RunLog().Lock);
  RunLog().File.reset();
  RunLog().Path.clear();
}

bool RunLogOpen() noexcept {
  std::lock_guard<std::mutex> guard(RunLog().Lock);
  return static_cast<bool>(RunLog().File);
}

std::u16string RunLogFile() {
  std::lock_guard<std::mutex> guard(RunLog().Lock);
  return RunLog().File ? RunLog().Path : std::u16string();
}

void LogLine(std::u16string_view text) noexcept {
  try {
    TRunLog& log = RunLog();
    std::lock_guard<std::mutex> guard(log.Lock);
    if (!log.File) return;
    std::string line = TimeStamp() + uxl::text::ToUtf8(text) + "\r\n";
    DWORD written = 0;
    // Unbuffered here: the line is the system's as soon as WriteFile returns.
    ::WriteFile(log.File.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  } catch (...) {
    // A log that cannot be written must not stop the run.
  }
}

}  // namespace installer
