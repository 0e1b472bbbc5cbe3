// The folder browser as a person uses it: the shell's folder dialog with the
// application's captions, driven by real keyboard input from a second thread
// while Execute waits for it. Display tests (under Xvfb).

#include "uxl/ui/folder_browser.h"

#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/ui/toolkit.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace uxl;
namespace ui = vesk_test::ui;
using namespace std::chrono_literals;

namespace {

TEST(FolderBrowser, StartsInTheNearestFolderThatExists) {
  const vesk_test::ScratchDir scratch;
  ASSERT_TRUE(ForceDirectories(scratch / u"Music\\Rock"));
  struct {
    std::u16string Folder;
    std::u16string Start;
  } const cases[] = {
      {scratch / u"Music\\Rock", scratch / u"Music\\Rock\\"},
      {scratch / u"Music\\Rock\\", scratch / u"Music\\Rock\\"},
      {scratch / u"Music\\Jazz\\Vesk\\", scratch / u"Music\\"},
      {u"Q:\\Nowhere\\", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExistingFolderOf(c.Folder), c.Start);
}

// Runs Execute on this thread while Drive works the dialog from another.
struct TBrowse {
  bool Result = false;
  ui::TDialogInfo Dialog;
};
TBrowse Browse(TUXLShellFolderBrowser& browser, const std::function<void(HWND)>& drive) {
  TBrowse browse;
  std::thread driver([&] {
    const HWND dialog = ui::WaitForDialog(::GetCurrentProcessId(), 15s);
    if (!dialog) return;
    ui::WaitUntil([&] { return ui::ReadDialog(dialog).Caption != u"Browse For Folder"; }, 5s);
    browse.Dialog = ui::ReadDialog(dialog);
    drive(dialog);
    // A dialog that is still there fails the test, not the run.
    if (!ui::WaitUntil([&] { return !::IsWindow(dialog); }, 10s))
      ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  browse.Result = browser.Execute(nullptr);
  driver.join();
  return browse;
}

// The application's captions for the whole test, the toolkit's own after it.
class FolderBrowserShown : public testing::Test {
 protected:
  void SetUp() override {
    FolderBrowserTexts() = {u"Ordner wählen", u"Neuer Ordner"};
    MsgDlgButtonCaption(mbcOK) = u"Übernehmen";
    MsgDlgButtonCaption(mbcCancel) = u"Abbrechen";
  }
  void TearDown() override {
    FolderBrowserTexts() = {};
    MsgDlgButtonCaption(mbcOK) = u"OK";
    MsgDlgButtonCaption(mbcCancel) = u"Cancel";
  }
  const TUXLToolkit Toolkit{u"Gallery"};
  const vesk_test::ScratchDir Scratch;
};

VESK_DISPLAY_TEST_F(FolderBrowserShown, MakesANewFolderAndReturnsItWithATrailingBackslash) {
  ASSERT_TRUE(ForceDirectories(Scratch / u"Start"));
  TUXLShellFolderBrowser browser;
  // The product's folder is not there yet: the browser opens at its parent.
  browser.Folder = Scratch / u"Start\\Vesk\\";
  bool made = false;
  bool startSelected = false;
  const TBrowse browse = Browse(browser, [&](HWND dialog) {
    ui::SavePng(ui::CaptureWindow(dialog), vesk_test::ResultPath(u"folder-browser.png"));
    // The shell fills the tree as it goes and may still be announcing the
    // folders the test just made: start once the start folder is selected and stays so.
    const HWND tree = ::GetDlgItem(dialog, 14145);
    const auto selected = [tree] {
      wchar_t text[MAX_PATH] = {};
      TVITEMW item{};
      item.mask = TVIF_TEXT;
      item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
      item.pszText = text;
      item.cchTextMax = MAX_PATH;
      return item.hItem && ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))
                 ? std::u16string(reinterpret_cast<const char16_t*>(text))
                 : std::u16string();
    };
    int steady = 0;
    startSelected =
        ui::WaitUntil([&] { return (steady = selected() == u"Start" ? steady + 1 : 0) >= 10; }, 10s);
    if (!startSelected) return;
    // From the tree to the new-folder button, press it, name the folder.
    if (!ui::BringToFront(dialog) || !ui::PressKeys(u"Tab Space")) return;
    const auto editing = [&] {
      return ::FindWindowExW(::GetDlgItem(dialog, 14145), nullptr, L"Edit", nullptr);
    };
    if (!ui::WaitUntil([&] { return editing() != nullptr; }, 5s)) return;
    ui::PressKeys(u"Ctrl+A");
    ui::TypeText(u"Fresh");
    ui::PressKeys(u"Enter");
    made = ui::WaitUntil([&] { return DirectoryExists(Scratch / u"Start\\Fresh"); }, 5s);
    // The tree has the focus again: Enter is the dialog's OK.
    ui::PressKeys(u"Enter");
  });
  EXPECT_EQ(browse.Dialog.Caption, u"Ordner wählen");
  std::vector<std::u16string> buttons;
  for (const ui::TControlInfo& b : browse.Dialog.Buttons) buttons.push_back(b.Text);
  EXPECT_EQ(buttons, (std::vector<std::u16string>{u"Neuer Ordner", u"Übernehmen", u"Abbrechen"}));
  EXPECT_TRUE(startSelected) << "the dialog did not open at the start folder";
  EXPECT_TRUE(made) << "no new folder";
  EXPECT_TRUE(browse.Result);
  EXPECT_EQ(browser.Folder, Scratch / u"Start\\Fresh\\");
}

VESK_DISPLAY_TEST_F(FolderBrowserShown, CancelLeavesTheFolderAsItWas) {
  TUXLShellFolderBrowser browser;
  browser.Folder = Scratch.Path();
  const TBrowse browse = Browse(browser, [](HWND dialog) {
    if (ui::BringToFront(dialog)) ui::PressKeys(u"Escape");
  });
  EXPECT_FALSE(browse.Result);
  EXPECT_EQ(browser.Folder, Scratch.Path());
}

}  // namespace
