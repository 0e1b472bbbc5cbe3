// The colour scheme follows the user's app setting; the change message is
// recognised.

#include "uxl/ui/color_scheme.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

using namespace uxl;

namespace {

// The user's light or dark setting for apps is read from this key.
constexpr char16_t Personalize[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

TEST(ColorScheme, FollowsAppsUseLightTheme) {
  const win::UniqueKey key = RegistryOpenKeyWrite(HKEY_CURRENT_USER, Personalize, true);
  ASSERT_TRUE(key);
  // The test changes the real user setting, so the value and whether it existed are saved first
  // and put back at the end.
  const bool existed = RegistryValueExists(key.get(), u"AppsUseLightTheme");
  const uint32_t saved = RegistryReadInteger(key.get(), u"AppsUseLightTheme", 1);

  RegistryDeleteValue(key.get(), u"AppsUseLightTheme");
  // An absent value counts as light.
  EXPECT_EQ(CurrentColorScheme(), TColorScheme::Light) << "absent";
  RegistryWriteInteger(key.get(), u"AppsUseLightTheme", 0);
  EXPECT_EQ(CurrentColorScheme(), TColorScheme::Dark);
  RegistryWriteInteger(key.get(), u"AppsUseLightTheme", 1);
  EXPECT_EQ(CurrentColorScheme(), TColorScheme::Light);

  if (existed)
    RegistryWriteInteger(key.get(), u"AppsUseLightTheme", saved);
  else
    RegistryDeleteValue(key.get(), u"AppsUseLightTheme");
}

TEST(ColorScheme, RecognisesTheChangeMessage) {
  struct {
    UINT Message;
    WPARAM WParam;
    const wchar_t* Area;
    bool Change;
  } const cases[] = {
      {WM_SETTINGCHANGE, 0, L"ImmersiveColorSet", true},
      {WM_SETTINGCHANGE, 0, L"Environment", false},
      {WM_SETTINGCHANGE, 0, nullptr, false},
      {WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, nullptr, true},
      {WM_SYSCOLORCHANGE, 0, nullptr, true},
      {WM_PAINT, 0, L"ImmersiveColorSet", false},
  };
  // The area string goes in as a pointer in LPARAM, and nullptr stands for a message without an
  // area.
  for (const auto& c : cases)
    EXPECT_EQ(IsColorSchemeChange(c.Message, c.WParam, reinterpret_cast<LPARAM>(c.Area)), c.Change)
        << c.Message << (c.Area ? " with an area" : "");
}

TEST(ColorScheme, DarkPaletteHasLightTextOnADarkBackground) {
  const auto luminance = [](COLORREF c) {
    // The weights 299, 587 and 114 per thousand give a brightness from 0 to 255.
    return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
  };
  const TUXLPalette dark = TUXLPalette::For(TColorScheme::Dark);
  const TUXLPalette light = TUXLPalette::For(TColorScheme::Light);
  EXPECT_LT(luminance(dark.Background), 64);
  EXPECT_GT(luminance(dark.Text), 192);
  EXPECT_GT(luminance(light.Background), 192);
  EXPECT_LT(luminance(light.Text), 64);
  // High contrast takes its text colour from the system rather than a fixed one.
  EXPECT_EQ(TUXLPalette::For(TColorScheme::HighContrast).Text, ::GetSysColor(COLOR_WINDOWTEXT));
}

}  // namespace
