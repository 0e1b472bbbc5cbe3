/*
 * Tests how TInstaller derives its options and destination from the command line and from the
 * installations the test product reports. It covers which switches are read, when an update is
 * implied or refused, and when the portable option is dropped under program files. It also checks
 * how often the installed configuration is read. Every case builds the installer through the
 * fixture's Make and compares Options, DestPath and Product().LoadInstalledConfigCalls.
 */
#include "tests/installer/core/engine_test_support.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

// One mask per option, so an expected set can be written as an OR of these constants.
constexpr TInstallerOptions OptAuto = OptionBit(ioAuto), OptPortable = OptionBit(ioPortable),
                            OptUpdate = OptionBit(ioUpdate), OptSilent = OptionBit(ioSilent),
                            OptRun = OptionBit(ioRun), OptNoBackup = OptionBit(ioNoBackup);

class EngineInstaller : public TEngineTest {};

// One row of the command-line table. Name is shown through SCOPED_TRACE when a row fails.
struct TCommandLineCase {
  const char* Name;
  std::u16string CommandLine;
  std::vector<TInstalledState> Installed;  // an empty Path is the default destination
  TInstallerOptions Options;
  std::u16string DestPath;  // empty: the default destination
  std::u16string Error;     // when parsing must fail
};

TEST_F(EngineInstaller, CommandLineDecidesOptionsAndDestination) {
  // These states have an empty Path, which the loop below replaces with the default destination.
  const TInstalledState updatable{u"", 4830, true, false};
  const TInstalledState updatablePortable{u"", 4830, true, true};
  const TInstalledState tooOld{u"", 3050, false, false};
  // The rows show the following rules. Without /AUTO no switch is taken. /UPDATE ignores /PORTABLE
  // and /SILENT, and an update run is never silent. Asking for an update over an installation that
  // cannot be updated, or over none, throws EInstallerUpdateError naming the version found.
  const TCommandLineCase cases[] = {
      {"no switches, nothing installed", u"", {}, 0, u"", u""},
      {"no switches, updatable installation", u"", {updatable}, OptUpdate, u"", u""},
      {"no switches, portable installation in program files", u"", {updatablePortable}, OptUpdate, u"", u""},
      {"no switches, installation too old", u"", {tooOld}, 0, u"", u""},
      {"SILENT without AUTO", u"/SILENT /PORTABLE /RUN", {}, 0, u"", u""},
      {"AUTO without a folder", u"/AUTO", {}, OptAuto, u"", u""},
      {"AUTO with a folder", u"/AUTO=C:\\VeskDest", {}, OptAuto, u"C:\\VeskDest\\", u""},
      {"AUTO with a folder made canonical",
       u"/AUTO=\"C:\\Vesk Dest\\.\\Sub\"",
       {},
       OptAuto,
       u"C:\\Vesk Dest\\Sub\\",
       u""},
      {"AUTO with an empty value", u"/AUTO= /SILENT", {}, OptAuto | OptSilent, u"", u""},
      {"AUTO with every plain switch",
       u"/AUTO=C:\\VeskDest /PORTABLE /SILENT /RUN /NOBACKUP",
       {},
       OptAuto | OptPortable | OptSilent | OptRun | OptNoBackup,
       u"C:\\VeskDest\\",
       u""},
      {"AUTO PORTABLE in program files, kept until the run starts",
       u"/AUTO /PORTABLE",
       {},
       OptAuto | OptPortable,
       u"",
       u""},
      {"switches in any letter case",
       u"/auto=C:\\VeskPortable /silent",
       {{u"c:\\veskportable\\", 4830, true, true}},
       OptAuto | OptUpdate | OptPortable | OptSilent,
       u"C:\\VeskPortable\\",
       u""},
      {"AUTO UPDATE SILENT: a silent update is not possible",
       u"/AUTO /UPDATE /SILENT",
       {updatable},
       OptAuto | OptUpdate,
       u"",
       u""},
      {"UPDATE does not read PORTABLE and SILENT",
       u"/AUTO=C:\\VeskDest /UPDATE /RUN /NOBACKUP /PORTABLE /SILENT",
       {{u"C:\\VeskDest\\", 5010, true, false}},
       OptAuto | OptUpdate | OptRun | OptNoBackup,
       u"C:\\VeskDest\\",
       u""},
      {"UPDATE of a version that cannot be updated",
       u"/AUTO /UPDATE /SILENT",
       {tooOld},
       0,
       u"",
       u"Cannot install update on v3.05"},
      {"UPDATE with nothing installed",
       u"/AUTO=C:\\VeskDest /UPDATE",
       {},
       0,
       u"",
       u"Cannot install update on v0.00"},
  };
  for (const TCommandLineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row calls SetUp again so it starts with no installations recorded and no installer.
    SetUp();
    for (TInstalledState installed : c.Installed) {
      if (installed.Path.empty()) installed.Path = DefaultDestination();
      ProductSetup.Installations.push_back(installed);
    }
    if (!c.Error.empty()) {
      try {
        Make(c.CommandLine);
        ADD_FAILURE() << "no error";
      } catch (const EInstallerUpdateError& e) {
        EXPECT_EQ(e.Message(), c.Error);
      }
      // A failed parse leaves the global installer::Installer unset.
      EXPECT_EQ(installer::Installer, nullptr);
      continue;
    }
    TInstaller& installer = Make(c.CommandLine);
    EXPECT_EQ(installer.Mode(), imInstall);
    EXPECT_EQ(installer.Options(), c.Options);
    // What the start-up reads before the installer exists says the same.
    EXPECT_EQ(AsksForSilentRun(c.CommandLine, imInstall), installer.HasOption(ioSilent));
    EXPECT_EQ(installer.DestPath(), c.DestPath.empty() ? DefaultDestination() : c.DestPath);
    // Parsing reads the installed configuration exactly once, whatever the switches.
    EXPECT_EQ(Product().LoadInstalledConfigCalls, 1);
    TearDown();
  }
}

