/*
 * Turns the "Replaced" section of an uninstall record into full paths of files to put back, each
 * with its archive and its entry. Each of the Count entries is checked and skipped rather than
 * rejected outright: empty fields, an archive name with a folder part, or a relative path that
 * resolves outside the destination.
 */
#include "installer/core/replaced_user_files.h"

#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

namespace installer {

namespace {

constexpr std::u16string_view ReplacedSection = u"Replaced";

// A name that stays a name: no folder part, no drive, no "." or "..".
bool IsPlainFileName(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." &&
         name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

}  // namespace

std::vector<TReplacedUserFile> ReplacedUserFiles(uxl::TUXLIniFile& record, std::u16string_view destPath) {
  std::vector<TReplacedUserFile> files;
  const std::u16string dest(destPath);
  // A missing Count reads as 0, and a negative one runs no iterations, so both yield an empty
  // list.
  const int count = record.ReadInteger(ReplacedSection, u"Count", 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string key = uxl::IntToStr(i);
    const std::u16string relative = record.ReadString(ReplacedSection, key, u"");
    const std::u16string archive = record.ReadString(ReplacedSection, key + u".Archive", u"");
    const std::u16string entry = record.ReadString(ReplacedSection, key + u".Entry", u"");
    // IsPlainFileName also rejects an empty archive name.
    if (relative.empty() || entry.empty() || !IsPlainFileName(archive)) continue;
    // Only a relative path without a drive, a leading backslash or a forward slash is accepted;
    // ".." parts are judged after resolving.
    if (!uxl::ExtractFileDrive(relative).empty() || relative.starts_with(u"\\") ||
        relative.find(u'/') != std::u16string::npos)
      continue;
    // Resolution removes ".." parts: with dest "C:\App\", "Docs\..\..\x.txt" becomes "C:\x.txt",
    // which does not start with dest and is skipped.
    const std::u16string path = uxl::FullPathName(dest + relative);
    // The length test drops paths resolving to dest itself, such as "."; any path for which
    // CrossesLink reports true is skipped as well.
    if (path.size() <= dest.size() || !uxl::sys::StartsText(path, dest) || uxl::CrossesLink(dest, path))
      continue;
    files.push_back({path, dest + u"!Backup\\" + archive, entry});
  }
  return files;
}

}  // namespace installer
