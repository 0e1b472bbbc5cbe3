// Path text functions: tables of paths and the text each function makes of them.

#include "uxl/utils/path.h"

#include <gtest/gtest.h>

#include <string>

using namespace uxl;

namespace {

// One row: a path and what each Extract function must make of it.
struct PathCase {
  std::u16string Path, FilePath, FileDir, FileName, FileExt, NameWithoutExt, Drive;
};

}  // namespace

// The extension runs from the last dot of the name and includes the dot, so ".hidden" is all
// extension and "name." has ".". Past the "\\?\" prefix the drive is the letter; for a network
// path it is "\\server". For most rows FileDir is FilePath without its last delimiter, but the
// root "C:\" keeps it.
TEST(PathText, SplitsPathsIntoTheirParts) {
  const PathCase cases[] = {
      // Path, FilePath, FileDir, FileName, FileExt, NameWithoutExt, Drive
      {u"C:\\Data\\file.txt", u"C:\\Data\\", u"C:\\Data", u"file.txt", u".txt", u"file", u"C:"},
      {u"C:\\file.txt", u"C:\\", u"C:\\", u"file.txt", u".txt", u"file", u"C:"},
      {u"C:file", u"C:", u"C:", u"file", u"", u"file", u"C:"},
      {u"C:\\dir.old\\file", u"C:\\dir.old\\", u"C:\\dir.old", u"file", u"", u"file", u"C:"},
      {u"archive.tar.gz", u"", u"", u"archive.tar.gz", u".gz", u"archive.tar", u""},
      {u"a.b c", u"", u"", u"a.b c", u"", u"a.b c", u""},
      {u"name.", u"", u"", u"name.", u".", u"name", u""},
      {u".hidden", u"", u"", u".hidden", u".hidden", u"", u""},
      {u"dir/sub/x.mp3", u"dir/sub/", u"dir/sub", u"x.mp3", u".mp3", u"x", u""},
      {u"\\\\server\\share\\x.ini", u"\\\\server\\share\\", u"\\\\server\\share", u"x.ini", u".ini", u"x",
       u"\\\\server"},
      {u"\\\\server", u"\\\\", u"\\\\", u"server", u"", u"server", u"\\\\server"},
      {u"\\\\?\\D:\\long\\f.dat", u"\\\\?\\D:\\long\\", u"\\\\?\\D:\\long", u"f.dat", u".dat", u"f", u"D:"},
      {u"\\x", u"\\", u"\\", u"x", u"", u"x", u""},
      {u"C:\\a\\\\b", u"C:\\a\\\\", u"C:\\a\\\\", u"b", u"", u"b", u"C:"},
      {u"", u"", u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Path));
    EXPECT_EQ(ExtractFilePath(c.Path), c.FilePath);
    EXPECT_EQ(ExtractFileDir(c.Path), c.FileDir);
    EXPECT_EQ(ExtractFileName(c.Path), c.FileName);
    EXPECT_EQ(ExtractFileExt(c.Path), c.FileExt);
    EXPECT_EQ(ExtractFileNameWithoutExt(c.Path), c.NameWithoutExt);
    EXPECT_EQ(ExtractFileDrive(c.Path), c.Drive);
  }
}