// Under the default destination, /PORTABLE survives parsing and is cleared only when Start runs.
// The silent run still reaches isFinished.
TEST_F(EngineInstaller, PortableInProgramFilesIsDroppedWhenTheRunStarts) {
  TInstaller& installer = Make(u"/AUTO /PORTABLE /SILENT");
  ASSERT_TRUE(installer.HasOption(ioPortable));
  installer.Start(true);
  EXPECT_FALSE(installer.HasOption(ioPortable));
  EXPECT_EQ(installer.State(), isFinished);
}

// Setting the same destination again, even without its trailing backslash, reads nothing: the
// count stays 1. Each real change reads once, so the three changes below bring it to 4.
TEST_F(EngineInstaller, SetDestPathReadsTheInstallationThereOnlyOnChange) {
  ProductSetup.Installations = {{u"C:\\Old\\", 4830, true, true}, {u"C:\\Plain\\", 4830, true, false}};
  TInstaller& installer = Make(u"/AUTO=C:\\Elsewhere");
  EXPECT_EQ(Product().LoadInstalledConfigCalls, 1);
  installer.SetDestPath(u"C:\\Elsewhere\\");
  EXPECT_EQ(Product().LoadInstalledConfigCalls, 1);

  // An updatable portable installation makes the run portable...
  installer.SetDestPath(u"C:\\Old");
  EXPECT_EQ(installer.DestPath(), u"C:\\Old\\");
  EXPECT_EQ(Product().LoadInstalledConfigCalls, 2);
  EXPECT_EQ(installer.Options(), OptAuto | OptUpdate | OptPortable);
  // ...and the portable choice stays when the next one is not portable,
  installer.SetDestPath(u"C:\\Plain\\");
  EXPECT_EQ(installer.Options(), OptAuto | OptUpdate | OptPortable);
  // but not under the program-files folder, and nothing to update there.
  installer.SetDestPath(DefaultDestination());
  EXPECT_EQ(installer.Options(), OptAuto);
  EXPECT_EQ(Product().LoadInstalledConfigCalls, 4);
}

// Option 8 is neither reported nor kept. ioUpdate is refused while nothing at the destination can
// be updated.
TEST_F(EngineInstaller, OptionsKeepAutoAndSilentAndStayValid) {
  TInstaller& installer = Make(u"/AUTO=C:\\VeskDest");
  EXPECT_FALSE(installer.HasOption(8));
  installer.SetOption(8, true);
  EXPECT_EQ(installer.Options(), OptAuto);

  installer.SetOption(ioPortable, true);
  installer.SetOption(ioNoBackup, true);
  EXPECT_EQ(installer.Options(), OptAuto | OptPortable | OptNoBackup);
  installer.SetOption(ioUpdate, true);  // nothing to update at the destination
  EXPECT_EQ(installer.Options(), OptAuto | OptPortable | OptNoBackup);

  // Both sets would change the parsed state of ioAuto or ioSilent: 0 clears ioAuto, and the other
  // adds ioSilent. Each is rejected with "Invalid Arguments", and the options stay as they were.
  for (TInstallerOptions fixedChange : {TInstallerOptions(0), TInstallerOptions(OptAuto | OptSilent)}) {
    try {
      installer.SetOptions(fixedChange);
      ADD_FAILURE() << "no error for " << int(fixedChange);
    } catch (const EInstallerMysteryError& e) {
      EXPECT_EQ(e.Message(), u"Invalid Arguments");
    }
  }
  EXPECT_EQ(installer.Options(), OptAuto | OptPortable | OptNoBackup);

  // Moving into program files removes ioPortable, and SetOption cannot put it back while the
  // destination stays there.
  installer.SetDestPath(installer.Resources().ProgramFilesDir() + u"Vesk");
  EXPECT_EQ(installer.Options(), OptAuto | OptNoBackup);
  installer.SetOption(ioPortable, true);
  EXPECT_EQ(installer.Options(), OptAuto | OptNoBackup);
}

// ProgramFilesX86Dir is ProgramFilesDir with " (x86)" inserted before the final backslash.
// Matching ignores letter case but needs the whole folder: "Program Files Extra" and another drive
// are outside.
TEST_F(EngineInstaller, ProgramFilesFoldersAreRecognisedWithoutRegardToCase) {
  TInstaller& installer = Make(u"/AUTO=C:\\VeskDest");
  const std::u16string programFiles = installer.Resources().ProgramFilesDir();
  ASSERT_TRUE(programFiles.ends_with(u"\\"));
  EXPECT_EQ(installer.Resources().ProgramFilesX86Dir(),
            programFiles.substr(0, programFiles.size() - 1) + u" (x86)\\");
  struct {
    std::u16string Path;
    bool Inside;
  } const cases[] = {
      {programFiles + u"Vesk", true},
      {u"c:\\PROGRAM FILES\\Vesk", true},
      {installer.Resources().ProgramFilesX86Dir() + u"Vesk", true},
      {programFiles.substr(0, programFiles.size() - 1) + u" Extra\\Vesk", false},
      {u"D:\\Program Files\\Vesk", false},
  };
  for (const auto& c : cases) {
    installer.SetDestPath(c.Path);
    EXPECT_EQ(installer.IsDestInProgramFiles(), c.Inside) << uxl::text::ToUtf8(c.Path);
  }
}

}  // namespace
}  // namespace engine_test
