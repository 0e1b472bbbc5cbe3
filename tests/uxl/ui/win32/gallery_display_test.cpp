// The toolkit's controls as a person uses them: the gallery program
// (vesk_gallery.exe) started light and dark at 96 and 144 DPI, looked at
// through screenshots, read by another process as a screen reader would and
// driven by real keyboard input. Needs a display (runs under Xvfb as
// uxl_ui_display_tests).

#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/system_settings.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_helper_run.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/text/utf.h"
#include "uxl/ui/color_scheme.h"
#include "uxl/ui/scaling.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <oleacc.h>

#include <cstdlib>
#include <map>
#include <string>

using namespace uxl;
namespace ui = vesk_test::ui;
using namespace std::chrono_literals;

namespace {

// The gallery program as a person starts it (in the DPI and scheme the test
// set), closed again at the end.
class TGalleryProgram {
 public:
  TGalleryProgram() {
    std::u16string commandLine = u"\"";
    commandLine += ui::BuiltProgram("vesk_gallery.exe");
    commandLine += u'"';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, win::W(commandLine), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info))
      return;
    Process_.reset(info.hProcess);
    const win::UniqueKernelHandle thread(info.hThread);
    Window = ui::WaitForWindow(info.dwProcessId, u"TGalleryForm", 20s);
  }
  TGalleryProgram(const TGalleryProgram&) = delete;
  TGalleryProgram& operator=(const TGalleryProgram&) = delete;
  ~TGalleryProgram() {
    if (Window) ::PostMessageW(Window, WM_CLOSE, 0, 0);
    if (Process_ && ::WaitForSingleObject(Process_.get(), 10000) != WAIT_OBJECT_0)
      ::TerminateProcess(Process_.get(), 1);
  }

  HWND Control(int id) const { return ::GetDlgItem(Window, id); }
  // Waits for the program to end by itself; its exit code, or -1 when it did not.
  int64_t WaitForExit() const {
    DWORD code = 0;
    if (!Process_ || ::WaitForSingleObject(Process_.get(), 10000) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(Process_.get(), &code))
      return -1;
    return code;
  }
  // The control's rectangle in the form's client area.
  RECT Place(int id) const {
    RECT r{};
    ::GetWindowRect(Control(id), &r);
    ::MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  HWND Window = nullptr;

 private:
  win::UniqueProcess Process_;
};

// The gallery's controls by id, with the captions a person reads.
struct TGalleryControl {
  int Id;
  const char16_t* Caption;  // null: no caption of its own
  bool HasText;             // shows its caption as text on the form's background
};
constexpr TGalleryControl kGalleryControls[] = {
    {100, u"Destination folder:", true},
    {101, u"Destination folder:", false},  // an edit is named by the label before it
    {102, u"Browse...", false},
    {103, u"Remember the folder", true},
    {104, u"Normal", true},
    {105, u"Portable", true},
    {106, nullptr, false},  // combo box
    {107, nullptr, false},  // progress bar
    {110, u"Read more on our site.", false},
    {111, nullptr, false},  // rich viewer
    {112, u"Vesk home page", false},
    {113, u"The folder is not empty.", false},
    {114, u"Vesk", false},
    {IDOK, u"OK", false},
    {IDCANCEL, u"Cancel", false},
};

int Luminance(COLORREF c) {
  return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
}

// How much of the picture is `background`, and how many pixels are ink of
// the other brightness (light on dark, dark on light).
struct TInk {
  double BackgroundShare = 0;
  int Ink = 0;
};
TInk MeasureInk(const ui::TScreenshot& shot, COLORREF background) {
  const bool dark = Luminance(background) < 128;
  int matching = 0;
  TInk ink;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) {
      const COLORREF c = shot.At(x, y);
      matching += c == background;
      ink.Ink += dark ? Luminance(c) > 170 : Luminance(c) < 90;
    }
  const int area = shot.Width * shot.Height;
  ink.BackgroundShare = area > 0 ? double(matching) / area : 0;
  return ink;
}

int CountColor(const ui::TScreenshot& shot, COLORREF color, int tolerance = 0) {
  int count = 0;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) {
      const COLORREF c = shot.At(x, y);
      count += std::abs(GetRValue(c) - GetRValue(color)) <= tolerance &&
               std::abs(GetGValue(c) - GetGValue(color)) <= tolerance &&
               std::abs(GetBValue(c) - GetBValue(color)) <= tolerance;
    }
  return count;
}

// The caption part of a control: right of a check box's or radio's glyph.
ui::TScreenshot CaptionPart(const ui::TScreenshot& shot, int dpi) {
  const int glyph = TScaleFactor::ForDpi(dpi).Apply(18);
  return shot.Crop({glyph, 0, shot.Width, shot.Height});
}

// The licence's text in the rich viewer (on the field colour), left of its scroll bar.
ui::TScreenshot LicenceText(const TGalleryProgram& gallery) {
  const ui::TScreenshot viewer = ui::CaptureClient(gallery.Control(111));
  return viewer.Crop({4, 4, viewer.Width * 2 / 3, viewer.Height - 4});
}

