/*
 * Tests how DestinationProblem sorts a candidate install folder into exactly one
 * TDestinationProblem, judged against a TDestinationFacts that describes the machine, and how
 * FormatByteSize renders byte counts. Machine builds the shared facts: fixed folder lists, plus
 * callbacks that answer whether a drive root exists and how much space a folder's drive has free.
 * Each test copies those facts and changes only the field it is about, so every case can be traced
 * back to this one machine.
 */
#include "installer/destination/destination_rule.h"

#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

using P = TDestinationProblem;

// A machine with drives C: and D: and the share \\srv\media; D: has 1 MB free.
TDestinationFacts Machine() {
  TDestinationFacts facts;
  facts.WindowsFolder = u"C:\\Windows";
  facts.ProgramFilesFolders = {u"C:\\Program Files\\", u"C:\\Program Files (x86)\\"};
  facts.ProfileFolders = {u"C:\\Users\\ann\\", u"C:\\Users\\ann\\Documents\\", u"C:\\Users\\ann\\Downloads"};
  // The folder length test adds this count to the folder's own length before comparing against
  // MaxFilePathLength.
  facts.LongestFileName = 20;
  facts.RootExists = [](std::u16string_view root) {
    // Both cases of the C: root are listed, so a lowercase drive letter is found whichever case
    // the rule passes to this callback.
    return root == u"C:\\" || root == u"c:\\" || root == u"D:\\" || root == u"\\\\srv\\media\\";
  };
  facts.FreeBytes = [](std::u16string_view folder) -> std::optional<uint64_t> {
    // Only D: reports 1 MB (1,048,576 bytes); every other folder reports 1 TB, so D: is the one
    // drive that can fall short.
    if (folder.starts_with(u"D:")) return 1u << 20;
    return uint64_t{1} << 40;
  };
  // 5 MB (5,242,880 bytes) is more than D: has, so D:\Vesk ends as NotEnoughSpace in the table
  // below.
  facts.RequiredBytes = 5u << 20;
  return facts;
}

TEST(DestinationRule, EachRefusalHasItsOwnReason) {
  // The path is 3 + 240 = 243 characters; with the 20 of LongestFileName, the expected TooLong
  // shows this total lies past the limit.
  const std::u16string longName = u"C:\\" + std::u16string(240, u'x');
  const struct {
    std::u16string Path;
    P Expected;
  } cases[] = {
      {u"C:\\Program Files\\Vesk", P::None},
      {u"C:\\Program Files\\Vesk\\", P::None},
      {u"c:/Program Files/Vesk", P::None},
      {u"\\\\srv\\media\\Vesk", P::None},
      {u"\\\\?\\C:\\Tools\\Vesk", P::None},
      {u"C:\\Users\\ann\\Documents\\Vesk", P::None},  // a folder in Documents is the user's choice
      {u"", P::Empty},
      {u"   ", P::Empty},
      {u"Vesk", P::Relative},
      {u"C:Vesk", P::Relative},
      {u"\\Vesk", P::Relative},
      {u"..\\Vesk", P::Relative},
      {u"\\\\srv", P::Relative},
      {u"\\\\.\\C:\\Vesk", P::Relative},
      {u"C:\\bad|na*me", P::ForbiddenName},
      {u"C:\\a\\..\\Vesk", P::ForbiddenName},
      {u"C:\\Vesk.", P::ForbiddenName},
      {u"C:\\Tools\\con.txt", P::ForbiddenName},
      {u"C:\\Tools\\LPT1", P::ForbiddenName},
      {u"C:\\Tools\\a\tb", P::ForbiddenName},
      {longName, P::TooLong},
      {u"Q:\\Vesk", P::NoSuchDrive},
      {u"\\\\other\\media\\Vesk", P::NoSuchDrive},
      {u"C:\\", P::DriveRoot},
      {u"C:", P::Relative},
      {u"\\\\srv\\media", P::DriveRoot},
      {u"C:\\Windows", P::WindowsFolder},
      {u"c:\\windows\\System32\\Vesk", P::WindowsFolder},
      {u"C:\\WindowsApps\\Vesk", P::None},  // only the folder itself and below it
      {u"C:\\Program Files", P::ProgramFilesFolder},
      {u"C:\\program files (x86)\\", P::ProgramFilesFolder},
      {u"C:\\Users\\ann", P::ProfileFolder},
      {u"C:\\Users\\ann\\documents", P::ProfileFolder},
      {u"C:\\Users\\ann\\Downloads\\", P::ProfileFolder},
      {u"D:\\Vesk", P::NotEnoughSpace},
  };
  // One set of facts serves every case, and each path expects a single problem, so the order of
  // the checks decides the answer: "C:" is Relative while "C:\" is DriveRoot.
  const TDestinationFacts facts = Machine();
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(DestinationProblem(c.Path, facts)), static_cast<int>(c.Expected))
        << uxl::text::ToUtf8(c.Path);
}

// The limit counts the product's own files below the folder: the same
// folder passes for a product of short names and fails for one of long names.
TEST(DestinationRule, LengthCountsTheLongestFileBelowTheFolder) {
  TDestinationFacts facts = Machine();
  const std::u16string folder = u"C:\\" + std::u16string(200, u'x') + u"\\";
  // The folder is 3 + 200 + 1 = 204 characters, so folder plus longest name lands exactly on
  // MaxFilePathLength, which still passes.
  facts.LongestFileName = MaxFilePathLength - folder.size();
  EXPECT_EQ(DestinationProblem(folder, facts), P::None);
  facts.LongestFileName += 1;
  EXPECT_EQ(DestinationProblem(folder, facts), P::TooLong);
}

// Space is judged only once it is known, and on the drive of the folder.
TEST(DestinationRule, SpaceOnlyWhenKnown) {
  TDestinationFacts facts = Machine();
  // Zero required bytes means the size is not yet known, so D: passes despite its 1 MB.
  facts.RequiredBytes = 0;
  EXPECT_EQ(DestinationProblem(u"D:\\Vesk", facts), P::None);
  // Requiring exactly the free amount passes; one byte more is refused.
  facts.RequiredBytes = 1u << 20;
  EXPECT_EQ(DestinationProblem(u"D:\\Vesk", facts), P::None);
  facts.RequiredBytes += 1;
  EXPECT_EQ(DestinationProblem(u"D:\\Vesk", facts), P::NotEnoughSpace);
  // A drive whose free space cannot be told is not refused.
  facts.FreeBytes = [](std::u16string_view) { return std::optional<uint64_t>(); };
  EXPECT_EQ(DestinationProblem(u"D:\\Vesk", facts), P::None);
}

// Below 1024 the count is shown in whole bytes; from there on it is divided by 1024 and shown with
// one decimal, e.g. 12900000 / 1048576 = 12.30, giving "12.3 MB".
TEST(DestinationRule, ByteSizes) {
  const struct {
    uint64_t Bytes;
    const char* Text;
  } cases[] = {{0, "0 bytes"},
               {1023, "1023 bytes"},
               {1024, "1.0 KB"},
               {1536, "1.5 KB"},
               {5u << 20, "5.0 MB"},
               {12900000, "12.3 MB"},
               {uint64_t{3} << 30, "3.0 GB"},
               {uint64_t{2} << 40, "2.0 TB"}};
  for (const auto& c : cases) EXPECT_EQ(uxl::text::ToUtf8(FormatByteSize(c.Bytes)), c.Text) << c.Bytes;
}

}  // namespace
}  // namespace installer
