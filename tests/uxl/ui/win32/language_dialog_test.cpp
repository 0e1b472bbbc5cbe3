// The toolkit's language window: its layout at every scale and the icons of
// its flags as values; shown, the list as a person uses it with the keyboard
// and again after a change of DPI (display tests, under Xvfb).

#include "uxl/ui/language_dialog.h"

#include "tests/support/display_test.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_input.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/text/memory_stream.h"
#include "uxl/ui/icon_file.h"
#include "uxl/ui/toolkit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using namespace uxl;
namespace ui = vesk_test::ui;
using namespace std::chrono_literals;

namespace {

// Compares the rectangles edge by edge, so a test can check a layout rectangle against a table
// entry.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(LanguageDialogLayout, ScalesEveryLengthWithTheWindow) {
  struct {
    int Dpi;
    SIZE Client;
    RECT Ok;
    RECT Cancel;
    int IconSize;
  } const cases[] = {
      {96, {220, 75}, {32, 42, 108, 67}, {112, 42, 188, 67}, 16},
      {120, {275, 94}, {40, 53, 135, 84}, {140, 53, 235, 84}, 20},
      {144, {330, 113}, {48, 63, 162, 101}, {168, 63, 282, 101}, 24},
      {192, {440, 150}, {64, 84, 216, 134}, {224, 84, 376, 134}, 32},
  };
  for (const auto& c : cases) {
    const TLanguageDialogLayout layout = LanguageDialogLayout(TScaleFactor::ForDpi(c.Dpi));
    EXPECT_EQ(layout.Client.cx, c.Client.cx) << c.Dpi;
    EXPECT_EQ(layout.Client.cy, c.Client.cy) << c.Dpi;
    EXPECT_TRUE(SameRect(layout.Ok, c.Ok)) << c.Dpi;
    EXPECT_TRUE(SameRect(layout.Cancel, c.Cancel)) << c.Dpi;
    EXPECT_EQ(layout.IconSize, c.IconSize) << c.Dpi;
    // The list keeps its margins of 8 at the top and on both sides.
    const int margin = TScaleFactor::ForDpi(c.Dpi).Apply(8);
    EXPECT_EQ(layout.Combo.left, margin) << c.Dpi;
    EXPECT_EQ(layout.Combo.top, margin) << c.Dpi;
    EXPECT_EQ(layout.Combo.right, c.Client.cx - margin) << c.Dpi;
  }
}

// Writes value little-endian into size bytes starting at at. The vector must already be long
// enough, because it is indexed, not grown.
void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// An icon file with one 32-bit image per width, each a red square.
std::vector<uint8_t> IconFile(const std::vector<int>& widths) {
  // A 6-byte header, then one 16-byte directory entry per image. The images themselves are
  // appended after the directory in the loop.
  std::vector<uint8_t> file(6 + 16 * widths.size());
  // Header word 2 is the resource type (1 for an icon), and word 4 is the image count.
  Put(file, 2, 1, 2);
  Put(file, 4, static_cast<uint32_t>(widths.size()), 2);
  for (size_t i = 0; i < widths.size(); ++i) {
    const int w = widths[i];
    // Each 1-bit mask row is padded to 32 bits. For w = 16 or w = 32 that is (w + 31) / 32 × 4 = 4
    // bytes.
    const size_t maskRow = static_cast<size_t>((w + 31) / 32 * 4);
    // A 40-byte header, w × w 32-bit pixels, then w mask rows. For w = 16 that is 40 + 1024 + 64 =
    // 1128 bytes.
    std::vector<uint8_t> image(40 + static_cast<size_t>(w * w * 4) + maskRow * static_cast<size_t>(w));
    Put(image, 0, 40, 4);
    Put(image, 4, static_cast<uint32_t>(w), 4);
    // The height counts the colour rows and the mask rows together, as icon images require.
    Put(image, 8, static_cast<uint32_t>(2 * w), 4);  // colour and mask rows
    Put(image, 12, 1, 2);
    Put(image, 14, 32, 2);
    // Little-endian, this writes the bytes 00 00 FF FF: blue 0, green 0, red FF, alpha FF, which
    // is opaque red.
    for (int p = 0; p < w * w; ++p) Put(image, 40 + static_cast<size_t>(p) * 4, 0xFFFF0000u, 4);
    const size_t entry = 6 + 16 * i;
    // A width byte of 0 stands for 256, since 256 does not fit in a byte.
    file[entry] = static_cast<uint8_t>(w == 256 ? 0 : w);
    file[entry + 1] = file[entry];
    Put(file, entry + 4, 1, 2);
    Put(file, entry + 6, 32, 2);
    Put(file, entry + 8, static_cast<uint32_t>(image.size()), 4);
    // The offset is the file size before the insert, so each image follows the previous one
    // directly. For {16, 32} the first image starts at 6 + 2 × 16 = 38.
    Put(file, entry + 12, static_cast<uint32_t>(file.size()), 4);
    file.insert(file.end(), image.begin(), image.end());
  }
  return file;
}

