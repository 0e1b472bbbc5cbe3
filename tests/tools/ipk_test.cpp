/*
 * Exercises the ipk command-line tool in process by calling its Run entry with string streams, so
 * exit codes, standard output and the error stream can all be compared directly. The fixture
 * builds a scratch tree with an Install.xml next to a setup folder holding two language files and
 * an images subfolder. Each test packs that tree with pack, then runs list, verify or extract on
 * the result. Some tests write damaged or hostile packages, either by flipping bytes or by
 * building them with the package builder. The remaining tests check that every usage or input
 * error has its own message and exit code.
 */
#include "installer/package/builder.h"
#include "installer/package/reader.h"
#include "tests/support/test_support.h"
#include "tools/ipk/ipk_tool.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
  int Code;
  std::string Out;
  std::string Err;
};

// Runs the tool without starting a process; the two streams stand in for standard output and the
// error stream.
Result Ipk(std::vector<std::u16string> args) {
  std::ostringstream out, err;
  const int code = ipk::Run(args, out, err);
  return {code, out.str(), err.str()};
}

std::string Text(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

#ifdef _WIN32
// Paths are assembled as plain strings with the platform separator, while the package listing
// always uses a backslash.
constexpr char16_t kSep = u'\\';
#else
constexpr char16_t kSep = u'/';
#endif

class IpkTool : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::WriteFileBytes(Dir / u"Install.xml", "<Setup/>");
    Sub = Dir / u"setup";
    std::filesystem::create_directories(std::filesystem::path(std::u16string(Sub)));
    // Sub keeps a trailing separator, so file names can simply be appended to it.
    Sub += kSep;
    // b.lng is written before a.lng, so the sorted listing shows that order comes from the names
    // and not from the order of writing.
    vesk_test::WriteFileBytes(Sub + u"b.lng", "B");
    vesk_test::WriteFileBytes(Sub + u"a.lng", "A");
    std::filesystem::create_directories(std::filesystem::path(Sub + u"images"));
    vesk_test::WriteFileBytes(Sub + u"images" + kSep + u"page.bmp", "BM");
    Package = Dir / u"out.ipk";
  }
  vesk_test::ScratchDir Dir;
  std::u16string Sub;
  std::u16string Package;
};

TEST_F(IpkTool, PackListExtractVerify) {
  const Result packed =
      Ipk({u"pack", Package, u"--level", u"4", Sub, u"Renamed.xml=" + Dir / u"Install.xml"});
  ASSERT_EQ(0, packed.Code) << packed.Err;
  // Folder files sorted by their stored names, subfolders joined with '\'.
  const Result listed = Ipk({u"list", Package});
  EXPECT_EQ(0, listed.Code);
  // The second column matches each file's byte count, and the third is the sum of the sizes before
  // it (0, 1, 1+1=2, 2+2=4). Renamed.xml sorts after images, which shows the sort ignores letter
  // case; byte order would put 'R' before 'a'.
  EXPECT_EQ("a.lng\t1\t0\nb.lng\t1\t1\nimages\\page.bmp\t2\t2\nRenamed.xml\t8\t4\n", listed.Out);
  EXPECT_EQ(0, Ipk({u"verify", Package}).Code);

  const std::u16string all = Dir / u"all";
  ASSERT_EQ(0, Ipk({u"extract", Package, u"-o", all}).Code);
  EXPECT_EQ("BM", Text(vesk_test::ReadFileBytes(all + kSep + u"images" + kSep + u"page.bmp")));
  EXPECT_EQ("<Setup/>", Text(vesk_test::ReadFileBytes(all + kSep + u"Renamed.xml")));

  const std::u16string some = Dir / u"some";
  // The name is matched without regard to case, and the file is written under the spelling that
  // was asked for.
  ASSERT_EQ(0, Ipk({u"extract", Package, u"B.LNG", u"-o", some}).Code);
  EXPECT_EQ("B", Text(vesk_test::ReadFileBytes(some + kSep + u"B.LNG")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(some + kSep + u"a.lng")));

  // Reuses the same output folder; a name that is not in the package gives exit code 1.
  const Result missing = Ipk({u"extract", Package, u"c.lng", u"-o", some});
  EXPECT_EQ(1, missing.Code);
  EXPECT_NE(std::string::npos, missing.Err.find("\"c.lng\" is not in the package"));
}

TEST_F(IpkTool, RefusesNamesThatDifferOnlyInCase) {
  // A.LNG collides with the folder's a.lng; the tool refuses before writing, so no package file
  // appears.
  const Result r = Ipk({u"pack", Package, Sub, u"A.LNG=" + Dir / u"Install.xml"});
  EXPECT_EQ(1, r.Code);
  EXPECT_NE(std::string::npos, r.Err.find("differ only in letter case")) << r.Err;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Package)));
}

TEST_F(IpkTool, DamagedPackageFailsWithTheReadersMessage) {
  ASSERT_EQ(0, Ipk({u"pack", Package, Sub}).Code);
  auto bytes = vesk_test::ReadFileBytes(Package);
  // Flipping one bit in the middle of the file must be caught by both verify and list, which
  // report the reader's own message.
  bytes[bytes.size() / 2] ^= 0x10;
  vesk_test::WriteFileBytes(Package, Text(bytes));
  for (const auto& command : {u"verify", u"list"}) {
    const Result r = Ipk({command, Package});
    EXPECT_EQ(1, r.Code);
    EXPECT_NE(std::string::npos, r.Err.find("Package was corrupted")) << r.Err;
  }
}

