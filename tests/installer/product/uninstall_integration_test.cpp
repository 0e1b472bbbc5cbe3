/*
 * Checks the uninstall-integration action: which update tasks it holds by default and in what
 * order. With those tasks replaced by recording ones, it also checks that Execute runs them in
 * turn, reports progress after each finished task and stops at the first exception. SetUp builds
 * an unattended installer with the English language loaded. A listener registered on the installer
 * collects the status texts the action posts.
 */
#include "installer/product/action_uninstall_integration.h"

#include "installer/core/installer.h"
#include "installer/core/notify.h"
#include "installer/core/resources.h"
#include "installer/product/update_tasks.h"
#include "tests/support/test_support.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace installer;

class StatusTexts : public IInstallerNotify {
 public:
  // Keeps only status-text notifications; for those, param carries the address of the text, which
  // is copied into Texts.
  void Notify(uint32_t kind, intptr_t param) override {
    if (kind == NotifyStatusText) Texts.push_back(*reinterpret_cast<const std::u16string*>(param));
  }
  std::vector<std::u16string> Texts;
};

class RecordingTask : public TInstallerUpdateTask {
 public:
  RecordingTask(std::vector<int>& log, int id, bool fails) : Log_(log), Id_(id), Fails_(fails) {}
  void Execute(uxl::TUXLStringList* deleteList) override {
    // A negative id records that a delete list was passed, so the log tells runs with one from
    // runs without; the expected logs below hold only positive ids.
    Log_.push_back(deleteList ? -Id_ : Id_);
    if (Fails_) throw uxl::Exception(u"task failed");
  }

 private:
  std::vector<int>& Log_;
  int Id_;
  bool Fails_;
};

class UninstallIntegration : public testing::Test {
 protected:
  void SetUp() override {
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" /SILENT");
    // Loaded so the status text the action posts comes out as the English words the test compares
    // with.
    Setup->Resources().LoadLanguage(u"English.lng");
    Installer->AddListener(&Status);
  }
  void TearDown() override {
    // Detached while the installer still exists, before Setup is destroyed.
    Installer->RemoveListener(&Status);
    Setup.reset();
  }

  vesk_test::ScratchDir Dest;
  StatusTexts Status;
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(UninstallIntegration, RemovesShellMenuThenShortcutsThenRegistration) {
  TInstallerActionUninstallIntegration action;
  const TInstallerUpdateTaskList& tasks = action.Tasks();
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(typeid(*tasks[0]), typeid(TInstallerUpdateTaskRemoveShellMenu));
  EXPECT_EQ(typeid(*tasks[1]), typeid(TInstallerUpdateTaskRemoveShortcuts));
  EXPECT_EQ(typeid(*tasks[2]), typeid(TInstallerUpdateTaskRemoveFromRegistry));
}

TEST_F(UninstallIntegration, TasksRunInOrderWithoutADeleteListUntilOneFails) {
  const struct {
    const char* Case;
    int FailingTask;  // 0: none
    std::vector<int> Ran;
    std::vector<int> Progress;
  } cases[] = {
      {"all succeed", 0, {1, 2, 3}, {33, 66, 100}},
      {"the second fails", 2, {1, 2}, {33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TInstallerActionUninstallIntegration action;
    std::vector<int> ran;
    // The default tasks are dropped, so only the recording tasks run and the run only writes to
    // the log.
    action.Tasks().clear();
    for (int id = 1; id <= 3; ++id)
      action.Tasks().push_back(std::make_unique<RecordingTask>(ran, id, id == c.FailingTask));
    std::vector<int> progress;
    action.SetOnProgress([&](TInstallerAction& sender) { progress.push_back(sender.Progress()); });
    Status.Texts.clear();
    if (c.FailingTask)
      EXPECT_THROW(action.Execute(), uxl::Exception);
    else
      action.Execute();
    EXPECT_EQ(ran, c.Ran);
    // The expected values are whole percentages after each finished task: 100 * 1 / 3 truncates to
    // 33. When the second task throws, only the first task's 33 is reported.
    EXPECT_EQ(progress, c.Progress);
    EXPECT_EQ(Status.Texts, std::vector<std::u16string>{u"Removing files"});
  }
}

}  // namespace
