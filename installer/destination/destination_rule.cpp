/*
 * Decides the first reason a typed folder cannot be an installation destination.
 * DestinationProblem turns "/" into "\", trims leading blanks, and takes the drive or share root
 * with RootOf, which also strips a long-form prefix. It then checks each name between separators
 * with IsForbiddenName and rebuilds the folder with single separators and a trailing "\". After
 * that come length, drive, whole-drive, Windows, Program Files, profile and free-space checks, in
 * that order. All machine facts arrive through TDestinationFacts, whose callbacks may be empty.
 * DestinationProblemKey and FormatByteSize turn the results into text.
 */
#include "installer/destination/destination_rule.h"

#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"

#include <algorithm>
#include <array>

namespace installer {

namespace {

// The drive or share a path starts with, ending in "\"; empty for a
// relative path. The long form ("\\?\C:\", "\\?\UNC\server\share") names
// the same folders as the plain one.
std::u16string RootOf(std::u16string& path) {
  // Path is changed in place so the caller splits names after the plain root: "\\?\UNC\srv\sh\x"
  // becomes "\\srv\sh\x".
  if (path.starts_with(u"\\\\?\\UNC\\"))
    path = u"\\\\" + path.substr(8);
  else if (path.starts_with(u"\\\\?\\"))
    path = path.substr(4);
  if (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') {
    // OR 0x20 lowercases an ASCII letter ('C' 0x43 becomes 'c' 0x63); anything that then lies
    // outside a..z is not a drive. "C:" without "\" falls through to the share check and comes out
    // relative.
    const char16_t drive = static_cast<char16_t>(path[0] | 0x20);
    if (drive < u'a' || drive > u'z') return {};
    return path.substr(0, 3);
  }
  // Device-namespace paths ("\\.\") are refused as relative. A share needs a non-empty server and
  // a non-empty share name: "\\srv\sh\dir" gives "\\srv\sh\", while "\\srv" and "\\srv\" give
  // empty.
  if (!path.starts_with(u"\\\\") || path.starts_with(u"\\\\.\\")) return {};
  const size_t share = path.find(u'\\', 2);
  if (share == std::u16string::npos || share == 2) return {};
  size_t end = path.find(u'\\', share + 1);
  if (end == std::u16string::npos) end = path.size();
  if (end == share + 1) return {};
  return path.substr(0, end) + u"\\";
}

// Names of devices: a file or folder of that name (with any extension) is the device.
bool IsDeviceName(std::u16string_view name) {
  // The name is cut at its first dot, trailing blanks are dropped, and ASCII is uppercased, so
  // "con .txt" and "Con.log" both match CON.
  std::u16string base(name.substr(0, name.find(u'.')));
  while (!base.empty() && base.back() == u' ') base.pop_back();
  for (char16_t& c : base)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  static constexpr std::array<std::u16string_view, 4> fixed{u"CON", u"PRN", u"AUX", u"NUL"};
  if (std::find(fixed.begin(), fixed.end(), base) != fixed.end()) return true;
  // Only digits 1 to 9 count, so "COM0" and "LPT10" are ordinary names.
  return base.size() == 4 && (base.starts_with(u"COM") || base.starts_with(u"LPT")) && base[3] >= u'1' &&
         base[3] <= u'9';
}

bool IsForbiddenName(std::u16string_view name) {
  // The caller never passes an empty name, so back() below is valid. Characters below 32 are
  // control characters.
  if (name == u"." || name == u"..") return true;
  constexpr std::u16string_view refused = u"<>:\"|?*";
  for (const char16_t c : name)
    if (c < 32 || refused.find(c) != std::u16string_view::npos) return true;
  // The system drops a final dot or blank: the folder made would not be the one named.
  if (name.back() == u'.' || name.back() == u' ') return true;
  return IsDeviceName(name);
}

// Folder always ends in "\", so Other gets one too before SameText compares them. An empty Other
// never matches.
bool SameFolder(std::u16string_view folder, std::u16string_view other) {
  if (other.empty()) return false;
  std::u16string withDelimiter(other);
  if (withDelimiter.back() != u'\\') withDelimiter += u'\\';
  return uxl::sys::SameText(folder, withDelimiter);
}

}  // namespace

TDestinationProblem DestinationProblem(std::u16string_view typed, const TDestinationFacts& facts) {
  std::u16string path(typed);
  // Slashes are replaced before the root is read, so "C:/x" has root "C:\". Only leading blanks
  // are trimmed: a trailing blank reaches IsForbiddenName and is refused.
  std::replace(path.begin(), path.end(), u'/', u'\\');
  const size_t first = path.find_first_not_of(u' ');
  if (first == std::u16string::npos) return TDestinationProblem::Empty;
  path.erase(0, first);

  const std::u16string root = RootOf(path);
  if (root.empty()) return TDestinationProblem::Relative;

  std::u16string folder = root;
  bool hasName = false;
  // Empty names from doubled or trailing separators are skipped, so "C:\\a\\\b\" rebuilds to
  // "C:\a\b\".
  for (size_t start = root.size(); start < path.size();) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string_view name = std::u16string_view(path).substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (IsForbiddenName(name)) return TDestinationProblem::ForbiddenName;
    folder.append(name).append(u"\\");
    hasName = true;
  }
  // A file name of at least "Uninstall.exe"'s length must fit below the folder.
  if (folder.size() + std::max<size_t>(facts.LongestFileName, 13) > MaxFilePathLength)
    return TDestinationProblem::TooLong;
  // This check runs only when the callback is set. It comes before DriveRoot, so a missing "Z:\"
  // reports NoSuchDrive.
  if (facts.RootExists && !facts.RootExists(root)) return TDestinationProblem::NoSuchDrive;
  if (!hasName) return TDestinationProblem::DriveRoot;

