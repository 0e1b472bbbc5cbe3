#pragma once
// Runs vesk_ui_helper.exe, the driver from outside, and collects what it
// prints: for tests that look at their windows the way another process does.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk_test::ui {

struct THelperRun {
  int64_t ExitCode = -1;  // -1: did not start or did not end within a minute
  std::vector<std::string> Lines;
  // The value of the first line that starts with `key` and a space.
  std::string Value(std::string_view key) const;
  // The values of every such line.
  std::vector<std::string> All(std::string_view key) const;
};

// Runs the helper at `exe` with `parameters` and waits for it.
THelperRun RunHelper(const std::u16string& exe, const std::u16string& parameters);
// A program built next to the test programs (VESK_BUILD_DIR/tests), and the helper there.
std::u16string BuiltProgram(std::string_view name);
std::u16string BuiltHelper();

}  // namespace vesk_test::ui