TEST(IconFile, TakesTheImageThatSuitsTheSizeAndRefusesDamagedFiles) {
  const std::vector<uint8_t> two = IconFile({16, 32});
  struct {
    int Size;
    uint8_t Width;  // of the chosen image
  } const picks[] = {{16, 16}, {20, 32}, {32, 32}, {48, 32}, {12, 16}};
  for (const auto& p : picks) {
    size_t offset = 0;
    size_t length = 0;
    ASSERT_TRUE(FindIconImage(two, p.Size, offset, length)) << p.Size;
    // Byte 4 of the chosen image is the low byte of its header's width, which identifies which
    // image was chosen.
    EXPECT_EQ(two[offset + 4], p.Width) << p.Size;
    EXPECT_TRUE(IconFromIconFile(two, p.Size)) << p.Size;
  }

  // An empty file, a header cut to four bytes, and a complete file missing its last byte.
  std::vector<std::vector<uint8_t>> damaged = {
      {}, {0, 0, 1, 0}, std::vector<uint8_t>(two.begin(), two.end() - 1)};
  std::vector<uint8_t> cursor = two;
  // Type 2 marks the file as a cursor rather than an icon.
  cursor[2] = 2;
  damaged.push_back(cursor);
  std::vector<uint8_t> noImages = two;
  noImages[4] = 0;
  damaged.push_back(noImages);
  std::vector<uint8_t> tooMany = two;
  // Claims 200 directory entries, far more than the file's bytes can hold.
  tooMany[4] = 200;
  damaged.push_back(tooMany);
  std::vector<uint8_t> outside = two;
  // Points the first entry's image offset (entry 6, field 12) almost 4 GiB into the file.
  Put(outside, 6 + 12, 0xFFFFFFF0u, 4);
  damaged.push_back(outside);
  for (size_t i = 0; i < damaged.size(); ++i) {
    size_t offset = 0;
    size_t length = 0;
    EXPECT_FALSE(FindIconImage(damaged[i], 16, offset, length)) << "damaged file " << i;
    EXPECT_FALSE(IconFromIconFile(damaged[i], 16)) << "damaged file " << i;
  }
}

// Three languages in the order a setup might hold them: a flag that loads,
// one whose hexadecimal text is damaged, and none.
class TTestLanguageDialog : public TUXLCustomLanguageDialog {
 protected:
  // The ini is cleared before each language so no key carries over from the previous one. adder is
  // then called with the language's position in files, which is what SelectedIndex later reports.
  void EnumLanguages(TUXLIniFile& ini, const TLanguageAdder& adder) override {
    struct {
      const char16_t* Name;
      const char16_t* LangId;
      bool Flag;
    } const files[] = {
        {u"Русский", u"1049", true},
        {u"English", u"1033", false},
        {u"Deutsch", u"1031", false},
    };
    for (int i = 0; i < 3; ++i) {
      ini.Clear();
      ini.WriteString(u"File", u"Name", files[i].Name);
      ini.WriteString(u"File", u"LangId", files[i].LangId);
      if (files[i].Flag) {
        TMemoryStream icon(IconFile({16, 32}));
        ini.WriteStream(u"File", u"Icon", icon);
      } else if (i == 1) {
        // English (i == 1) gets icon text that does not parse. Deutsch gets no Icon key at all.
        ini.WriteString(u"File", u"Icon", u"0000010001GG");
      }
      adder(i);
    }
  }
};

struct TItem {
  std::u16string Text;
  int Image = 0;
};
// Reads each ComboBoxEx item's text, up to 63 characters, and its image index.
std::vector<TItem> Items(HWND combo) {
  std::vector<TItem> items;
  const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE;
    item.iItem = i;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    items.push_back({reinterpret_cast<const char16_t*>(text), item.iImage});
  }
  return items;
}

