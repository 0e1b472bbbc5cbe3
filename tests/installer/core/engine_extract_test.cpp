#include "tests/installer/core/engine_test_support.h"

#include "installer/core/extract_helper.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/script/installer_script.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

// An automatic run whose one action extracts "Readme.txt" onto a target that
// another handle holds without any sharing, so it can be neither written nor
// moved aside: the worker has to ask the user, and the question has to run on
// the main thread while that thread waits in Start.
class EngineFileInUse : public TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    UseScriptedActions(1);
    TScriptedAction::OnExecute = [](TScriptedAction&) {
      TInstallerAction::ExtractFile(*TInstallerAction::Script().Components.Items(0));
    };
    Target = Scratch / u"Readme.txt";
    vesk_test::WriteFileBytes(Target, "old content\n");
    Lock.reset(::CreateFileW(uxl::win::W(Target), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(Lock);
    Make(u"/AUTO").SetDestPath(Scratch.Path());
  }

  // Asks with the answers given, recording where each question ran.
  void Answer(std::vector<int> answers) {
    Installer_->ExtractHelper().AskFileInUse = [this, answers](const std::u16string& question) {
      Questions.push_back(question);
      AskedOnMainThread.push_back(uxl::IsMainThread());
      const int answer = answers.at(Questions.size() - 1);
      if (answer == IDRETRY && Questions.size() == answers.size()) Lock.reset();
      return answer;
    };
  }

  vesk_test::ScratchDir Scratch;
  std::u16string Target;
  uxl::win::UniqueFile Lock;
  std::vector<std::u16string> Questions;
  std::vector<bool> AskedOnMainThread;
};

TEST_F(EngineFileInUse, RetryAfterTheFileIsFreedWritesIt) {
  Answer({IDRETRY, IDRETRY});  // the program lets go of the file before the second Retry
  Installer_->Start(true);
  ASSERT_EQ(Questions.size(), 2u);
  EXPECT_EQ(AskedOnMainThread, (std::vector<bool>{true, true}));
  EXPECT_EQ(Questions[0],
            u"The file " + Target + u" is in use.\r\nClose the program that uses it and press Retry.");
  EXPECT_FALSE(Installer_->HasErrors()) << uxl::text::ToUtf8(Installer_->Errors().Text());
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(Target);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Read me: the engine test product.\n");
  EXPECT_FALSE(uxl::FileExists(Target + u".bak"));
}

TEST_F(EngineFileInUse, AbortEndsTheRunWithTheFileError) {
  Answer({IDABORT});
  Installer_->Start(true);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_TRUE(AskedOnMainThread[0]);
  ASSERT_EQ(Installer_->Errors().Count(), 1);
  EXPECT_EQ(uxl::text::ToUtf8(Installer_->Errors().Strings(0)),
            uxl::text::ToUtf8(u"The file " + Target + u" could not be written."));
  Lock.reset();
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(Target);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old content\n");
}

// A silent run has nobody to ask: the question is not put, and the run stops
// with the file's error as after Abort, never skipping the file as a success.
TEST_F(EngineFileInUse, ASilentRunDoesNotAskAndFails) {
  Make(u"/AUTO /SILENT").SetDestPath(Scratch.Path());
  Answer({IDIGNORE});
  Installer_->Start(true);
  EXPECT_TRUE(Questions.empty());
  ASSERT_EQ(Installer_->Errors().Count(), 1);
  EXPECT_EQ(uxl::text::ToUtf8(Installer_->Errors().Strings(0)),
            uxl::text::ToUtf8(u"The file " + Target + u" could not be written."));
}

TEST_F(EngineFileInUse, IgnoreSkipsTheFile) {
  Answer({IDIGNORE});
  Installer_->Start(true);
  EXPECT_EQ(Questions.size(), 1u);
  EXPECT_FALSE(Installer_->HasErrors());
  Lock.reset();
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(Target);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old content\n");
}

}  // namespace
}  // namespace engine_test
