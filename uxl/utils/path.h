#pragma once
// Path text: pure string functions over Windows-style paths, no file-system
// access. Delimiters are ":", "\" and "/"; folder paths handed around end with "\".

#include <string>
#include <string_view>

namespace uxl {

// Path + "\" unless it already ends with one; an empty path stays empty.
std::u16string IncludeTrailingPathDelimiter(std::u16string_view path);
// Everything up to and including the last delimiter; empty when there is none.
std::u16string ExtractFilePath(std::u16string_view path);
// ExtractFilePath without its final "\", except for a root such as "C:\".
std::u16string ExtractFileDir(std::u16string_view path);
// Everything after the last delimiter.
std::u16string ExtractFileName(std::u16string_view path);
// The extension with its dot, or empty. For a URL only the part before "?" counts.
std::u16string ExtractFileExt(std::u16string_view path);
// Path with its extension replaced by NewExt, or NewExt appended when it has none.
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view newExt);
// The file name without its extension.
std::u16string ExtractFileNameWithoutExt(std::u16string_view path);
// The last Count components, without leading or trailing delimiters ("C:\Data\Music\", 1 -> "Music").
std::u16string LastPathComponents(std::u16string_view path, int count);
// "X:", or "\\server" for a network path ("\\?\" skipped); empty when there is no drive.
std::u16string ExtractFileDrive(std::u16string_view path);
// Name fit for the file system: '"' becomes "'", \ < > * : ? | / are dropped or
// replaced by Replacement (unless it is NUL), blanks and trailing dots trimmed,
// at most 255 characters.
std::u16string SanitizeFileName(std::u16string_view name, char16_t replacement = u'\0');
// Drive + "\" + every component sanitised; empty components disappear.
std::u16string MakeValidPath(std::u16string_view path);
// A full folder path a setup can install into: a local one ("C:\...") or a
// network one ("\\server\share\..."), with no "." or ".." components and no
// character Windows refuses in a name.
bool IsFullFolderPath(std::u16string_view path);
// True when MaskList ("*.exe;*.dll;") holds "*" + Extension + ";" (locale, case ignored).
bool MatchesMaskList(std::u16string_view maskList, std::u16string_view extension);

}  // namespace uxl