TEST(PathText, UrlQueryIsNotPartOfTheExtension) {
  const struct {
    std::u16string Path, Ext, Changed;
  } cases[] = {
      {u"http://host/song.mp3?id=1.2", u".mp3", u"http://host/song.ogg?id=1.2"},
      {u"https://host/play?file=a.flac", u"", u"https://host/play.ogg?file=a.flac"},
      {u"ftp:\\\\host\\a.b\\c?x.y", u"", u"ftp:\\\\host\\a.b\\c.ogg?x.y"},
      // Not URLs: the query text counts.
      {u"C:\\dir\\a?b.txt", u".txt", u"C:\\dir\\a?b.ogg"},
      {u"http:/host/a?b.txt", u".txt", u"http:/host/a?b.ogg"},
      {u"ht-tp://host/a?b.txt", u".txt", u"ht-tp://host/a?b.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Path));
    EXPECT_EQ(ExtractFileExt(c.Path), c.Ext);
    EXPECT_EQ(ChangeFileExt(c.Path, u".ogg"), c.Changed);
  }
}

// An empty new extension removes only the last one: "a.tar.gz" becomes "a.tar".
TEST(PathText, ChangeFileExtReplacesOrAppends) {
  EXPECT_EQ(ChangeFileExt(u"C:\\a\\Uninstall.exe", u".dat"), u"C:\\a\\Uninstall.dat");
  EXPECT_EQ(ChangeFileExt(u"C:\\dir.old\\file", u".dat"), u"C:\\dir.old\\file.dat");
  EXPECT_EQ(ChangeFileExt(u"a.tar.gz", u""), u"a.tar");
  EXPECT_EQ(ChangeFileExt(u"", u".x"), u".x");
}

TEST(PathText, IncludeTrailingPathDelimiter) {
  // An empty path gets no delimiter.
  EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\Vesk"), u"C:\\Vesk\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\Vesk\\"), u"C:\\Vesk\\");
}

// A trailing delimiter adds no component, and asking for more components than exist gives the
// whole path without it. A network path's leading "\\" is not returned, and a count of 0 gives
// empty text.
TEST(PathText, LastPathComponents) {
  const struct {
    std::u16string Path;
    int Count;
    std::u16string Result;
  } cases[] = {
      {u"C:\\Data\\Music\\", 1, u"Music"},
      {u"C:\\Data\\Music\\", 2, u"Data\\Music"},
      {u"C:\\Data\\Music", 3, u"C:\\Data\\Music"},
      {u"C:\\Data\\Music\\", 9, u"C:\\Data\\Music"},
      {u"\\\\srv\\share\\", 1, u"share"},
      {u"\\\\srv\\share\\", 5, u"srv\\share"},
      {u"a\\\\b", 2, u"a\\\\b"},
      {u"Music", 1, u"Music"},
      {u"C:\\Data", 0, u""},
      {u"", 1, u""},
      {u"\\\\\\", 1, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LastPathComponents(c.Path, c.Count), c.Result)
        << testing::PrintToString(c.Path) << " " << c.Count;
}

// Each invalid character is removed when Replacement is '\0', or replaced by it otherwise. '"'
// becomes "'" either way. Leading blanks go, and trailing blanks and dots go, so "  . x . ." keeps
// ". x".
TEST(PathText, SanitizeFileName) {
  const struct {
    std::u16string Name;
    char16_t Replacement;
    std::u16string Result;
  } cases[] = {
      {u" a:b?. ", u'\0', u"ab"},
      {u"AC/DC: \"Live\" <1991>", u'\0', u"ACDC 'Live' 1991"},
      {u"AC/DC: \"Live\" <1991>", u'_', u"AC_DC_ 'Live' _1991_"},
      {u"a\\b<c>d*e:f?g|h/i", u'-', u"a-b-c-d-e-f-g-h-i"},
      {u"  . x . .", u'\0', u". x"},
      {u"...", u'\0', u""},
      {u"", u'_', u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SanitizeFileName(c.Name, c.Replacement), c.Result) << testing::PrintToString(c.Name);
}

// Cutting 300 characters to 255 leaves 255 x's.
TEST(PathText, SanitizeFileNameCutsTo255WithoutLeavingAnInvalidEnd) {
  EXPECT_EQ(SanitizeFileName(std::u16string(300, u'x')), std::u16string(255, u'x'));
  // A cut that would end the name in blanks and dots, which the system drops.
  const std::u16string dotted = std::u16string(251, u'x') + u" . ." + std::u16string(20, u'y');
  // The cut at 255 leaves 251 x's and then " . .", and dropping those trailing blanks and dots
  // gives 251 x's.
  EXPECT_EQ(SanitizeFileName(dotted), std::u16string(251, u'x'));
  // A cut inside a surrogate pair (U+1F3B5) keeps neither half.
  const std::u16string pair = std::u16string(254, u'x') + u"\U0001F3B5" + u"z";
  // 254 x's, the two halves of the pair and z make 257 units. A cut at 255 would end on the first
  // half, so the whole pair goes and 254 x's remain.
  EXPECT_EQ(SanitizeFileName(pair), std::u16string(254, u'x'));
}

// Each component is sanitized, doubled delimiters are collapsed, a ".." component is dropped and a
// leading "\" is dropped. A drive with no root gets "\" and the "\\?\" prefix is removed.
TEST(PathText, MakeValidPath) {
  const struct {
    std::u16string Path, Result;
  } cases[] = {
      {u"C:\\a<b\\\\c\\", u"C:\\ab\\c\\"},
      {u"C:\\Program Files\\Vesk: \"Beta\"", u"C:\\Program Files\\Vesk 'Beta'"},
      {u"C:\\", u"C:\\"},
      {u"C:\\ dir. \\file?", u"C:\\dir\\file"},
      {u"C:relative\\x", u"C:\\relative\\x"},
      {u"\\\\server\\share\\a|b\\", u"\\\\server\\share\\ab\\"},
      {u"\\\\?\\D:\\x\\y", u"D:\\x\\y"},
      {u"rel\\..\\x", u"rel\\x"},
      {u"\\lead\\", u"lead\\"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeValidPath(c.Path), c.Result) << testing::PrintToString(c.Path);
}

// The list holds "*.ext;" entries, each ended by ";", matched against the whole extension without
// regard to case, letters outside ASCII included. So ".gz" does not match "*.tar.gz;".
TEST(PathText, MatchesMaskList) {
  const struct {
    std::u16string List, Ext;
    bool Result;
  } cases[] = {
      {u"*.exe;", u".EXE", true},   {u"*.exe;*.dll;", u".dll", true},
      {u"*.exe", u".exe", false},  // the final ";" is required
      {u"*.exe;", u"", false},      {u"*.exe;", u".ex", false},
      {u"*.exe;", u".exe;", false}, {u"*.tar.gz;", u".gz", false},
      {u"*;", u";", false},  // shorter than 3
      {u"*.;", u".", true},         {u"*.\u00C9X;", u".\u00E9x", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMaskList(c.List, c.Ext), c.Result)
        << testing::PrintToString(c.List) << " " << testing::PrintToString(c.Ext);
}

// Only a drive letter followed by ":\" or a "\\server\share" path is full. Relative and
// drive-relative paths, device paths, "." and ".." components, doubled delimiters and invalid
// characters all make it false.
TEST(PathText, IsFullFolderPathTakesLocalAndNetworkPathsOnly) {
  const struct {
    std::u16string_view Path;
    bool Full;
  } cases[] = {
      {u"C:\\", true},
      {u"C:\\Program Files\\Vesk\\", true},
      {u"d:\\Music", true},
      {u"\\\\server\\share\\Vesk\\", true},
      {u"\\\\server\\share", true},
      {u"VeskRel", false},
      {u"VeskRel\\", false},
      {u"\\Vesk\\", false},
      {u"C:Vesk\\", false},
      {u"", false},
      {u"1:\\Vesk\\", false},
      {u"\\\\server", false},
      {u"\\\\server\\", false},
      {u"\\\\\\share\\", false},
      {u"\\\\?\\C:\\Vesk\\", false},
      {u"\\\\.\\pipe\\x", false},
      {u"C:\\a\\..\\Windows\\", false},
      {u"C:\\a\\.\\b", false},
      {u"C:\\a\\\\b\\", false},
      {u"C:\\a:b\\", false},
      {u"C:\\a<b\\", false},
      {u"C:\\a|b\\", false},
      {u"C:\\a\"b\\", false},
      {u"C:\\a/b\\", false},
      {u"C:\\a\tb\\", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uxl::IsFullFolderPath(c.Path), c.Full) << testing::PrintToString(std::u16string(c.Path));
}
