// The test prefixes look like Windows, and a test sets the DPI and the colour
// scheme for the programs it starts, then puts them back.

#include "tests/support/win32/system_settings.h"
#include "tests/support/display_test.h"
#include "tests/support/win32/ui_helper_run.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace ui = vesk_test::ui;

namespace {

// What a program started now is given.
ui::THelperRun Settings() {
  return ui::RunHelper(ui::BuiltHelper(), u"settings");
}

TEST(TestPrefix, DrawsTheWindowsUiFacesWithAnInstalledUiFont) {
  const std::u16string noto = ui::RealFontFace(u"Noto Sans");
  ASSERT_NE(noto, ui::RealFontFace(u"DejaVu Sans"));  // Wine's fallback for unknown faces
  for (const char16_t* face : {u"Segoe UI", u"Tahoma", u"MS Shell Dlg"}) {
    SCOPED_TRACE(uxl::text::ToUtf8(face));
    EXPECT_EQ(ui::RealFontFace(face), noto);
  }
}

// In the display prefix, whose tests run one at a time: a program of another
// test started meanwhile would get the DPI of this one.
VESK_DISPLAY_TEST(TestPrefix, ProgramsStartedInAScopeGetItsDpiAndColourScheme) {
  const std::string dpiBefore = Settings().Value("dpi");
  ASSERT_FALSE(dpiBefore.empty());
  for (const uint32_t dpi : {120u, 144u, 192u}) {
    const ui::ScopedDpi scoped(dpi);
    EXPECT_EQ(Settings().Value("dpi"), std::to_string(dpi));
  }
  EXPECT_EQ(Settings().Value("dpi"), dpiBefore);

  EXPECT_EQ(Settings().Value("scheme"), "light");
  {
    const ui::ScopedColorScheme dark(true);
    EXPECT_EQ(Settings().Value("scheme"), "dark");
  }
  EXPECT_EQ(Settings().Value("scheme"), "light");
}

int SchemeChanges = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_SETTINGCHANGE && lParam &&
      std::wstring(reinterpret_cast<const wchar_t*>(lParam)) == L"ImmersiveColorSet")
    ++SchemeChanges;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

VESK_DISPLAY_TEST(TestPrefix, TheColourSchemeSwitchIsAnnouncedToTheWindows) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VeskSchemeListener";
  ASSERT_TRUE(::RegisterClassExW(&wc));
  {
    const uxl::win::UniqueWindow window(::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0,
                                                          100, 100, nullptr, nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(window);
    SchemeChanges = 0;
    {
      const ui::ScopedColorScheme dark(true);
      EXPECT_EQ(SchemeChanges, 1);
      EXPECT_TRUE(ui::AppsUseDarkScheme());
    }
    EXPECT_EQ(SchemeChanges, 2);
    EXPECT_FALSE(ui::AppsUseDarkScheme());
  }
  ::UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

}  // namespace