// Waits until the gallery shows `scheme`'s background and then checks that
// every captioned control shows its text in the scheme's colours.
void ExpectSchemeColors(const TGalleryProgram& gallery, TColorScheme scheme, int dpi) {
  const TUXLPalette palette = TUXLPalette::For(scheme);
  ASSERT_TRUE(ui::WaitUntil(
      [&] {
        // The form and every control painted: their corners in the background,
        // the licence's text drawn.
        const ui::TScreenshot form = ui::CaptureClient(gallery.Window);
        for (const int id : {103, 112, 113}) {
          const ui::TScreenshot control = ui::CaptureClient(gallery.Control(id));
          if (control.At(control.Width - 2, control.Height - 2) != palette.Background) return false;
        }
        return form.At(2, 2) == palette.Background &&
               MeasureInk(LicenceText(gallery), palette.Field).Ink > 15;
      },
      10s))
      << "the gallery does not show the " << (scheme == TColorScheme::Dark ? "dark" : "light")
      << " background";
  for (const TGalleryControl& control : kGalleryControls) {
    if (!control.HasText) continue;
    const ui::TScreenshot shot = CaptionPart(ui::CaptureClient(gallery.Control(control.Id)), dpi);
    const TInk ink = MeasureInk(shot, palette.Background);
    const std::string name(control.Caption,
                           control.Caption + std::char_traits<char16_t>::length(control.Caption));
    EXPECT_GT(ink.BackgroundShare, 0.5) << name << ": not on the palette's background";
    EXPECT_GT(ink.Ink, 15) << name << ": no text in the palette's text colour";
  }
  const ui::TScreenshot edit = ui::CaptureClient(gallery.Control(101));
  EXPECT_GT(CountColor(edit, palette.Field), edit.Width * edit.Height / 3) << "edit field";
  EXPECT_GT(MeasureInk(edit, palette.Field).Ink, 15) << "edit text";
  // The painted labels: the link in the link colour, the warning in the warning colour.
  EXPECT_GT(CountColor(ui::CaptureClient(gallery.Control(112)), palette.Link, 24), 15) << "link label";
  EXPECT_GT(CountColor(ui::CaptureClient(gallery.Control(113)), palette.Warning, 24), 15)
      << "validation label";
  if (scheme == TColorScheme::Dark) {
    // Push buttons are drawn by the toolkit in the dark: the palette's face, light text.
    const ui::TScreenshot browse = ui::CaptureClient(gallery.Control(102));
    EXPECT_GT(CountColor(browse, palette.Control), browse.Width * browse.Height / 3) << "dark button face";
    EXPECT_GT(MeasureInk(browse, palette.Control).Ink, 15) << "dark button text";
  }
}

std::u16string RoleText(long role) {
  wchar_t text[128] = {};
  const UINT n = ::GetRoleTextW(static_cast<DWORD>(role), text, 128);
  return std::u16string(reinterpret_cast<const char16_t*>(text), n);
}

// The name in a line the helper prints for an accessible object: after
// " state=0x...", before the action and the value.
std::string AccessibleName(const std::string& line) {
  const size_t state = line.find(" state=");
  const size_t start = state == std::string::npos ? state : line.find(' ', state + 1);
  if (start == std::string::npos) return {};
  std::string name(line, start + 1);
  for (const char* after : {" action=", " value="})
    if (const size_t at = name.find(after); at != std::string::npos) name.resize(at);
  return name;
}

VESK_DISPLAY_TEST(GalleryProgram, LightAndDarkAt96And144Dpi) {
  std::map<int, RECT> at96;
  for (const int dpi : {96, 144})
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::to_string(dpi) + " DPI, " + (dark ? "dark" : "light"));
      const ui::ScopedDpi scopedDpi(static_cast<uint32_t>(dpi));
      const ui::ScopedColorScheme scheme(dark);
      const TGalleryProgram gallery;
      ASSERT_TRUE(gallery.Window) << "the gallery did not start";
      ASSERT_TRUE(ui::BringToFront(gallery.Window));
      ExpectSchemeColors(gallery, dark ? TColorScheme::Dark : TColorScheme::Light, dpi);
      const std::u16string name = u"gallery-" + std::u16string(dark ? u"dark" : u"light") + u"-" +
                                  (dpi == 96 ? u"96" : u"144") + u".png";
      ui::SavePng(ui::CaptureWindow(gallery.Window), vesk_test::ResultPath(name));

      // Every control where the layout puts it, scaled by 1.5 at 144 DPI.
      for (const TGalleryControl& control : kGalleryControls) {
        const RECT place = gallery.Place(control.Id);
        if (dpi == 96) {
          at96[control.Id] = place;
          continue;
        }
        const RECT expected = TScaleFactor{3, 2}.Apply(at96[control.Id]);
        if (control.Id == 106) {
          // A combo box sets its own height from its font: only its width is the layout's.
          EXPECT_EQ(place.left, expected.left) << control.Id;
          EXPECT_EQ(place.right, expected.right) << control.Id;
          continue;
        }
        EXPECT_TRUE(::EqualRect(&place, &expected)) << control.Id << ": " << place.left << "," << place.top
                                                    << "," << place.right << "," << place.bottom;
      }
    }
}

