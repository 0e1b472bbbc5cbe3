// The programs started when a run ends: which script actions, when, and with
// which default.

#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/spawn.h"
#include "tests/installer/core/engine_test_support.h"
#include "uxl/fileformats/ini_file.h"

#include <string>
#include <vector>

using namespace installer;

namespace engine_test {
namespace {

// Replaces the global SpawnProgramHandler with one that records each path and reports success, so
// nothing is really started. TearDown puts the saved handler back so later tests see it unchanged.
class EngineFinishActions : public TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    Saved_ = SpawnProgramHandler;
    SpawnProgramHandler = [this](std::u16string_view path, std::u16string_view) {
      Started.emplace_back(path);
      return true;
    };
  }
  void TearDown() override {
    SpawnProgramHandler = Saved_;
    TEngineTest::TearDown();
  }

  std::vector<std::u16string> Started;

 private:
  TSpawnProgram Saved_;
};

TEST_F(EngineFinishActions, DefaultIsOnOnlyForAnAutomaticUpdateWithRun) {
  const std::u16string folder = DefaultDestination();
  // An installation at the default destination, which is what makes a run there count as an
  // update.
  ProductSetup.Installations.push_back({folder, 4500, true, false});
  struct Case {
    const char16_t* CommandLine;
    size_t Started;
  };
  const Case cases[] = {
      {u"/AUTO /UPDATE /RUN", 1},
      {u"/AUTO /UPDATE", 0},
      {u"/AUTO /RUN", 1},  // the installation found there makes it an update
      {u"", 0},
  };
  // Each case builds its own installer, and Installer_ is reset at the end so the next Make starts
  // without the previous one.
  for (const Case& c : cases) {
    SCOPED_TRACE(
        std::string(c.CommandLine, c.CommandLine + std::char_traits<char16_t>::length(c.CommandLine)));
    Started.clear();
    TInstaller& installer = Make(c.CommandLine);
    installer.RunFinishActions();
    ASSERT_EQ(Started.size(), c.Started);
    if (!Started.empty()) {
      // The script's "$DEST\Readme.txt" entry is started as the file in the chosen destination.
      EXPECT_EQ(Started[0], installer.DestPath() + u"Readme.txt");
    }
    Installer_.reset();
  }
}

// With an empty command line nothing would start by default, so the single start here comes from
// the Actions entry in Settings. Once AddError has recorded an error, the same call starts
// nothing.
TEST_F(EngineFinishActions, TheChoiceInSettingsWinsAndErrorsStartNothing) {
  TInstaller& installer = Make(u"");
  installer.Settings().WriteBool(u"Actions", u"$DEST\\Readme.txt", true);
  installer.RunFinishActions();
  EXPECT_EQ(Started.size(), 1u);

  Started.clear();
  installer.AddError(u"failed");
  installer.RunFinishActions();
  EXPECT_TRUE(Started.empty());
}

TEST_F(EngineFinishActions, ANameWithoutAFolderIsLeftForTheShellToFind) {
  TInstaller& installer = Make(u"/AUTO");
  const std::u16string dest = installer.DestPath();
  const struct {
    const char16_t* Name;
    std::u16string Target;
  } cases[] = {
      {u"$DEST\\Readme.txt", dest + u"Readme.txt"},
      {u"Docs\\Readme.txt", dest + u"Docs\\Readme.txt"},
      {u"explorer.exe", u"explorer.exe"},
      {u"https://vesk.example/thanks?v=5", u"https://vesk.example/thanks?v=5"},
      {u"$NAME.exe", installer.ProductInfo().GetName() + u".exe"},
  };
  // $DEST and $NAME are expanded, and a relative path with a folder is placed under the
  // destination. A bare file name or a URL is passed through unchanged.
  for (const auto& c : cases) EXPECT_EQ(installer.FinishActionTarget(c.Name), c.Target);
}

}  // namespace
}  // namespace engine_test
