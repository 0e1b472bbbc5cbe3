// How the tests' UI automation names buttons and writes what it found: the
// end-to-end tests and scripts depend on both.

#include "tests/support/win32/ui_automation.h"

#include <gtest/gtest.h>

namespace ui = vesk_test::ui;

namespace {

// Builds a visible, enabled control of class Button with the given id and caption.
ui::TControlInfo Button(int id, const char16_t* text) {
  ui::TControlInfo b;
  b.Id = id;
  b.ClassName = u"Button";
  b.Text = text;
  b.Visible = b.Enabled = true;
  return b;
}

// A name matches a caption regardless of case and of mnemonic ampersands, and "&&" stands for one
// literal "&". "#n" selects by id only when all of n is digits that name an existing id. Partial
// names, a lone "#", trailing letters, an id too large for int and an empty name all find nothing.
TEST(UiAutomation, FindsButtonsByCaptionOrId) {
  ui::TDialogInfo dialog;
  dialog.Buttons = {Button(3, u"&Abort"), Button(4, u"&Retry"), Button(5, u"&Ignore"),
                    Button(9, u"Save && Exit")};
  const struct {
    const char16_t* Name;
    int Id;  // 0: no button
  } cases[] = {
      {u"Ignore", 5},      {u"&Ignore", 5},      {u"iGNORE", 5},       {u"#4", 4},
      {u"Save & Exit", 9}, {u"Save && Exit", 9}, {u"Ign", 0},          {u"#6", 0},
      {u"#", 0},           {u"#4x", 0},          {u"#99999999999", 0}, {u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name, c.Name + std::char_traits<char16_t>::length(c.Name)));
    const ui::TControlInfo* found = ui::FindButton(dialog, c.Name);
    EXPECT_EQ(found ? found->Id : 0, c.Id);
  }
}

// Each value goes on one line as a key and a value. In the text, CR and LF are written as escapes,
// backslashes are doubled and é comes out as UTF-8. A button line gives its id, its flags joined
// by commas or "-" for none, and then its caption.
TEST(UiAutomation, FormatsOneValuePerLine) {
  ui::TDialogInfo dialog;
  dialog.Handle = reinterpret_cast<HWND>(0x1a2b);
  dialog.ClassName = u"#32770";
  dialog.Caption = u"Setup";
  dialog.Text = u"Line one\r\nC:\\Program Files\\Vesk\\ \u00E9";
  dialog.Buttons = {Button(1, u"OK"), Button(2, u"Cancel")};
  dialog.Buttons[1].IsDefault = true;
  dialog.Buttons[1].Enabled = false;
  EXPECT_EQ(ui::FormatDialog(dialog),
            "window 0x1a2b\n"
            "class #32770\n"
            "caption Setup\n"
            "text Line one\\r\\nC:\\\\Program Files\\\\Vesk\\\\ \xC3\xA9\n"
            "button 1 - OK\n"
            "button 2 default,disabled Cancel\n");
}

}  // namespace
