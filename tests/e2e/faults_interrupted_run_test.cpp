// A run killed while it writes the product's files (power cut, task manager):
// started again, the setup completes and leaves a whole installation.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Big enough that writing it takes a while; every 64 KiB block is numbered,
// so a block out of place or missing shows.
std::string BigFile() {
  std::string block(65536, '\0');
  uint32_t x = 2463534242u;
  for (char& c : block) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  std::string bytes;
  constexpr int Blocks = 384;  // 24 MiB
  bytes.reserve(static_cast<size_t>(Blocks) * block.size());
  for (int i = 0; i < Blocks; ++i) {
    block.replace(0, 4, reinterpret_cast<const char*>(&i), 4);
    bytes += block;
  }
  return bytes;
}

TEST(FaultsInterruptedRun, RunAgainAfterAKillCompletesTheInstallation) {
  DeleteUninstallEntry(u"VeskFaults");
  vesk_test::ScratchDir scratch;
  const std::string big = BigFile();
  const std::vector<faults::TPackedFile> files = {
      {u"First.txt", "first\n"}, {u"Big.bin", big}, {u"Last.txt", "last\n"}};
  const std::u16string setup = faults::MakeSetup(
      scratch.Path(), u"VeskFaultsSetup.exe",
      faults::InstallXml(
          u"Vesk Faults",
          {{u"$DEST\\First.txt", u""}, {u"$DEST\\Data\\Big.bin", u"Big.bin"}, {u"$DEST\\Last.txt", u""}}),
      files);
  const std::u16string dest = scratch / u"Dest\\";
  const std::u16string commandLine = u"\"" + setup + u"\" /AUTO=\"" + dest + u"\" /SILENT";
  const std::u16string bigTarget = dest + u"Data\\Big.bin";
  const std::u16string log = scratch / u"Logs\\first run.log";

  {
    const faults::TStarted first = faults::Start(setup, commandLine + u" /LOG=\"" + log + u"\"");
    ASSERT_TRUE(first);
    // Killed as soon as the big file is there, while it is being written.
    for (int i = 0; i < 60000 && !uxl::FileExists(bigTarget) && first.Wait(0) == -1; ++i) ::Sleep(1);
    first.Kill();
  }
  ASSERT_TRUE(uxl::FileExists(bigTarget)) << "the first run never reached the big file";
  const size_t written = FileBytes(bigTarget).size();
  RecordProperty("BigFileBytesWhenKilled", std::to_string(written));
  EXPECT_FALSE(uxl::FileExists(dest + u"Uninstall.dat")) << "killed after the end of the extraction";
  // The log of the killed run ends with the file it was writing.
  const std::vector<uint8_t> logBytes = FileBytes(log);
  std::string logText(logBytes.begin(), logBytes.end());
  while (!logText.empty() && (logText.back() == '\n' || logText.back() == '\r')) logText.pop_back();
  const std::string lastLine = logText.substr(logText.find_last_of('\n') + 1);
  EXPECT_NE(lastLine.find("Writing " + uxl::text::ToUtf8(bigTarget)), std::string::npos) << logText;

  EXPECT_EQ(faults::RunWithCommandLine(setup, commandLine), 0);
  EXPECT_EQ(FileBytes(dest + u"First.txt"), std::vector<uint8_t>({'f', 'i', 'r', 's', 't', '\n'}));
  EXPECT_TRUE(FileBytes(bigTarget) == std::vector<uint8_t>(big.begin(), big.end())) << "Big.bin is not whole";
  EXPECT_EQ(FileBytes(dest + u"Last.txt"), std::vector<uint8_t>({'l', 'a', 's', 't', '\n'}));
  const auto record = UninstallRecord(dest);
  EXPECT_EQ(record->ReadInteger(u"Uninstall", u"Count", 0), 5);
  EXPECT_EQ(record->ReadString(u"Uninstall", u"1", u""), u"Data\\Big.bin");
  EXPECT_TRUE(UninstallEntryExists(u"VeskFaults"));
  DeleteUninstallEntry(u"VeskFaults");
}

}  // namespace
}  // namespace e2e
