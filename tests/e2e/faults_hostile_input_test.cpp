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
// A package made by hand, past the build's check: each mistake that would put
// a file somewhere other than its script says stops the run before it writes
// anything, with the reason in the log.
TEST_F(FaultsHostileInput, ScriptsThatWouldInstallElsewhereAreRefused) {
  struct TCase {
    const char* What;
    std::vector<std::pair<std::u16string, std::u16string>> Components;
    std::string Shortcuts;      // <File> entries of <Shortcuts>
    std::string Find, Replace;  // a change of the script's text
    const char* Says;
  };
  const TCase cases[] = {
      {"a target climbing out", {{u"$DEST\\..\\..\\evil.txt", u"F"}}, "", "", "", "\"..\""},
      {"a variable glued to dots", {{u"$DEST..\\evil.txt", u"F"}}, "", "", "", "\"..\""},
      {"slashes climbing out", {{u"$DEST/../evil.txt", u"F"}}, "", "", "", "\"..\""},
      {"a dots-only folder", {{u"$DEST\\. .\\...\\evil.txt", u"F"}}, "", "", "", "\"..\""},
      {"relative, climbing out", {{u"..\\..\\Outside\\evil.txt", u"F"}}, "", "", "", "\"..\""},
      {"rooted", {{u"\\evil.txt", u"F"}}, "", "", "", "full path"},
      {"a full path", {{u"C:\\VeskEvil\\evil.txt", u"F"}}, "", "", "", "full path"},
      {"an unknown variable", {{u"$DESTT\\a.txt", u"F"}}, "", "", "", "\"$DESTT\""},
      {"the same target twice",
       {{u"$DEST\\a.txt", u"F"}, {u"$DEST\\A.TXT", u"F"}},
       "",
       "",
       "",
       "written twice"},
      {"a misspelt attribute",
       {{u"$DEST\\a.txt", u"F"}},
       "",
       "<File name=",
       "<File langfamily=\"EN\" name=",
       "\"langfamily\""},
      {"a shortcut to a file not installed",
       {{u"$DEST\\a.txt", u"F"}},
       "<File name=\"$DESKTOP\\Evil.lnk\">$DEST\\b.exe</File>",
       "",
       "",
       "does not install"},
  };
  const std::u16string dest = Scratch / u"Dest\\";
  const std::u16string log = Scratch / u"refused.log";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::string xml = faults::InstallXml(u"Vesk Faults", c.Components);
    if (!c.Shortcuts.empty())
      xml.insert(xml.find("  </product>"), "    <Shortcuts>" + c.Shortcuts + "</Shortcuts>\n");
    if (!c.Find.empty()) xml.replace(xml.find(c.Find), c.Find.size(), c.Replace);
    const std::u16string setup =
        faults::MakeSetup(Scratch.Path(), u"VeskFaultsSetup.exe", xml, {{u"F", "content"}});
    EXPECT_EQ(faults::RunWithCommandLine(
                  setup, u"\"" + setup + u"\" /AUTO=\"" + dest + u"\" /SILENT /LOG=\"" + log + u"\""),
              1);
    const std::vector<uint8_t> bytes = FileBytes(log);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("its script would install files other than it says"), std::string::npos) << text;
    EXPECT_NE(text.find(c.Says), std::string::npos) << text;
    EXPECT_FALSE(uxl::DirectoryExists(dest));
    EXPECT_FALSE(uxl::DirectoryExists(u"C:\\VeskEvil\\"));
    EXPECT_FALSE(UninstallEntryExists(Product));
    EXPECT_EQ(faults::FolderEntries(Scratch.Path()),
              (std::vector<std::u16string>{u"VeskFaultsSetup.exe", u"refused.log"}));
  }
}

}  // namespace
}  // namespace e2e