  if (!facts.WindowsFolder.empty()) {
    std::u16string windows = facts.WindowsFolder;
    if (windows.back() != u'\\') windows += u'\\';
    // Windows gets a trailing "\" first, so "C:\Windows2\" is not taken for "C:\Windows\".
    if (uxl::sys::StartsText(folder, windows)) return TDestinationProblem::WindowsFolder;
  }
  // Program Files and profile folders are refused only as themselves; "C:\Program Files\App\"
  // passes.
  for (const std::u16string& programFiles : facts.ProgramFilesFolders)
    if (SameFolder(folder, programFiles)) return TDestinationProblem::ProgramFilesFolder;
  for (const std::u16string& profile : facts.ProfileFolders)
    if (SameFolder(folder, profile)) return TDestinationProblem::ProfileFolder;

  // The check is skipped while RequiredBytes is 0 or FreeBytes is unset; a free size the callback
  // cannot tell also passes.
  if (facts.RequiredBytes > 0 && facts.FreeBytes) {
    const std::optional<uint64_t> free = facts.FreeBytes(folder);
    if (free && *free < facts.RequiredBytes) return TDestinationProblem::NotEnoughSpace;
  }
  return TDestinationProblem::None;
}

std::u16string_view DestinationProblemKey(TDestinationProblem problem) {
  switch (problem) {
    case TDestinationProblem::None:
      return u"";
    case TDestinationProblem::Empty:
      return u"DestEmpty";
    case TDestinationProblem::Relative:
      return u"DestRelative";
    case TDestinationProblem::ForbiddenName:
      return u"DestBadName";
    case TDestinationProblem::TooLong:
      return u"DestTooLong";
    case TDestinationProblem::NoSuchDrive:
      return u"DestNoDrive";
    case TDestinationProblem::DriveRoot:
      return u"DestDriveRoot";
    case TDestinationProblem::WindowsFolder:
      return u"DestWindows";
    case TDestinationProblem::ProgramFilesFolder:
      return u"DestProgramFiles";
    case TDestinationProblem::ProfileFolder:
      return u"DestProfile";
    case TDestinationProblem::NotEnoughSpace:
      return u"DestNoSpace";
  }
  // This is reached only for a value outside the enumerators.
  return u"";
}

// For example, 1023 gives "1023 bytes", and 1536 gives value 1.5, tenths 15, "1.5 KB". Units stop
// at TB, so larger sizes show more than 1024 TB.
std::u16string FormatByteSize(uint64_t bytes) {
  if (bytes < 1024) return uxl::IntToStr(static_cast<int64_t>(bytes)) + u" bytes";
  static constexpr std::array<std::u16string_view, 4> units{u"KB", u"MB", u"GB", u"TB"};
  double value = static_cast<double>(bytes) / 1024.0;
  size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < units.size()) {
    value /= 1024.0;
    ++unit;
  }
  // One decimal, rounded half up, without the locale's separator.
  const uint64_t tenths = static_cast<uint64_t>(value * 10.0 + 0.5);
  return uxl::IntToStr(static_cast<int64_t>(tenths / 10)) + u"." +
         uxl::IntToStr(static_cast<int64_t>(tenths % 10)) + u" " + std::u16string(units[unit]);
}

}  // namespace installer
