#pragma once
// The user's display settings a test runs the program under test with: the
// DPI and the colour scheme, set in the prefix's registry for the test and
// put back as they were when the object ends. For display tests: they run one
// at a time (one display prefix), so a setting never leaks into another test.
//
//   const vesk_test::ui::ScopedDpi dpi(144);         // before starting the program
//   const vesk_test::ui::ScopedColorScheme dark(true);

#include "uxl/sys/win32/win.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk_test::ui {

// One REG_DWORD of HKEY_CURRENT_USER set for the object's lifetime: removed
// again when it was absent before, else its old value written back.
class ScopedUserDword {
 public:
  ScopedUserDword(std::u16string path, std::u16string name, uint32_t value);
  ScopedUserDword(const ScopedUserDword&) = delete;
  ScopedUserDword& operator=(const ScopedUserDword&) = delete;
  ~ScopedUserDword();

 private:
  std::u16string Path_;
  std::u16string Name_;
  std::optional<uint32_t> Old_;
};

// The display's DPI (96, 120, 144, 192) for programs started while the object
// lives: Wine reads it when a process starts, so the running ones keep theirs.
class ScopedDpi {
 public:
  explicit ScopedDpi(uint32_t dpi);

 private:
  ScopedUserDword Value_;
};

// Apps in the dark (or light) colour scheme, as the user's setting says it;
// every top-level window is told at once (WM_SETTINGCHANGE
// "ImmersiveColorSet"), as Windows tells them, and again when it ends.
class ScopedColorScheme {
 public:
  explicit ScopedColorScheme(bool dark);
  ScopedColorScheme(const ScopedColorScheme&) = delete;
  ScopedColorScheme& operator=(const ScopedColorScheme&) = delete;
  ~ScopedColorScheme();

 private:
  std::optional<ScopedUserDword> Value_;
};

// Tells every top-level window that the colour scheme changed.
void BroadcastColorSchemeChange();

// What this process was started with: the DPI of the screen and whether the
// user's setting asks apps for the dark scheme (absent means light).
uint32_t SystemDpi();
bool AppsUseDarkScheme();

// The full name of the font that draws `face` ("Noto Sans Regular"): under a
// replacement GetTextFace and even the outline's family name repeat the name
// asked for.
std::u16string RealFontFace(std::u16string_view face);

}  // namespace vesk_test::ui
