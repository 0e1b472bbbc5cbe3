// Message boxes as the user sees them: shown for real on this thread, found,
// read and answered from a second thread. Display tests (under Xvfb, in
// uxl_ui_display_tests).

#include "tests/support/display_test.h"
#include "tests/support/win32/ui_automation.h"
#include "uxl/ui/message_dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace uxl;
namespace ui = vesk_test::ui;

namespace {

struct TAnswer {
  bool Found = false;
  bool Pressed = false;
  ui::TDialogInfo Dialog;
};

// Shows the box on this thread while another thread waits for it, reads it
// and presses `button`. A box the reader cannot answer as asked is still
// closed, so that a failing case does not hang the run.
int ShowAndAnswer(std::u16string_view text, std::u16string_view caption, UINT flags,
                  std::u16string_view button, TAnswer& answer) {
  std::thread answering([&] {
    const HWND box = ui::WaitForDialog(::GetCurrentProcessId(), std::chrono::seconds(15));
    if (!box) return;
    answer.Found = true;
    answer.Dialog = ui::ReadDialog(box);
    answer.Pressed = ui::PressButton(box, button);
    if (!answer.Pressed && !answer.Dialog.Buttons.empty())
      ui::PressButtonById(box, answer.Dialog.Buttons.back().Id);
  });
  const int result = ShowMessageBox(nullptr, text, caption, flags);
  answering.join();
  return result;
}

std::vector<std::u16string> ButtonCaptions(const ui::TDialogInfo& dialog) {
  std::vector<std::u16string> captions;
  for (const ui::TControlInfo& b : dialog.Buttons) captions.push_back(ui::StripMnemonic(b.Text));
  return captions;
}

int DefaultButtonId(const ui::TDialogInfo& dialog) {
  for (const ui::TControlInfo& b : dialog.Buttons)
    if (b.IsDefault) return b.Id;
  return 0;
}

// The classic box keeps its message in one text control; a task dialog has none such.
bool IsClassicMessageBox(const ui::TDialogInfo& dialog) {
  for (const ui::TControlInfo& c : dialog.Controls)
    if (c.Id == 0xFFFF) return true;
  return false;
}

class MessageBoxShown : public testing::Test {
 protected:
  void TearDown() override { UseTaskDialogs = true; }
};

struct TBoxCase {
  bool TaskDialog;
  UINT Flags;
  const char16_t* Caption;
  const char16_t* ShownCaption;
  std::vector<std::u16string> Buttons;
  int DefaultId;
  const char16_t* Press;
  int Result;
};

VESK_DISPLAY_TEST_F(MessageBoxShown, ShowsButtonsCaptionAndTextAndReturnsThePressedButton) {
  const std::u16string text = u"First line of the message\r\nsecond line";
  const TBoxCase cases[] = {
      // The close query: OK and Cancel, Cancel the default.
      {true, 0x121, u"Vesk Setup", u"Vesk Setup", {u"OK", u"Cancel"}, IDCANCEL, u"OK", IDOK},
      {true,
       MB_ABORTRETRYIGNORE,
       u"Setup",
       u"Setup",
       {u"Abort", u"Retry", u"Ignore"},
       IDABORT,
       u"Ignore",
       IDIGNORE},
      {true, MB_ICONERROR, u"", u"Error", {u"OK"}, IDOK, u"OK", IDOK},
      {true,
       MB_YESNOCANCEL | MB_DEFBUTTON3,
       u"Setup",
       u"Setup",
       {u"Yes", u"No", u"Cancel"},
       IDCANCEL,
       u"No",
       IDNO},
      // Without task dialogs the system box answers with the same codes.
      {false, 0x121, u"Vesk Setup", u"Vesk Setup", {u"OK", u"Cancel"}, IDCANCEL, u"OK", IDOK},
      {false,
       MB_ABORTRETRYIGNORE,
       u"Setup",
       u"Setup",
       {u"Abort", u"Retry", u"Ignore"},
       IDABORT,
       u"Ignore",
       IDIGNORE},
      {false, MB_ICONERROR, u"Setup", u"Setup", {u"OK"}, IDOK, u"OK", IDOK},
  };
  for (const TBoxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.TaskDialog ? "task dialog" : "system box") << ", flags 0x"
                                    << std::hex << c.Flags);
    UseTaskDialogs = c.TaskDialog;
    TAnswer answer;
    const int result = ShowAndAnswer(text, c.Caption, c.Flags, c.Press, answer);
    ASSERT_TRUE(answer.Found) << "no box appeared; ShowMessageBox returned " << result;
    SCOPED_TRACE(ui::FormatDialog(answer.Dialog));
    EXPECT_EQ(IsClassicMessageBox(answer.Dialog), !c.TaskDialog);
    EXPECT_EQ(answer.Dialog.Caption, c.ShownCaption);
    EXPECT_NE(answer.Dialog.Text.find(u"First line of the message"), std::u16string::npos);
    EXPECT_NE(answer.Dialog.Text.find(u"second line"), std::u16string::npos);
    EXPECT_EQ(ButtonCaptions(answer.Dialog), c.Buttons);
    EXPECT_EQ(DefaultButtonId(answer.Dialog), c.DefaultId);
    EXPECT_TRUE(answer.Pressed);
    EXPECT_EQ(result, c.Result);
  }
}

VESK_DISPLAY_TEST_F(MessageBoxShown, TaskDialogShowsTheApplicationsButtonCaptions) {
  struct Restore {
    std::u16string Ok = MsgDlgButtonCaption(mbcOK), Cancel = MsgDlgButtonCaption(mbcCancel);
    ~Restore() {
      MsgDlgButtonCaption(mbcOK) = Ok;
      MsgDlgButtonCaption(mbcCancel) = Cancel;
    }
  } restore;
  MsgDlgButtonCaption(mbcOK) = u"\u041E\u041A";
  MsgDlgButtonCaption(mbcCancel) = u"\u041E\u0442\u043C\u0435\u043D\u0430";
  TAnswer answer;
  const int result = ShowAndAnswer(u"\u0412\u044B\u0439\u0442\u0438?", u"", 0x121,
                                   u"\u041E\u0442\u043C\u0435\u043D\u0430", answer);
  ASSERT_TRUE(answer.Found);
  EXPECT_EQ(answer.Dialog.Caption, u"Confirm");
  EXPECT_EQ(answer.Dialog.Text, u"\u0412\u044B\u0439\u0442\u0438?");
  EXPECT_EQ(ButtonCaptions(answer.Dialog),
            (std::vector<std::u16string>{u"\u041E\u041A", u"\u041E\u0442\u043C\u0435\u043D\u0430"}));
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace

VESK_DISPLAY_TEST_F(MessageBoxShown, BoxThatCannotBeShownAnswersNoButton) {
  // An owner window that is gone: the dialog manager refuses the box.
  HWND gone =
      ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(gone);
  ::DestroyWindow(gone);
  for (const bool taskDialog : {true, false}) {
    SCOPED_TRACE(taskDialog ? "task dialog" : "system box");
    UseTaskDialogs = taskDialog;
    TAnswer answer;
    std::thread watching([&] {
      answer.Found = ui::WaitForDialog(::GetCurrentProcessId(), std::chrono::seconds(2)) != nullptr;
    });
    const int result = ShowMessageBox(gone, u"Close the setup?", u"Setup", 0x121);
    watching.join();
    EXPECT_FALSE(answer.Found);
    // Not the code of any button, so that no caller takes it for an answer.
    if (taskDialog)
      EXPECT_EQ(result, 0);
    else
      EXPECT_LE(result, 0);
  }
}
