// What a message box shows for its flags: buttons, icon, caption, default button.

#include "uxl/ui/message_dialogs.h"

#include <gtest/gtest.h>

using namespace uxl;

namespace {

struct LayoutCase {
  UINT Flags;
  const char16_t* Caption;
  std::vector<int> Results;
  TMessageIcon Icon;
  const char16_t* ShownCaption;
  int DefaultButton;
};

TEST(MessageTaskDialogLayout, FollowsTheFlagTables) {
  const LayoutCase cases[] = {
      // The close query: OK/Cancel, question shown as information, Cancel default.
      {0x121, u"", {IDOK, IDCANCEL}, TMessageIcon::Information, u"Confirm", 1},
      {0x10, u"", {IDOK}, TMessageIcon::Error, u"Error", 0},
      // The warning test comes before the error test although 0x30 contains 0x10.
      {0x30, u"Setup", {IDOK}, TMessageIcon::Warning, u"Setup", 0},
      {0x40, u"", {IDOK}, TMessageIcon::Information, u"Information", 0},
      {0x0, u"", {IDOK}, TMessageIcon::None, u"", 0},
      {2, u"", {IDABORT, IDRETRY, IDIGNORE}, TMessageIcon::None, u"", 0},
      {3, u"", {IDYES, IDNO, IDCANCEL}, TMessageIcon::None, u"", 0},
      {4, u"", {IDYES, IDNO}, TMessageIcon::None, u"", 0},
      {5, u"", {IDRETRY, IDCANCEL}, TMessageIcon::None, u"", 0},
      {1, u"", {IDOK, IDCANCEL}, TMessageIcon::None, u"", 0},
      // Default-button patterns: 0x200 with three buttons picks the third...
      {0x202, u"", {IDABORT, IDRETRY, IDIGNORE}, TMessageIcon::None, u"", 2},
      {0x102, u"", {IDABORT, IDRETRY, IDIGNORE}, TMessageIcon::None, u"", 1},
      // ...a pattern beyond the buttons falls back to a lower one sharing a bit.
      {0x304, u"", {IDYES, IDNO}, TMessageIcon::None, u"", 1},
      {0x200 | 4, u"", {IDYES, IDNO}, TMessageIcon::None, u"", 0},
      {0x100, u"", {IDOK}, TMessageIcon::None, u"", 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.Flags);
    const TMessageTaskDialogLayout layout = MessageTaskDialogLayout(c.Caption, c.Flags);
    std::vector<int> results;
    for (const auto& b : layout.Buttons) results.push_back(b.Result);
    EXPECT_EQ(results, c.Results);
    EXPECT_EQ(layout.Icon, c.Icon);
    EXPECT_EQ(layout.Caption, c.ShownCaption);
    EXPECT_EQ(layout.DefaultButton, c.DefaultButton);
  }
}

TEST(MessageTaskDialogLayout, ButtonCaptionsAreReplaceable) {
  EXPECT_EQ(MsgDlgButtonCaption(mbcIgnore), u"&Ignore");
  const std::u16string saved = MsgDlgButtonCaption(mbcOK);
  MsgDlgButtonCaption(mbcOK) = u"\u041E\u041A";
  EXPECT_EQ(MsgDlgButtonCaption(mbcOK), u"\u041E\u041A");
  MsgDlgButtonCaption(mbcOK) = saved;
}

}  // namespace