VESK_DISPLAY_TEST(LanguageDialogShown, ListsFlagsFollowsTheDpiAndTheKeyboardChooses) {
  const TUXLToolkit toolkit(u"Gallery");
  TTestLanguageDialog dialog;
  dialog.Populate();
  // English is the test's interface language.
  ASSERT_EQ(dialog.SelectedIndex(), 1);

  std::vector<TItem> shown;
  RECT client96{};
  RECT client144{};
  RECT ok144{};
  bool pressed = false;
  int listHeight = 0;
  int itemHeight = 0;
  int itemHeight144 = 0;
  // The driver thread works the dialog while ShowModal blocks this thread. Everything it writes is
  // read only after join, which orders those writes before the checks.
  std::thread driver([&] {
    const HWND window = ui::WaitForWindow(::GetCurrentProcessId(), u"TUXLLanguageDialog", 15s);
    if (!window) return;
    shown = Items(dialog.ComboBox());
    // Dropped down, the list shows every language.
    if (ui::BringToFront(window) && ui::PressKeys(u"Alt+Down")) {
      const HWND inner =
          reinterpret_cast<HWND>(::SendMessageW(dialog.ComboBox(), CBEM_GETCOMBOCONTROL, 0, 0));
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      // The list is measured only once the combo box reports itself dropped down.
      if (ui::WaitUntil([&] { return ::SendMessageW(inner, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 5s) &&
          ::GetComboBoxInfo(inner, &info)) {
        RECT list;
        ::GetWindowRect(info.hwndList, &list);
        listHeight = list.bottom - list.top;
        itemHeight = static_cast<int>(::SendMessageW(inner, CB_GETITEMHEIGHT, 0, 0));
      }
      ui::PressKeys(u"Escape");
    }
    ::GetClientRect(window, &client96);
    const int dpi = dialog.Dpi();
    RECT frame;
    ::GetWindowRect(window, &frame);
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi * 3 / 2, dpi * 3 / 2),
                   reinterpret_cast<LPARAM>(&frame));
    ::GetClientRect(window, &client144);
    itemHeight144 = static_cast<int>(
        ::SendMessageW(reinterpret_cast<HWND>(::SendMessageW(dialog.ComboBox(), CBEM_GETCOMBOCONTROL, 0, 0)),
                       CB_GETITEMHEIGHT, 0, 0));
    ::GetWindowRect(dialog.OkButton(), &ok144);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&ok144), 2);
    // Deutsch sorts first: one up from English, and Enter is OK.
    pressed = ui::BringToFront(window) && ui::PressKeys(u"Up Enter");
    // If the keys did not close the dialog, posting IDOK still ends ShowModal, so join cannot
    // hang.
    if (!ui::WaitUntil([&] { return !::IsWindow(window); }, 10s)) ::PostMessageW(window, WM_COMMAND, IDOK, 0);
  });
  const bool chosen = dialog.ShowModal();
  driver.join();
  EXPECT_TRUE(chosen) << "OK did not count as a choice";

  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Text, u"Deutsch");
  EXPECT_EQ(shown[1].Text, u"English");
  EXPECT_EQ(shown[2].Text, u"Русский");
  // Only the Russian file has a flag that loads.
  EXPECT_EQ(shown[0].Image, I_IMAGENONE);
  EXPECT_EQ(shown[1].Image, I_IMAGENONE);
  // The Russian item uses image 0, the first and only flag in the image list.
  EXPECT_EQ(shown[2].Image, 0);
  EXPECT_GT(itemHeight, 0);
  EXPECT_GE(listHeight, 3 * itemHeight) << "the dropped-down list hides languages";

  const TLanguageDialogLayout at96 = LanguageDialogLayout(TScaleFactor::ForDpi(96));
  const TLanguageDialogLayout at144 = LanguageDialogLayout(TScaleFactor::ForDpi(144));
  EXPECT_EQ(client96.right, at96.Client.cx);
  EXPECT_EQ(client96.bottom, at96.Client.cy);
  EXPECT_EQ(client144.right, at144.Client.cx);
  EXPECT_EQ(client144.bottom, at144.Client.cy);
  EXPECT_TRUE(SameRect(ok144, at144.Ok));
  // The items grew with the font and the flags.
  EXPECT_GE(itemHeight144, at144.IconSize) << itemHeight << " at 96 DPI";

  EXPECT_TRUE(pressed);
  // The selected index is the file's position, not the list's.
  EXPECT_EQ(dialog.SelectedIndex(), 2);
}

}  // namespace
