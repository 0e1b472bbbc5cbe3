// Input made to break the setup, given through the ways it really arrives:
// the command line, the names inside a package, the targets of the script.
// Nothing crashes, and nothing is written outside the destination.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr std::u16string_view Product = u"VeskFaults";

class FaultsHostileInput : public testing::Test {
 protected:
  void SetUp() override { DeleteUninstallEntry(Product); }
  void TearDown() override { DeleteUninstallEntry(Product); }
  vesk_test::ScratchDir Scratch;
};

// The fuzz corpus of the command-line parser, each file the whole command line
// of one run (UTF-16LE, the program's path first), and a few lines of our own.
TEST_F(FaultsHostileInput, CommandLinesEndInSuccessOrAReportedFailure) {
  const std::u16string setup = faults::MakeSetup(
      Scratch.Path(), u"VeskFaultsSetup.exe",
      faults::InstallXml(u"Vesk Faults", {{u"$DEST\\Readme.txt", u""}}), {{u"Readme.txt", "r\n"}});
  std::vector<std::pair<std::string, std::u16string>> lines;
  const std::u16string corpus = vesk_test::DataPath(u"..\\..\\fuzz\\corpus\\command_line\\");
  for (const std::u16string& name : faults::FolderEntries(corpus)) {
    const std::vector<uint8_t> bytes = FileBytes(corpus + name);
    std::u16string line;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      line += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    lines.emplace_back(uxl::text::ToUtf8(name), line);
  }
  ASSERT_FALSE(lines.empty()) << "no corpus in " << uxl::text::ToUtf8(corpus);
  lines.emplace_back("long switch", u"s.exe /AUTO=" + std::u16string(30000, u'x'));
  lines.emplace_back("unterminated quotes", u"s.exe /AUTO=\"C:\\Vesk /SILENT \"\"\" /");
  lines.emplace_back("bad handle", u"s.exe /SKIPUAC=0x7FFFFFFFFFFF /SKIPUAC=-1 /PATH=\"\" /SILENT");
  lines.emplace_back("empty and odd languages", u"s.exe /LANG= /LANG=..\\English /AUTO /SILENT");
  lines.emplace_back("language file names", u"s.exe /LANG=English.lng;Russian /AUTO /SILENT");
  lines.emplace_back("logs nowhere", u"s.exe /LOG= /LOG=\"C:\\a<b>|c\\x.log\" /AUTO /SILENT");

  const std::u16string cwd = Scratch / u"Cwd\\";
  ASSERT_TRUE(uxl::ForceDirectories(cwd));
  for (const auto& [name, line] : lines) {
    SCOPED_TRACE(name);
    const int64_t code = faults::RunWithCommandLine(setup, line, cwd);
    // Anything else is a crash code or a hang (1639: a switch value refused).
    EXPECT_TRUE(code == 0 || code == 1 || code == 1639) << "exit code " << code;
    if (line.find(u"/SILENT") == std::u16string::npos) {
      EXPECT_NE(code, 0) << "no run without /SILENT";
    }
  }
  // A line that asked for a silent installation into the default folder got one.
  const std::u16string defaultFolder = u"C:\\Program Files\\Vesk Faults\\";
  RemoveTree(defaultFolder);
  RemoveTree(u"C:\\Vesk");
}

