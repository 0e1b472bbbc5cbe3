// File and folder operations against real files.

#include "uxl/utils/win32/filesystem.h"

#include "tests/support/test_support.h"
#include "uxl/sys/locale.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace uxl;
using vesk_test::ScratchDir;

namespace {

// Creates the parent folders first, so a nested path such as dir / "full\\f" needs one call. The
// ASSERT only returns from this helper, so the calling test goes on even when the folders could
// not be made.
void MakeFile(const std::u16string& path, std::string_view bytes = "x") {
  ASSERT_TRUE(ForceDirectories(ExtractFilePath(path)));
  vesk_test::WriteFileBytes(path, bytes);
}

// Copies the entries in index order, so tests can compare the list with a vector.
std::vector<std::u16string> Strings(const TUXLStringList& list) {
  std::vector<std::u16string> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(list.Strings(i));
  return result;
}

// Paths below Root, without it, sorted.
std::vector<std::u16string> Relative(const std::u16string& root, std::vector<std::u16string> paths) {
  // Every path must start with root, including its trailing delimiter: with root "X:\\t\\",
  // "X:\\t\\a\\f" becomes "a\\f".
  for (auto& p : paths) p = p.substr(root.size());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Collects every file below root, subfolders included; callers pass root with a trailing delimiter
// so that the names have no leading backslash.
std::vector<std::u16string> FilesBelow(const std::u16string& root) {
  TUXLStringList list;
  TUXLSearch search(list);
  search.SetFolder(root);
  search.Start(true);
  return Relative(root, Strings(list));
}

using Paths = std::vector<std::u16string>;

}  // namespace

// FileExists holds only for files and DirectoryExists only for folders; a missing or empty path is
// no file, and a missing file's size reads as 0.
TEST(FileSystem, ExistenceSizeAndAttributes) {
  ScratchDir dir;
  MakeFile(dir / u"f.bin", "12345");
  EXPECT_TRUE(FileExists(dir / u"f.bin"));
  EXPECT_FALSE(DirectoryExists(dir / u"f.bin"));
  EXPECT_TRUE(DirectoryExists(dir.Path()));
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_FALSE(FileExists(dir / u"missing"));
  EXPECT_FALSE(FileExists(u""));
  EXPECT_EQ(GetFileSize(dir / u"f.bin"), 5u);
  EXPECT_EQ(GetFileSize(dir / u"missing"), 0u);

  // With the read-only attribute set, DeleteFile fails and leaves ERROR_ACCESS_DENIED as the last
  // error. Once it is cleared the delete succeeds, a second delete reports file-not-found, and
  // attributes can no longer be set on the gone file.
  ASSERT_TRUE(SetFileAttributes(dir / u"f.bin", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(DeleteFile(dir / u"f.bin"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetFileAttributes(dir / u"f.bin", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile(dir / u"f.bin"));
  EXPECT_FALSE(DeleteFile(dir / u"f.bin"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetFileAttributes(dir / u"f.bin", FILE_ATTRIBUTE_NORMAL));
}

// Neither rename nor copy with the fail-if-exists flag replaces "b", which keeps its 1 byte.
// Copying with false overwrites it to 2 bytes, and a rename also moves a folder together with its
// content.
TEST(FileSystem, RenameAndCopyRespectExistingTargets) {
  ScratchDir dir;
  MakeFile(dir / u"a", "aa");
  MakeFile(dir / u"b", "b");
  EXPECT_FALSE(RenameFile(dir / u"a", dir / u"b"));
  EXPECT_FALSE(CopyFile(dir / u"a", dir / u"b", true));
  EXPECT_EQ(GetFileSize(dir / u"b"), 1u);
  EXPECT_TRUE(CopyFile(dir / u"a", dir / u"b", false));
  EXPECT_EQ(GetFileSize(dir / u"b"), 2u);
  EXPECT_TRUE(RenameFile(dir / u"a", dir / u"c"));
  EXPECT_FALSE(FileExists(dir / u"a"));
  EXPECT_TRUE(FileExists(dir / u"c"));
  ASSERT_TRUE(ForceDirectories(dir / u"d1\\inner"));
  EXPECT_TRUE(RenameFile(dir / u"d1", dir / u"d2"));
  EXPECT_TRUE(DirectoryExists(dir / u"d2\\inner"));
}

// An empty path fails. Doubled and trailing delimiters are accepted, and a folder that is already
// there counts as success. A path through an existing file, the file itself, or an unknown drive
// all fail.
TEST(FileSystem, ForceDirectoriesCreatesEveryMissingLevel) {
  ScratchDir dir;
  EXPECT_FALSE(ForceDirectories(u""));
  EXPECT_TRUE(ForceDirectories(dir / u"a\\b\\\\c\\"));
  EXPECT_TRUE(DirectoryExists(dir / u"a\\b\\c"));
  EXPECT_TRUE(ForceDirectories(dir / u"a\\b"));  // already there
  MakeFile(dir / u"file");
  EXPECT_FALSE(ForceDirectories(dir / u"file\\sub"));
  EXPECT_FALSE(ForceDirectories(dir / u"file"));
  EXPECT_FALSE(ForceDirectories(u"Q:\\no\\such\\drive"));
}

// A folder with content is kept and ERROR_DIR_NOT_EMPTY is left as the last error; a trailing
// delimiter on an empty folder is accepted.
TEST(FileSystem, RemoveEmptyFolderRefusesAFolderWithContent) {
  ScratchDir dir;
  MakeFile(dir / u"full\\f");
  ASSERT_TRUE(ForceDirectories(dir / u"empty"));
  EXPECT_FALSE(RemoveEmptyFolder(dir / u"full"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(FileExists(dir / u"full\\f"));
  EXPECT_TRUE(RemoveEmptyFolder(dir / u"empty\\"));
  EXPECT_FALSE(DirectoryExists(dir / u"empty"));
}

TEST(FileSystem, DeleteFolderLeavesSystemFilesAndTheirFolder) {
  ScratchDir dir;
  const std::u16string root = dir / u"product\\";
  MakeFile(root + u"a.txt");
  MakeFile(root + u"sub\\b.txt");
  MakeFile(root + u"locked.sys");
  MakeFile(root + u"z.txt");
  // A file with the system attribute is one DeleteFolder must not remove.
  ASSERT_TRUE(SetFileAttributes(root + u"locked.sys", FILE_ATTRIBUTE_SYSTEM));

  // The call fails with ERROR_DIR_NOT_EMPTY yet goes on past the protected file: "z.txt", which
  // sorts after "locked.sys", and the subfolder are gone too.
  EXPECT_FALSE(DeleteFolder(root, true));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(DirectoryExists(root));
  EXPECT_TRUE(FileExists(root + u"locked.sys"));
  EXPECT_FALSE(FileExists(root + u"a.txt"));
  EXPECT_FALSE(FileExists(root + u"z.txt"));
  EXPECT_FALSE(DirectoryExists(root + u"sub"));

  ASSERT_TRUE(SetFileAttributes(root + u"locked.sys", FILE_ATTRIBUTE_NORMAL));
  // The same folder given without its trailing delimiter is removed completely once nothing is
  // protected.
  EXPECT_TRUE(DeleteFolder(dir / u"product", true));
  EXPECT_FALSE(DirectoryExists(root));
  // An empty folder name is refused rather than taken as a current or root folder.
  EXPECT_FALSE(DeleteFolder(u"", true));
}

TEST(FileSystem, DeleteFolderWithoutRecursionKeepsSubfolders) {
  ScratchDir dir;
  MakeFile(dir / u"p\\a");
  MakeFile(dir / u"p\\sub\\b");
  // Without recursion only the files directly inside are removed; the subfolder remains, so the
  // folder cannot go and the call returns false.
  EXPECT_FALSE(DeleteFolder(dir / u"p", false));
  EXPECT_FALSE(FileExists(dir / u"p\\a"));
  EXPECT_TRUE(FileExists(dir / u"p\\sub\\b"));
}

TEST(FileSystem, PathsLongerThan260CharactersWork) {
  ScratchDir dir;
  // Nested folders of 60 characters each: well beyond 260 in total.
  std::u16string folder = dir.Path();
  // Each level adds 61 characters (60 letters and a delimiter), so six levels add 366 to the
  // scratch path, and "long.dat" pushes the file past the 400 asserted below.
  for (int i = 0; i < 6; ++i) folder += std::u16string(60, static_cast<char16_t>(u'a' + i)) + u"\\";
  const std::u16string file = folder + u"long.dat";
  ASSERT_GT(file.size(), 400u);

  ASSERT_TRUE(ForceDirectories(folder));
  EXPECT_TRUE(DirectoryExists(folder));
  vesk_test::WriteFileBytes(file, "long path");
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(GetFileSize(file), 9u);
  EXPECT_TRUE(CopyFile(file, folder + u"copy.dat", true));
  EXPECT_TRUE(RenameFile(folder + u"copy.dat", folder + u"moved.dat"));

  TUXLStringList listed;
  // A mask list is a series of patterns, each ended by ';'.
  EnumFiles(folder, u"*.dat;", listed);
  EXPECT_EQ(Relative(folder, Strings(listed)), (Paths{u"long.dat", u"moved.dat"}));
  // Only long.dat and moved.dat exist by now, because copy.dat was renamed to moved.dat.
  EXPECT_EQ(FilesBelow(dir.Path()).size(), 2u);

  EXPECT_TRUE(DeleteFile(folder + u"moved.dat"));
  // The first nested level, given without a trailing delimiter; deleting it recursively removes
  // the whole long tree.
  const std::u16string top = dir.Path() + std::u16string(60, u'a');
  EXPECT_TRUE(DeleteFolder(top, true));
  EXPECT_FALSE(DirectoryExists(top));
}

TEST(FileSystem, ExtendedFormFrom260Characters) {
  ScratchDir dir;
  const std::u16string folder = dir / u"t\\";
  MakeFile(folder + u"src");
  // The system drops a trailing dot from a plain path but keeps it in the
  // extended form: the name on disk shows which form the call used.
  const struct {
    size_t Length;
    bool Extended;
  } cases[] = {{259, false}, {260, true}};
  for (const auto& c : cases) {
    // The stem is one shorter than the case length so that the dot makes it exact: with a
    // 20-character folder and length 259, 238 'n's make a 258-character stem and a 259-character
    // target.
    const std::u16string stem = folder + std::u16string(c.Length - folder.size() - 1, u'n');
    const std::u16string target = stem + u".";
    ASSERT_EQ(target.size(), c.Length);
    ASSERT_TRUE(CopyFile(folder + u"src", target, false));
    TUXLStringList listed;
    // An empty mask lists every file in the folder, so the name found on disk tells whether the
    // dot survived.
    EnumFiles(folder, u"", listed);
    EXPECT_GE(listed.IndexOf(c.Extended ? target : stem), 0) << c.Length;
    // Existence and deletion go through the same form as the copy did, so they reach the file
    // whichever name it got on disk.
    EXPECT_TRUE(FileExists(target));
    EXPECT_TRUE(DeleteFile(target));
  }
}

TEST(FileSystem, FoldersJustBelowTheLongPathThresholdAreCreated) {
  ScratchDir dir;
  for (size_t length : {247u, 248u, 255u, 259u, 260u}) {
    // A 40-character first level plus its delimiter, then a second level sized to make the total
    // exactly the listed length: with a 30-character scratch path and length 260, that is 189
    // 'q's.
    const std::u16string folder =
        dir.Path() + std::u16string(40, u'p') + u"\\" + std::u16string(length - dir.Path().size() - 41, u'q');
    ASSERT_EQ(folder.size(), length);
    EXPECT_TRUE(ForceDirectories(folder)) << length;
    EXPECT_TRUE(DirectoryExists(folder)) << length;
    // The first level is removed after each length, so every round creates both levels anew.
    EXPECT_TRUE(DeleteFolder(dir.Path() + std::u16string(40, u'p'), true)) << length;
  }
}

TEST(FileSystem, FindFirstFiltersKindsAndMasks) {
  ScratchDir dir;
  MakeFile(dir / u"a.EXE");
  MakeFile(dir / u"b.dll");
  MakeFile(dir / u"c.txt");
  MakeFile(dir / u"hidden.exe");
  MakeFile(dir / u"sub.exe\\inner");
  // A file that is both hidden and system is expected in no listing below.
  ASSERT_TRUE(SetFileAttributes(dir / u"hidden.exe", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));

  // Runs one FindFirst/FindNext enumeration, checks the folder and kind of each hit, and expects
  // the handle to be released once the enumeration ends.
  const auto list = [&dir](std::u16string_view mask, TUXLFindKinds kinds) {
    Paths names;
    TUXLFindFileInfo info;
    if (FindFirst(dir.Path(), mask, kinds, info)) {
      do {
        EXPECT_EQ(info.Folder, dir.Path());
        EXPECT_EQ(info.Kind, info.FileName == u"sub.exe" ? fkFolder : fkFile);
        names.push_back(info.FileName);
      } while (FindNext(info));
    }
    EXPECT_FALSE(info.Handle);
    std::sort(names.begin(), names.end());
    return names;
  };
  // An empty mask matches everything. Mask matching ignores letter case ("*.exe" finds "a.EXE")
  // and applies to folders too, as "sub.exe" shows.
  EXPECT_EQ(list(u"", fksAll), (Paths{u"a.EXE", u"b.dll", u"c.txt", u"sub.exe"}));
  EXPECT_EQ(list(u"*.exe;*.dll;", fksAll), (Paths{u"a.EXE", u"b.dll", u"sub.exe"}));
  // fksFiles drops the folder that the mask also matches.
  EXPECT_EQ(list(u"*.exe;", fksFiles), (Paths{u"a.EXE"}));
  EXPECT_EQ(list(u"", fksFolders), (Paths{u"sub.exe"}));
  EXPECT_EQ(list(u"*.none;", fksFiles), Paths{});

  TUXLFindFileInfo info;
  // A missing folder fails without leaving a handle open.
  EXPECT_FALSE(FindFirst(dir / u"missing", u"", fksAll, info));
  EXPECT_FALSE(info.Handle);
  ASSERT_TRUE(FindFirst(dir.Path(), u"", fksAll, info));
  // FindClose clears the handle, and FindNext on the closed search fails.
  FindClose(info);
  EXPECT_FALSE(info.Handle);
  EXPECT_FALSE(FindNext(info));
}

TEST(FileSystem, SearchVisitsSubfoldersInNaturalOrder) {
  ScratchDir dir;
  // The names test the order: digits compare as numbers ("2" before "10"), and letters ignore
  // case.
  for (const auto* name : {u"2", u"10", u"1a", u"B", u"a"}) MakeFile(dir.Path() + name + u"\\f");
  MakeFile(dir / u"10\\5\\g");
  MakeFile(dir / u"top");

  TUXLStringList list;
  TUXLSearch search(list);
  std::vector<std::u16string> visited;
  // Receives each folder with its trailing delimiter, the root included; setting accept to false
  // for B keeps its file out of the list.
  search.OnFolder = [&](const std::u16string& folder, bool& accept) {
    visited.push_back(folder.substr(dir.Path().size()));
    accept = !folder.ends_with(u"\\B\\");
  };
  search.SetFolder(dir / u"");
  search.Start(true);
  EXPECT_FALSE(search.Active());
  // Subfolders come in natural order, and a folder's own subfolders (10\\5) follow right after it,
  // before the next sibling. B is still visited even though its files are refused.
  EXPECT_EQ(visited, (Paths{u"", u"1a\\", u"2\\", u"10\\", u"10\\5\\", u"a\\", u"B\\"}));
  // The root's file comes before any file of a subfolder.
  EXPECT_EQ(Strings(list), (Paths{dir / u"top", dir / u"1a\\f", dir / u"2\\f", dir / u"10\\f",
                                  dir / u"10\\5\\g", dir / u"a\\f"}));

  list.Clear();
  visited.clear();
  // Without recursion only the root is visited, and only its own file is listed.
  search.Start(false);
  EXPECT_EQ(Strings(list), (Paths{dir / u"top"}));
  EXPECT_EQ(visited, (Paths{u""}));
}

TEST(FileSystem, SearchEndsQuietlyOnAbortAndStop) {
  ScratchDir dir;
  for (const auto* name : {u"1", u"2", u"3"}) MakeFile(dir.Path() + name + u"\\f");
  TUXLStringList list;
  TUXLSearch search(list);
  search.SetFolder(dir.Path());
  search.OnFolder = [&](const std::u16string& folder, bool&) {
    // EAbort from the callback ends the search quietly; the file of folder 1, found before it,
    // stays in the list.
    if (folder.ends_with(u"\\2\\")) throw EAbort();
  };
  EXPECT_NO_THROW(search.Start(true));
  EXPECT_EQ(Strings(list), (Paths{dir / u"1\\f"}));
  EXPECT_FALSE(search.Active());

  list.Clear();
  search.OnFolder = [&](const std::u16string& folder, bool&) {
    // Stop during folder 2's callback still lets that folder's file in, but folder 3 is never
    // reached.
    if (folder.ends_with(u"\\2\\")) search.Stop();
  };
  search.Start(true);
  EXPECT_EQ(Strings(list), (Paths{dir / u"1\\f", dir / u"2\\f"}));

  // Other errors are the caller's.
  search.OnFolder = [](const std::u16string&, bool&) { throw EArgumentError(u"boom"); };
  // Any other exception leaves Start, and the search is no longer active afterwards.
  EXPECT_THROW(search.Start(true), EArgumentError);
  EXPECT_FALSE(search.Active());
}

TEST(FileSystem, CopyFolderContentsWithMaskList) {
  ScratchDir dir;
  const std::u16string src = dir / u"src\\";
  for (const auto* name : {u"a.exe", u"b.DLL", u"c.txt", u"sub\\d.exe", u"sub\\e.txt", u"sub\\deep\\f.dll"})
    MakeFile(src + name, "new");
  MakeFile(dir / u"dst\\a.exe", "old content");

  // With recursion, files matching the masks are copied at every depth; c.txt and e.txt stay
  // behind, and the existing a.exe is overwritten.
  EXPECT_TRUE(CopyFolderContents(src, dir / u"dst", u"*.exe;*.dll;", true));
  EXPECT_EQ(FilesBelow(dir / u"dst\\"), (Paths{u"a.exe", u"b.DLL", u"sub\\d.exe", u"sub\\deep\\f.dll"}));
  EXPECT_EQ(GetFileSize(dir / u"dst\\a.exe"), 3u);  // overwritten

  // Without recursion only the top-level files are copied; the missing target "flat\\x" is
  // created, both levels of it.
  EXPECT_TRUE(CopyFolderContents(src, dir / u"flat\\x", u"", false));
  EXPECT_EQ(FilesBelow(dir / u"flat\\"), (Paths{u"x\\a.exe", u"x\\b.DLL", u"x\\c.txt"}));

  // CopyFolderInto copies the folder itself, so its name "sub" becomes a level in the target.
  EXPECT_TRUE(CopyFolderInto(dir / u"src\\sub", dir / u"into", u"*.txt;", true));
  EXPECT_EQ(FilesBelow(dir / u"into\\"), (Paths{u"sub\\e.txt"}));

  // A missing source fails before the target folder is created.
  EXPECT_FALSE(CopyFolderContents(dir / u"missing", dir / u"none", u"", true));
  EXPECT_FALSE(DirectoryExists(dir / u"none"));
  // A target that cannot be created ends the copy.
  MakeFile(dir / u"blocker");
  // The target cannot be created because a file stands in its path.
  EXPECT_FALSE(CopyFolderContents(src, dir / u"blocker\\x", u"", true));
}

TEST(FileSystem, CopyIntoItsOwnSubfolderEnds) {
  ScratchDir dir;
  MakeFile(dir / u"a\\f");
  MakeFile(dir / u"a\\x\\g");
  // The copy lands inside the tree being copied, yet it holds only the original f and x\\g: the
  // copy is not copied into itself again.
  EXPECT_TRUE(CopyFolderContents(dir / u"a", dir / u"a\\x\\copy", u"", true));
  EXPECT_EQ(FilesBelow(dir / u"a\\x\\copy\\"), (Paths{u"f", u"x\\g"}));
  // Copying x into itself yields one x\\x level; it is not repeated as x\\x\\x.
  EXPECT_TRUE(CopyFolderInto(dir / u"a\\x", dir / u"a\\x", u"", true));
  EXPECT_TRUE(FileExists(dir / u"a\\x\\x\\g"));
  EXPECT_FALSE(DirectoryExists(dir / u"a\\x\\x\\x"));
}

TEST(FileSystem, TempFilesAndSpecialFolders) {
  const std::u16string temp = GetTempFolder();
  // The temporary folder name ends with a delimiter, so file names can be appended to it.
  EXPECT_TRUE(temp.ends_with(u"\\"));
  EXPECT_TRUE(DirectoryExists(temp));

  // Two calls with the same prefix give distinct names, each an existing empty file in the
  // temporary folder. Only the first three characters of the prefix appear in the name.
  const std::u16string first = GetTempFileName(u"VeskSetup");
  const std::u16string second = GetTempFileName(u"VeskSetup");
  EXPECT_NE(first, second);
  for (const auto& name : {first, second}) {
    EXPECT_EQ(ExtractFilePath(name), temp);
    EXPECT_TRUE(ExtractFileName(name).starts_with(u"Ves")) << testing::PrintToString(name);
    EXPECT_FALSE(ExtractFileName(name).starts_with(u"Vesk"));
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(GetFileSize(name), 0u);
    EXPECT_TRUE(DeleteFile(name));
  }

  const std::u16string exe = GetExeFileName();
  EXPECT_TRUE(FileExists(exe));
  // The exe folder ends with a delimiter and is the exe file name's own folder.
  EXPECT_EQ(GetExeFolder() + ExtractFileName(exe), exe);

  ScratchDir dir;
  // The current folder is saved and put back at the end, because changing it affects the whole
  // test process; it compares by SameText since letter case may differ.
  const std::u16string before = GetCurrentFolder();
  ASSERT_TRUE(before.ends_with(u"\\"));
  ASSERT_TRUE(SetCurrentFolder(dir.Path()));
  EXPECT_TRUE(sys::SameText(GetCurrentFolder(), dir.Path()));
  EXPECT_FALSE(SetCurrentFolder(dir / u"missing"));
  EXPECT_TRUE(SetCurrentFolder(before));
}

TEST(FileSystem, GetTempFileNameRaisesWhenTheFolderIsUnusable) {
  ScratchDir dir;
  // Saved while TMP still holds its old value. The restore below uses no ASSERT, so it runs even
  // when the expectation fails.
  const std::u16string saved = GetTempFolder();
  // GetTempPathW reads TMP; a folder that does not exist makes creation fail.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TMP", win::W(dir / u"gone\\")));
  EXPECT_THROW(GetTempFileName(u"abc"), EOSError);
  ::SetEnvironmentVariableW(L"TMP", win::W(saved));
}

TEST(FileSystem, NormalizePathResolvesRelativeAndShortNames) {
  ScratchDir dir;
  MakeFile(dir / u"Long Folder Name\\Long File Name.txt");
  // ".." and "." are resolved in the text, even where part of the path does not exist.
  EXPECT_EQ(NormalizePath(dir / u"Long Folder Name\\..\\.\\x"), dir / u"x");
  // A path that needs no resolving comes back unchanged.
  EXPECT_EQ(NormalizePath(u"C:\\plain\\path"), u"C:\\plain\\path");

  const std::u16string longName = dir / u"Long Folder Name\\Long File Name.txt";
  // Asks the system for the 8.3 form of the long name; a buffer of MAX_PATH characters is enough,
  // and the result is trimmed to the returned length.
  std::u16string shortName(MAX_PATH, u'\0');
  const DWORD n = ::GetShortPathNameW(win::W(longName), win::W(shortName), MAX_PATH);
  ASSERT_GT(n, 0u);
  shortName.resize(n);
  // A volume without 8.3 names returns the long name again, recognized here by the missing '~',
  // and the test is then skipped.
  if (shortName.find(u'~') == std::u16string::npos) GTEST_SKIP() << "no short names on this volume";
  // Short names expand back to the long ones; SameText allows for a difference in letter case.
  EXPECT_TRUE(sys::SameText(NormalizePath(shortName), longName)) << testing::PrintToString(shortName);
}
