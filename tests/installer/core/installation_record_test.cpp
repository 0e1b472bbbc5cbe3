#include "installer/core/installation_record.h"

#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace installer;

// The list of replaced files as the uninstaller reads it back: full paths, the
// archive in the destination's backup folder, nothing that points elsewhere.
TEST(InstallationRecord, TheReplacedFilesReadBackInsideTheirFolderOnly) {
  const vesk_test::ScratchDir dest;
  const std::u16string archive = dest / u"!Backup\\z Before install 5.10 [2026.12.13 14-02-11].zip";
  const std::u16string elsewhere = u"C:\\Program Files\\Common Files\\Vesk\\Sample.m3u";
  uxl::TUXLIniFile record;
  AddReplacedEntry(record, dest.Path(), {dest / u"Docs\\ReadMe.txt", archive, u"Program\\Docs\\ReadMe.txt"});
  AddReplacedEntry(record, dest.Path(),
                   {elsewhere, archive, u"Outside\\C\\Program Files\\Common Files\\Vesk\\Sample.m3u"});
  // As a damaged or forged record could have them.
  const struct {
    const char16_t* Path;
    const char16_t* Archive;
    const char16_t* Entry;
  } forged[] = {{u"..\\Victim\\a.txt", u"a.zip", u"a"},
                {u"Kept\\..\\..\\Victim\\a.txt", u"a.zip", u"a"},
                {u"Letter.txt", u"..\\..\\Victim.zip", u"a"},
                {u"Letter.txt", u"C:\\x.zip", u"a"},
                {u"Letter.txt", u"", u"a"},
                {u"Letter.txt", u"a.zip", u""}};
  int n = record.ReadInteger(ReplacedSection, u"Count", 0);
  for (const auto& f : forged) {
    const std::u16string key = uxl::IntToStr(n++);
    record.WriteString(ReplacedSection, key, f.Path);
    record.WriteString(ReplacedSection, key + u".Archive", f.Archive);
    record.WriteString(ReplacedSection, key + u".Entry", f.Entry);
  }
  record.WriteInteger(ReplacedSection, u"Count", n);

  EXPECT_EQ(record.ReadString(ReplacedSection, u"0", u""), u"Docs\\ReadMe.txt");
  EXPECT_EQ(record.ReadString(ReplacedSection, u"0.Archive", u""), uxl::ExtractFileName(archive));
  const auto files = ReplacedFiles(record, dest.Path(), {u"C:\\Program Files\\"});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Path, dest / u"Docs\\ReadMe.txt");
  EXPECT_EQ(files[0].Archive, archive);
  EXPECT_EQ(files[0].Entry, u"Program\\Docs\\ReadMe.txt");
  EXPECT_EQ(files[1].Path, elsewhere);
  // A full path outside the folders the setup writes to is not put back.
  EXPECT_EQ(ReplacedFiles(record, dest.Path(), {}).size(), 1u);
}

}  // namespace