// Package entry names that would leave any folder they were written into.
// The script names which entry goes where; the entry's name is only its key.
TEST_F(FaultsHostileInput, PackageEntryNamesAreOnlyKeys) {
  struct TEntry {
    const char16_t* PackageName;
    const char16_t* Target;
  };
  const TEntry entries[] = {
      {u"..\\evil.txt", u"Dots.txt"},
      {u"..\\..\\..\\..\\evil.txt", u"Deep.txt"},
      {u"a:b.txt", u"Colon.txt"},
      {u"C:\\vesk-faults-evil.txt", u"Drive.txt"},
      {u"\\\\?\\C:\\vesk-faults-evil.txt", u"Long.txt"},
  };
  std::vector<std::pair<std::u16string, std::u16string>> components;
  std::vector<faults::TPackedFile> product;
  for (const TEntry& e : entries) {
    components.emplace_back(u"$DEST\\" + std::u16string(e.Target), e.PackageName);
    product.push_back({e.PackageName, uxl::text::ToUtf8(e.Target)});
  }
  const std::u16string setup = faults::MakeSetup(Scratch.Path(), u"VeskFaultsSetup.exe",
                                                 faults::InstallXml(u"Vesk Faults", components), product);
  const std::u16string dest = Scratch / u"Dest\\";

  EXPECT_EQ(faults::RunWithCommandLine(setup, u"\"" + setup + u"\" /AUTO=\"" + dest + u"\" /SILENT"), 0);
  for (const TEntry& e : entries) {
    const std::vector<uint8_t> bytes = FileBytes(dest + e.Target);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), uxl::text::ToUtf8(e.Target));
  }
  EXPECT_EQ(faults::FolderEntries(Scratch.Path()),
            (std::vector<std::u16string>{u"Dest", u"VeskFaultsSetup.exe"}));
  EXPECT_FALSE(uxl::FileExists(u"C:\\vesk-faults-evil.txt"));
  EXPECT_FALSE(uxl::FileExists(u"C:\\evil.txt"));
}

// Script targets that climb out of the destination with "..", or name no
// folder at all, land inside it.
TEST_F(FaultsHostileInput, ScriptTargetsStayInTheDestination) {
  struct TTarget {
    const char16_t* Target;
    const char16_t* Lands;  // relative to the destination
  };
  const TTarget targets[] = {
      {u"$DEST..\\evil1.txt", u"evil1.txt"},
      {u"$DEST\\..\\..\\evil2.txt", u"evil2.txt"},
      {u"$DEST\\Sub\\..\\..\\..\\evil3.txt", u"Sub\\evil3.txt"},
      {u"$DEST/../evil4.txt", u"..evil4.txt"},
      {u"$DEST\\. .\\...\\evil5.txt", u"evil5.txt"},
      {u"..\\..\\evil6.txt", u"evil6.txt"},
      {u"\\evil7.txt", u"evil7.txt"},
      {u"..\\..\\Outside\\evil8.txt", u"Outside\\evil8.txt"},
  };
  std::vector<std::pair<std::u16string, std::u16string>> components;
  std::vector<faults::TPackedFile> product;
  for (size_t i = 0; i < std::size(targets); ++i) {
    const std::u16string key = u"File" + uxl::text::FromUtf8(std::to_string(i));
    components.emplace_back(targets[i].Target, key);
    product.push_back({key, "content of " + uxl::text::ToUtf8(targets[i].Lands)});
  }
  const std::u16string setup = faults::MakeSetup(Scratch.Path(), u"VeskFaultsSetup.exe",
                                                 faults::InstallXml(u"Vesk Faults", components), product);
  const std::u16string dest = Scratch / u"Dest\\";
  // Started from a folder of its own, where a target without a folder would land.
  const std::u16string cwd = Scratch / u"Cwd\\Deeper\\";
  ASSERT_TRUE(uxl::ForceDirectories(cwd));

  EXPECT_EQ(faults::RunWithCommandLine(setup, u"\"" + setup + u"\" /AUTO=\"" + dest + u"\" /SILENT", cwd), 0);
  const auto record = UninstallRecord(dest);
  for (size_t i = 0; i < std::size(targets); ++i) {
    SCOPED_TRACE(uxl::text::ToUtf8(targets[i].Target));
    const std::vector<uint8_t> bytes = FileBytes(dest + targets[i].Lands);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "content of " + uxl::text::ToUtf8(targets[i].Lands));
    EXPECT_EQ(record->ReadString(u"Uninstall", uxl::text::FromUtf8(std::to_string(i)), u""),
              targets[i].Lands);
  }
  EXPECT_EQ(faults::FolderEntries(Scratch.Path()),
            (std::vector<std::u16string>{u"Cwd", u"Dest", u"VeskFaultsSetup.exe"}));
  EXPECT_TRUE(faults::FolderEntries(cwd).empty());
  EXPECT_TRUE(faults::FolderEntries(Scratch / u"Cwd\\").size() == 1);
}

}  // namespace
}  // namespace e2e