// Names are data from the package: none may place a file outside DIR.
TEST_F(IpkTool, ExtractRefusesNamesThatLeaveTheFolder) {
  // The builder stores these names as given, bypassing pack's own checks, so extract's check is
  // tested alone: parent steps, both kinds of slash, a rooted name, a drive-relative name and an
  // empty name.
  for (const char16_t* name : {u"..\\evil.txt", u"sub/../../evil.txt", u"\\evil.txt", u"C:evil.txt", u""}) {
    installer::TSetupPackageBuilder builder(installer::SetupPackageKeySeed);
    uxl::TMemoryStream data(std::vector<uint8_t>{'x'});
    builder.Add(data, name);
    builder.SaveToFile(Package, 0);
    const Result r = Ipk({u"extract", Package, u"-o", Dir / u"x"});
    EXPECT_EQ(1, r.Code) << r.Err;
    EXPECT_NE(std::string::npos, r.Err.find("not a safe file name")) << r.Err;
  }
  // None of the attempts may have created a file next to the output folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Dir / u"evil.txt")));
}

// Large work shows a progress line on the error stream, never on the output
// a script reads; quiet mode shows none.
TEST_F(IpkTool, ProgressOnLargeWorkUnlessQuiet) {
  const std::u16string big = Dir / u"big.bin";
  // 9 * 1024 * 1024 = 9437184 bytes, the size shown in the listing below; the test expects this
  // amount of work to produce progress lines.
  vesk_test::WriteFileBytes(big, std::string(9 * 1024 * 1024, 'v'));
  const Result packed = Ipk({u"pack", Package, u"--level", u"0", big});
  ASSERT_EQ(0, packed.Code) << packed.Err;
  EXPECT_NE(std::string::npos, packed.Err.find("ipk: compressing 100%\n")) << packed.Err;
  const Result listed = Ipk({u"list", Package});
  EXPECT_NE(std::string::npos, listed.Err.find("ipk: unpacking 100%\n")) << listed.Err;
  // Standard output still holds only the listing line, so a script reading it sees no progress
  // text.
  EXPECT_EQ("big.bin\t9437184\t0\n", listed.Out);
  for (const auto& command : {u"verify", u"list"})
    EXPECT_EQ("", Ipk({command, u"--quiet", Package}).Err) << uxl::text::ToUtf8(command);
}

// Each way a maker can get the command line or the input wrong ends with its
// own message and exit code, names the file it concerns, and reads as one
// plain line (no system error header, no CR LF).
TEST_F(IpkTool, MessagesAndExitCodes) {
  const std::u16string xml = Dir / u"Install.xml";
  const std::u16string empty = Dir / u"empty";
  std::filesystem::create_directories(std::filesystem::path(empty));
  const std::u16string missing = Dir / u"missing.ipk";
  struct Case {
    std::vector<std::u16string> Args;
    int Code;
    std::string Says;
  };
  // Help and version exit with 0, command-line mistakes exit with 2, and problems with files or
  // package content exit with 1.
  const Case cases[] = {
      {{u"--help"}, 0, "ipk pack OUT"},
      {{u"pack", u"--help"}, 0, "ipk pack OUT"},
      {{u"--version"}, 0, "ipk 1."},
      {{}, 2, "no command given"},
      {{u"unpack"}, 2, "unknown command"},
      {{u"pack", u"x.ipk"}, 2, "at least one file"},
      {{u"pack", u"x.ipk", u"--level", u"12", u"a"}, 2, "0 to 9"},
      {{u"pack", u"x.ipk", u"--levle", u"4", u"a"}, 2, "unknown option \"--levle\""},
      {{u"extract", u"x.ipk"}, 2, "-o DIR"},
      {{u"pack", Package, u"no-such-file"}, 1, "no such file or folder: \"no-such-file\""},
      {{u"pack", Package, u"..\\evil.txt=" + xml},
       1,
       "\"..\\evil.txt\" (" + uxl::text::ToUtf8(xml) + ") is not a safe"},
      {{u"pack", Package, u"C:\\evil.txt=" + xml},
       1,
       "\"C:\\evil.txt\" (" + uxl::text::ToUtf8(xml) + ") is not a safe"},
      {{u"pack", Package, empty}, 1, "nothing to pack"},
      {{u"pack", Package, u"--allow-empty", empty}, 0, "packed 0 files (8 bytes of payload)"},
      {{u"pack", Dir / u"setup", xml}, 1, "\"" + uxl::text::ToUtf8(Dir / u"setup") + "\" is a folder"},
      {{u"pack", Package, xml}, 0, "packed 1 file (56 bytes of payload)"},
      {{u"verify", Package}, 0, ": OK, 1 file, 56 bytes of payload"},
      {{u"verify", u"-q", Package}, 0, ""},
      {{u"list", missing}, 1, "cannot read \"" + uxl::text::ToUtf8(missing) + "\": "},
      {{u"verify", xml}, 1, "cannot read \"" + uxl::text::ToUtf8(xml) + "\": "},
      {{u"extract", Package, u"-o", xml + kSep + u"sub"}, 1, "cannot write \"" + uxl::text::ToUtf8(xml)},
  };
  for (const auto& c : cases) {
    const Result r = Ipk(c.Args);
    // Output and errors are searched together, since help text and error messages go to different
    // streams.
    const std::string all = r.Out + r.Err;
    EXPECT_EQ(c.Code, r.Code) << c.Says << "\n" << all;
    EXPECT_NE(std::string::npos, all.find(c.Says)) << all;
    EXPECT_EQ(std::string::npos, all.find('\r')) << all;
    EXPECT_EQ(std::string::npos, all.find("System Error")) << all;
    // find with an empty string always matches at position 0, so an empty expectation instead
    // requires that nothing was printed at all.
    if (c.Says.empty()) {
      EXPECT_EQ("", all);
    }
  }
}

}  // namespace
