/*
 * Helpers shared by the tests. They tell whether this is the display run and whether a window can
 * actually be created, locate test data under Wine's Z: drive, read and write whole files, and
 * backdate a file's modification time. ScratchDir makes a fresh temporary folder per object, named
 * from the process id and a process-wide counter, and deletes it with all its contents when the
 * object goes.
 */
#include "tests/support/test_support.h"

#include "uxl/sys/file.h"
#include "uxl/text/utf.h"

#ifdef _WIN32
#include "uxl/sys/win32/handles.h"

#include <process.h>
// Used only to keep scratch folder names apart between test processes.
static unsigned long ProcessId() {
  return static_cast<unsigned long>(::_getpid());
}
#else
#include <unistd.h>
static unsigned long ProcessId() {
  return static_cast<unsigned long>(::getpid());
}
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vesk_test {

namespace fs = std::filesystem;

static std::u16string FromPath(const fs::path& p) {
#ifdef _WIN32
  // On Windows the native path is a wide string of 16-bit units, so it is reread as char16_t.
  return std::u16string(reinterpret_cast<const char16_t*>(p.native().c_str()));
#else
  return uxl::text::FromUtf8(p.native());
#endif
}

static fs::path ToPath(std::u16string_view s) {
#ifdef _WIN32
  return fs::path(std::wstring(reinterpret_cast<const wchar_t*>(s.data()), s.size()));
#else
  return fs::path(uxl::text::ToUtf8(s));
#endif
}

bool DisplayRun() {
  const char* value = std::getenv("VESK_WINE_DISPLAY");
  // Only the exact value "1" selects the display run; "true" or "01" do not.
  return value && std::string(value) == "1";
}

bool CanShowWindows() {
#ifdef _WIN32
  // Creating a plain STATIC window is the test; the probe is kept only for this check.
  const uxl::win::UniqueWindow probe(
      ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  return static_cast<bool>(probe);
#else
  return false;
#endif
}

std::u16string DataPath(std::u16string_view name) {
  const char* env = std::getenv("VESK_TEST_DATA");
  // Without the variable, a relative "tests/data" is used.
  std::string dir = env ? env : "tests/data";
#ifdef _WIN32
  // A Linux path seen through Wine's Z: drive.
  if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;
  for (auto& c : dir)
    if (c == '/') c = '\\';
  // For example, VESK_TEST_DATA=/src/tests/data and name "a.bin" give "Z:\src\tests\data\a.bin".
  return uxl::text::FromUtf8(dir) + u"\\" + std::u16string(name);
#else
  return uxl::text::FromUtf8(dir) + u"/" + std::u16string(name);
#endif
}

std::vector<unsigned char> ReadFileBytes(std::u16string_view path) {
  uxl::sys::File f;
  if (!f.Open(path, uxl::sys::FileAccess::Read, uxl::sys::FileDisposition::OpenExisting,
              uxl::sys::shRead | uxl::sys::shWrite))
    throw std::runtime_error("cannot open " + uxl::text::ToUtf8(path));
  // The buffer is sized from the file size, then cut to what Read returned. An empty file skips
  // Read entirely.
  std::vector<unsigned char> bytes(static_cast<size_t>(f.Size()));
  if (!bytes.empty()) bytes.resize(f.Read(bytes.data(), bytes.size()));
  return bytes;
}

void WriteFileBytes(std::u16string_view path, std::string_view bytes) {
  uxl::sys::File f;
  if (!f.Open(path, uxl::sys::FileAccess::Write, uxl::sys::FileDisposition::CreateAlways, uxl::sys::shRead))
    throw std::runtime_error("cannot create " + uxl::text::ToUtf8(path));
  f.Write(bytes.data(), bytes.size());
}

void SetAge(std::u16string_view path, std::chrono::hours age) {
  // The file's modification time becomes now minus age, so an age of 48h looks two days old.
  fs::last_write_time(ToPath(path), fs::file_time_type::clock::now() - age);
}

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    // Names look like vesk-test-1234-0, vesk-test-1234-1, and so on. If a name already exists,
    // create_directory returns false without an error and the next number is tried.
    const fs::path p = base / ("vesk-test-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      Path_ = FromPath(p);
#ifdef _WIN32
      // The trailing separator lets callers append a file name directly.
      Path_ += u'\\';
#else
      Path_ += u'/';
#endif
      return;
    }
    if (ec) throw std::runtime_error("cannot create scratch folder: " + ec.message());
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing if removal fails.
  fs::remove_all(ToPath(Path_), ec);
}

}  // namespace vesk_test
