/*
 * Tests the installer's file helpers on real files in scratch folders. They cover copying that
 * raises errors, copying into a temporary folder with deletion scheduled at restart, deleting or
 * deferring a file that is in use, listing files recursively with an excluded branch, running a
 * program and waiting for it, and relaunching the uninstaller from the temporary folder. Several
 * tests start the helper program found next to the test executable. Tests that change the system's
 * list of pending renames save it first and restore it at the end.
 */
#include "installer/core/file_helpers.h"
#include "installer/core/uninstaller_launch.h"

#include "tests/support/test_support.h"
#include "tests/support/win32/pending_renames.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/error.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace installer;
using uxl::win::W;
using vesk_test::ScratchDir;

// The helper program lies in the same folder as the test executable.
std::u16string Helper() {
  return uxl::GetExeFolder() + u"vesk_test_helper.exe";
}

// Wraps a path in double quotes so it stays one argument on a command line.
std::u16string Quoted(const std::u16string& path) {
  std::u16string quoted(1, u'"');
  quoted.append(path);
  quoted.push_back(u'"');
  return quoted;
}

std::string ReadText(const std::u16string& path) {
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(CopyFileOrRaise, OverwritesTheTargetAndNamesBothFilesWhenItFails) {
  ScratchDir dir;
  vesk_test::WriteFileBytes(dir / u"a.txt", "new");
  vesk_test::WriteFileBytes(dir / u"b.txt", "old, longer");
  // The target was longer than the source. Getting "new" back rather than "newd, longer" shows the
  // whole file is replaced.
  CopyFileOrRaise(dir / u"a.txt", dir / u"b.txt");
  EXPECT_EQ(ReadText(dir / u"b.txt"), "new");

  const std::u16string missing = dir / u"missing.txt";
  try {
    CopyFileOrRaise(missing, dir / u"c.txt");
    FAIL() << "no error raised";
  } catch (const uxl::EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    // The message is the error code, the system's text for it, and then "source -> target".
    EXPECT_EQ(e.Message(), u"System Error.  Code: 2.\r\n" + uxl::sys::SystemErrorText(ERROR_FILE_NOT_FOUND) +
                               missing + u" -> " + (dir / u"c.txt"));
  }
  // A failed copy leaves no target file behind.
  EXPECT_FALSE(uxl::FileExists(dir / u"c.txt"));
}

TEST(CopyToTempFolder, CopiesUnderTheSameNameAndSchedulesTheCopyForDeletion) {
  ScratchDir source, temp;
  vesk_test::WriteFileBytes(source / u"Uninstall.dat", "data");
  // The copy keeps the file name and lands directly in the given folder.
  const std::u16string copy = CopyToTempFolder(temp.Path(), source / u"Uninstall.dat");
  EXPECT_EQ(copy, temp / u"Uninstall.dat");
  EXPECT_EQ(ReadText(copy), "data");
  EXPECT_TRUE(vesk_test::IsScheduledForDeletion(copy));
}

TEST(DeleteFileOrSchedule, MissingAndReadOnlyFiles) {
  ScratchDir dir;
  EXPECT_NO_THROW(DeleteFileOrSchedule(dir / u"missing.txt"));
  // A folder is not a file: it stays.
  ASSERT_TRUE(uxl::ForceDirectories(dir / u"Folder"));
  DeleteFileOrSchedule(dir / u"Folder");
  EXPECT_TRUE(uxl::DirectoryExists(dir / u"Folder"));

  vesk_test::WriteFileBytes(dir / u"ro.txt", "x");
  // Read-only and hidden attributes must not stop the deletion.
  ASSERT_TRUE(uxl::SetFileAttributes(dir / u"ro.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  DeleteFileOrSchedule(dir / u"ro.txt");
  EXPECT_FALSE(uxl::FileExists(dir / u"ro.txt"));
}

TEST(DeleteFileOrSchedule, AProgramThatIsRunningIsMovedAsideAtOnce) {
  ScratchDir dir;
  const std::u16string exe = dir / u"Running.exe";
  ASSERT_TRUE(uxl::CopyFile(Helper(), exe, false));
  // "sleep" keeps the helper running, so its executable file stays in use.
  std::u16string line = Quoted(exe) + u" sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(
      ::CreateProcessW(nullptr, W(line), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &pi));
  const uxl::win::UniqueProcess process(pi.hProcess), thread(pi.hThread);
  // A timeout here shows the process is still running when the delete is tried.
  ASSERT_EQ(::WaitForSingleObject(process.get(), 200), static_cast<DWORD>(WAIT_TIMEOUT));

  DeleteFileOrSchedule(exe);
  EXPECT_FALSE(uxl::FileExists(exe));
  // The moved file waits in the temporary folder for the next start.
  const std::u16string pending = vesk_test::PendingRenames();
  // The file is moved into the temporary folder under a name starting with "del" and queued there
  // for deletion.
  EXPECT_NE(pending.find(u"\\??\\" + uxl::GetTempFolder() + u"del"), std::u16string::npos);

  ::TerminateProcess(process.get(), 0);
  ::WaitForSingleObject(process.get(), 5000);
}

// Held so that it can be neither deleted nor renamed: the file stays where it
// is, the system deletes it at the next start, and the run says a restart is due.
TEST(RemoveFile, AFileThatCannotEvenBeMovedGoesAtTheNextRestart) {
  ScratchDir dir;
  // Pending renames are system-wide, so they are saved here and restored at the end.
  const std::u16string pendingBefore = vesk_test::PendingRenames();
  const std::u16string file = dir / u"Held.exe";
  vesk_test::WriteFileBytes(file, "held");
  {
    // Sharing only read access means no other open may delete or rename the file while this handle
    // lives.
    const uxl::win::UniqueFile held(
        ::CreateFileW(W(file), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_FALSE(FilesAwaitRestart());
    EXPECT_EQ(RemoveFile(file), drAtRestart);
    EXPECT_TRUE(uxl::FileExists(file));
    EXPECT_TRUE(vesk_test::IsScheduledForDeletion(file));
    EXPECT_TRUE(FilesAwaitRestart());
  }
  // A file that does not exist counts as already gone.
  EXPECT_EQ(RemoveFile(dir / u"missing.txt"), drGone);
  vesk_test::RestorePendingRenames(pendingBefore);
}

TEST(FindFiles, ListsFilesBeforeSubfoldersAndSkipsTheExcludedBranch) {
  ScratchDir dir;
  // The names check ordering (Other9 before Other10, files before subfolders) and a prefix trap:
  // "Subway" must survive the exclusion of "Sub".
  for (const auto* name : {u"Sub\\Deep\\c.txt", u"Sub\\b.txt", u"Subway\\d.txt", u"Other10\\f.txt",
                           u"Other9\\e.txt", u"a.txt"}) {
    ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFilePath(dir / name)));
    vesk_test::WriteFileBytes(dir / name, "x");
  }
  const struct {
    const char* Case;
    std::u16string Exclude;
    std::vector<std::u16string> Expected;
  } cases[] = {
      {"nothing excluded",
       u"",
       {u"a.txt", u"Other9\\e.txt", u"Other10\\f.txt", u"Sub\\b.txt", u"Sub\\Deep\\c.txt", u"Subway\\d.txt"}},
      {"a subfolder, other letter case",
       dir / u"SUB\\",
       {u"a.txt", u"Other9\\e.txt", u"Other10\\f.txt", u"Subway\\d.txt"}},
      {"a deeper folder",
       dir / u"Sub\\Deep\\",
       {u"a.txt", u"Other9\\e.txt", u"Other10\\f.txt", u"Sub\\b.txt", u"Subway\\d.txt"}},
  };
  for (const auto& c : cases) {
    uxl::TUXLStringList list;
    // An item added beforehand shows that FindFiles appends to the list and keeps what is already
    // in it.
    list.Add(u"kept");
    FindFiles(dir.Path(), c.Exclude, list);
    std::vector<std::u16string> expected{u"kept"};
    for (const auto& name : c.Expected) expected.push_back(dir / name);
    std::vector<std::u16string> got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(list.Strings(i));
    EXPECT_EQ(got, expected) << c.Case;
  }
}

TEST(RunAndWait, ReturnsAfterTheProgramHasEnded) {
  ScratchDir dir;
  const std::u16string out = dir / u"out.txt";
  // With /PATH the helper only writes what it was given and ends.
  EXPECT_TRUE(RunAndWait(Quoted(Helper()) + u" /PATH=x /OUT=" + Quoted(out)));
  EXPECT_TRUE(uxl::FileExists(out));
  // A program that cannot be started gives false instead of an exception.
  EXPECT_FALSE(RunAndWait(Quoted(dir / u"missing.exe")));
}

TEST(RelaunchFromTempFolder, StartsTheCopyWithThePathOfTheProductFolderFirst) {
  // The test process itself must not take the uninstaller's role, or the relaunch would not be
  // tested.
  EXPECT_FALSE(IsRunningAsUninstaller());
  ScratchDir product, results;
  const std::u16string exe = product / u"Uninstall.exe";
  ASSERT_TRUE(uxl::CopyFile(Helper(), exe, false));
  vesk_test::WriteFileBytes(product / u"Uninstall.dat", "IPK5 data");
  const std::u16string out = results / u"relaunched.txt";
  const std::u16string params = u"/AUTO /OUT=" + Quoted(out);
  // The helper, started as Uninstall.exe beside Uninstall.dat, relaunches a copy of itself from
  // the temporary folder.
  ASSERT_TRUE(RunAndWait(Quoted(exe) + u" " + params));

  // The copy runs on its own: wait for its report.
  for (int i = 0; i < 100 && !uxl::FileExists(out); ++i) ::Sleep(100);
  ASSERT_TRUE(uxl::FileExists(out));
  ::Sleep(200);
  const std::u16string temp = uxl::GetTempFolder();
  const std::string report = ReadText(out);
  const std::u16string expected =
      temp + u"Uninstall.exe\n/PATH=\"" + product.Path() + u"\" " + params + u"\nuninstaller\n";
  EXPECT_EQ(uxl::text::FromUtf8(report), expected);
  EXPECT_EQ(ReadText(temp + u"Uninstall.dat"), "IPK5 data");
  EXPECT_TRUE(vesk_test::IsScheduledForDeletion(temp + u"Uninstall.exe"));
  EXPECT_TRUE(vesk_test::IsScheduledForDeletion(temp + u"Uninstall.dat"));
  // Removes the temporary copies now rather than leaving them until the scheduled deletion at
  // restart.
  uxl::DeleteFile(temp + u"Uninstall.exe");
  uxl::DeleteFile(temp + u"Uninstall.dat");
}

}  // namespace
