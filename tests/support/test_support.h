#pragma once
// Helpers shared by the tests: fixture files and scratch folders.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// In a test that needs windows: skips without a display, except in the
// display runs (VESK_WINE_DISPLAY set), where a missing display is a failure.
#define VESK_NEEDS_DISPLAY()                                                 \
  do {                                                                       \
    if (!::vesk_test::CanShowWindows()) {                                    \
      if (::vesk_test::DisplayRun()) {                                       \
        FAIL() << "the display run has no display";                          \
      } else {                                                               \
        GTEST_SKIP() << "needs a display (runs again in the display tests)"; \
      }                                                                      \
    }                                                                        \
  } while (0)

namespace vesk_test {

// True in the display runs of the tests.
bool DisplayRun();
// Whether top-level windows can be shown: without a display Wine refuses them,
// and message boxes return at once without showing anything.
bool CanShowWindows();

// tests/data/<name> as a path for the running build (Z:\... under Wine).
std::u16string DataPath(std::u16string_view name);
// Reads or writes a whole file through the seam.
std::vector<unsigned char> ReadFileBytes(std::u16string_view path);
void WriteFileBytes(std::u16string_view path, std::string_view bytes);
// Makes the file look last written Age ago, for tests that order files by age.
void SetAge(std::u16string_view path, std::chrono::hours age);

// A fresh empty scratch folder, removed with everything in it on destruction.
// Path() ends with the platform's delimiter.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::u16string& Path() const noexcept { return Path_; }
  std::u16string operator/(std::u16string_view name) const { return Path_ + std::u16string(name); }

 private:
  std::u16string Path_;
};

}  // namespace vesk_test