VESK_DISPLAY_TEST(GalleryProgram, ScreenReadersReadEveryCaption) {
  const ui::ScopedColorScheme light(false);
  const TGalleryProgram gallery;
  ASSERT_TRUE(gallery.Window);
  std::map<int, std::string> roles;  // the first line the helper printed, by control id
  for (const TGalleryControl& control : kGalleryControls) {
    if (!control.Caption) continue;
    const auto outside =
        ui::RunHelper(ui::BuiltHelper(),
                      u"accessible " + uxl::text::FromUtf8(ui::FormatHandle(gallery.Control(control.Id))));
    ASSERT_EQ(outside.ExitCode, 0) << control.Id;
    ASSERT_FALSE(outside.Lines.empty());
    const std::u16string caption(control.Caption);
    EXPECT_EQ(AccessibleName(outside.Lines[0]), std::string(caption.begin(), caption.end()))
        << outside.Lines[0];
    roles[control.Id] = outside.Lines[0];
  }
  // The controls the toolkit paints tell their role and state themselves.
  struct Painted {
    int Id;
    long Role;
    long State;
  };
  for (const Painted& painted : {Painted{110, ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY},
                                 Painted{112, ROLE_SYSTEM_LINK, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED},
                                 Painted{113, ROLE_SYSTEM_ALERT, STATE_SYSTEM_READONLY},
                                 Painted{114, ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_READONLY}}) {
    const std::string& line = roles[painted.Id];
    EXPECT_EQ(line.rfind("accessible 0 " + ui::EscapeValue(RoleText(painted.Role)) + " state=", 0), 0u)
        << line;
    const size_t state = line.find(" state=0x");
    ASSERT_NE(state, std::string::npos) << line;
    const long bits = std::stol(line.substr(state + 9), nullptr, 16);
    EXPECT_EQ(bits & painted.State, painted.State) << line;
  }
  EXPECT_NE(roles[112].find(" action="), std::string::npos) << "the link has no default action";
}

VESK_DISPLAY_TEST(GalleryProgram, ALiveSchemeSwitchRepaintsIt) {
  const ui::ScopedColorScheme light(false);
  const TGalleryProgram gallery;
  ASSERT_TRUE(gallery.Window);
  ASSERT_TRUE(ui::BringToFront(gallery.Window));
  const int dpi = static_cast<int>(ui::SystemDpi());
  ExpectSchemeColors(gallery, TColorScheme::Light, dpi);
  {
    const ui::ScopedColorScheme dark(true);
    ExpectSchemeColors(gallery, TColorScheme::Dark, dpi);
    ui::SavePng(ui::CaptureWindow(gallery.Window), vesk_test::ResultPath(u"gallery-switched-dark.png"));
  }
  ExpectSchemeColors(gallery, TColorScheme::Light, dpi);
}

VESK_DISPLAY_TEST(GalleryProgram, KeyboardOnly) {
  // In the dark, where the toolkit draws the buttons and their focus itself.
  const ui::ScopedColorScheme dark(true);
  {
    const TGalleryProgram gallery;
    ASSERT_TRUE(gallery.Window);
    ASSERT_TRUE(ui::BringToFront(gallery.Window));
    const auto focused = [&](int id) {
      return ui::WaitUntil([&] { return ui::ReadControl(gallery.Control(id)).Focused; }, 5s);
    };
    ASSERT_TRUE(focused(101)) << "the folder's edit has the focus first";
    // Tab follows the order of the form: the edit, Browse, the check box.
    ui::PressKeys(u"Tab");
    EXPECT_TRUE(focused(102)) << "Tab to Browse";
    ui::PressKeys(u"Tab");
    ASSERT_TRUE(focused(103)) << "Tab to the check box";
    ui::SavePng(ui::CaptureWindow(gallery.Window), vesk_test::ResultPath(u"gallery-keyboard-dark.png"));
    // Space toggles the check box (checked at the start).
    ui::PressKeys(u"Space");
    EXPECT_TRUE(ui::WaitUntil([&] { return !ui::ReadControl(gallery.Control(103)).Checked; }, 5s)) << "Space";
    // A mnemonic selects its radio button.
    ui::PressKeys(u"Alt+P");
    EXPECT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(gallery.Control(105)).Checked; }, 5s)) << "Alt+P";
    EXPECT_TRUE(focused(105));
    // Enter presses the default button, OK, which closes the gallery.
    ui::PressKeys(u"Enter");
    EXPECT_EQ(gallery.WaitForExit(), IDOK) << "Enter";
  }
  const TGalleryProgram gallery;
  ASSERT_TRUE(gallery.Window);
  ASSERT_TRUE(ui::BringToFront(gallery.Window));
  ui::PressKeys(u"Escape");
  EXPECT_EQ(gallery.WaitForExit(), IDCANCEL) << "Esc presses Cancel";
}

}  // namespace
