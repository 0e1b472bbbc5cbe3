/*
 * String operations on Windows-style paths that never touch the file system. Colon, backslash and
 * slash all count as delimiters when names are split off, an extension also stops at a blank, and
 * a URL's query after "?" is kept out of the extension. IsFullFolderPath checks a drive or share
 * path one component at a time, and MakeValidPath rebuilds a path from components cleaned by
 * SanitizeFileName.
 */
#include "uxl/utils/path.h"

#include "uxl/sys/locale.h"

namespace uxl {

namespace {

constexpr std::u16string_view Delimiters = u":\\/";
constexpr size_t MaxFileName = 255;

bool IsDelimiter(char16_t c) {
  return Delimiters.find(c) != std::u16string_view::npos;
}
bool IsSlash(char16_t c) {
  return c == u'\\' || c == u'/';
}
bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsAsciiAlnum(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Index of the last delimiter, or npos.
size_t LastDelimiter(std::u16string_view path) {
  return path.find_last_of(Delimiters);
}

// A URL ("scheme://..." or "scheme:\\...") carries a query after "?" that is
// not part of its file name.
bool IsUrl(std::u16string_view path) {
  size_t i = 0;
  while (i < path.size() && IsAsciiAlnum(path[i])) ++i;
  return i > 0 && i + 2 < path.size() && path[i] == u':' && IsSlash(path[i + 1]) &&
         path[i + 2] == path[i + 1];
}

// The part of Path that may hold the extension.
std::u16string_view ExtensionPart(std::u16string_view path) {
  return IsUrl(path) ? path.substr(0, path.find(u'?')) : path;
}

// Index of the extension's dot within Part, or npos.
size_t ExtensionDot(std::u16string_view part) {
  // The extension starts only at a dot after the last blank and delimiter: "a.tar.gz" gives ".gz",
  // while "my.file name" and "dir.x\name" give none.
  const size_t i = part.find_last_of(u" .\\/:");
  return i != std::u16string_view::npos && part[i] == u'.' ? i : std::u16string_view::npos;
}

}  // namespace

std::u16string IncludeTrailingPathDelimiter(std::u16string_view path) {
  std::u16string result(path);
  // Only a backslash counts here, and an empty path stays empty rather than becoming a root.
  if (!result.empty() && result.back() != u'\\') result += u'\\';
  return result;
}

std::u16string ExtractFilePath(std::u16string_view path) {
  const size_t i = LastDelimiter(path);
  return i == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, i + 1));
}

// "C:\a\b" gives "C:\a", "C:\b" gives "C:\", and "C:b" gives "C:".
std::u16string ExtractFileDir(std::u16string_view path) {
  const size_t i = LastDelimiter(path);
  if (i == std::u16string_view::npos) return std::u16string();
  // A root ("C:\", "\") keeps its delimiter, so that the result still names it.
  if (i > 0 && IsSlash(path[i]) && !IsDelimiter(path[i - 1])) return std::u16string(path.substr(0, i));
  return std::u16string(path.substr(0, i + 1));
}

std::u16string ExtractFileName(std::u16string_view path) {
  const size_t i = LastDelimiter(path);
  return std::u16string(i == std::u16string_view::npos ? path : path.substr(i + 1));
}

std::u16string ExtractFileExt(std::u16string_view path) {
  const std::u16string_view part = ExtensionPart(path);
  const size_t dot = ExtensionDot(part);
  return dot == std::u16string_view::npos ? std::u16string() : std::u16string(part.substr(dot));
}

// NewExt replaces the old extension, dot included, so it brings its own dot: "a.txt" with ".bak"
// gives "a.bak", and with an empty one gives "a".
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view newExt) {
  const std::u16string_view part = ExtensionPart(path);
  const size_t dot = ExtensionDot(part);
  std::u16string result(part.substr(0, dot == std::u16string_view::npos ? part.size() : dot));
  result += newExt;
  result += path.substr(part.size());  // a URL's query stays behind the name
  return result;
}

std::u16string ExtractFileNameWithoutExt(std::u16string_view path) {
  return ChangeFileExt(ExtractFileName(path), u"");
}

// Trailing delimiters are ignored and leading ones are cut from the result, so "C:\a\b\c\" with
// Count 2 gives "b\c". A Count of 0 or less gives an empty string; a Count above the number of
// components gives the whole trimmed path.
std::u16string LastPathComponents(std::u16string_view path, int count) {
  size_t end = path.size();
  while (end > 0 && IsDelimiter(path[end - 1])) --end;
  size_t begin = end;
  for (int found = 0; found < count && begin > 0; ++found) {
    while (begin > 0 && !IsDelimiter(path[begin - 1])) --begin;
    if (found + 1 == count) break;
    while (begin > 0 && IsDelimiter(path[begin - 1])) --begin;
  }
  while (begin < end && IsDelimiter(path[begin])) ++begin;
  return std::u16string(path.substr(begin, end - begin));
}

// A drive path gives "C:", with or without the "\\?\" prefix. A UNC path gives only its server
// part: "\\srv" from "\\srv\share\x".
std::u16string ExtractFileDrive(std::u16string_view path) {
  if (path.starts_with(u"\\\\?\\")) path.remove_prefix(4);
  if (path.size() >= 2 && path[1] == u':') return std::u16string(path.substr(0, 2));
  if (path.starts_with(u"\\\\")) return std::u16string(path.substr(0, path.find(u'\\', 2)));
  return std::u16string();
}

bool IsFullFolderPath(std::u16string_view path) {
  size_t start = 0;
  if (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') {
    // OR-ing 0x20 folds an ASCII capital to lower case, so "C:\" and "c:\" both pass while a
    // non-letter fails.
    const char16_t drive = static_cast<char16_t>(path[0] | 0x20);
    if (drive < u'a' || drive > u'z') return false;
    start = 3;
  } else if (path.starts_with(u"\\\\") && !path.starts_with(u"\\\\?\\") && !path.starts_with(u"\\\\.\\")) {
    // Server and share must both be there.
    const size_t share = path.find(u'\\', 2);
    if (share == std::u16string_view::npos || share == 2) return false;
    const size_t end = path.find(u'\\', share + 1);
    if ((end == std::u16string_view::npos ? path.size() : end) == share + 1) return false;
    start = 2;
  } else {
    return false;
  }
  constexpr std::u16string_view refused = u"<>:\"/|?*";
  // Each component after the root must be non-empty, not "." or "..", and free of control
  // characters and <>:"/|?*; one trailing backslash is allowed. "C:\" has no component and passes,
  // while "C:\a\\b" fails.
  while (start < path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    const std::u16string_view name = path.substr(start, end - start);
    if (name.empty() || name == u"." || name == u"..") return false;
    for (const char16_t c : name)
      if (c < 32 || refused.find(c) != std::u16string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

std::u16string SanitizeFileName(std::u16string_view name, char16_t replacement) {
  constexpr std::u16string_view invalid = u"\\<>*:?|/";
  std::u16string result;
  result.reserve(name.size());
  for (const char16_t c : name) {
    // Double quotes become single quotes. With a NUL replacement, invalid characters are dropped
    // rather than replaced.
    if (c == u'"')
      result += u'\'';
    else if (invalid.find(c) == std::u16string_view::npos)
      result += c;
    else if (replacement != u'\0')
      result += replacement;
  }
  const auto trimEnd = [&result] {
    while (!result.empty() && (result.back() == u' ' || result.back() == u'.')) result.pop_back();
  };
  trimEnd();
  const size_t lead = result.find_first_not_of(u' ');
  result.erase(0, lead == std::u16string::npos ? result.size() : lead);
  if (result.size() > MaxFileName) {
    // Never split a surrogate pair, and the system would silently drop blanks
    // and dots that the cut brings to the end: trim them here so that the
    // name we return is the name the file gets.
    result.resize(IsHighSurrogate(result[MaxFileName - 1]) ? MaxFileName - 1 : MaxFileName);
    trimEnd();
  }
  return result;
}

// Only backslashes split components. Each is cleaned with SanitizeFileName's default replacement,
// and empty results are dropped, which collapses doubled backslashes and removes "." and ".."
// because trailing dots are trimmed. "\\?\C:\a\\b.\" gives "C:\a\b\"; without a drive, a leading
// backslash is lost.
std::u16string MakeValidPath(std::u16string_view path) {
  const std::u16string drive = ExtractFileDrive(path);
  const size_t prefix = path.starts_with(u"\\\\?\\") ? 4 : 0;
  const std::u16string_view rest = drive.empty() ? path : path.substr(prefix + drive.size());

  std::u16string joined;
  size_t start = 0;
  // The test is <= so that the piece after the last backslash is processed even when it is empty.
  while (start <= rest.size()) {
    size_t end = rest.find(u'\\', start);
    if (end == std::u16string_view::npos) end = rest.size();
    const std::u16string component = SanitizeFileName(rest.substr(start, end - start));
    if (!component.empty()) {
      if (!joined.empty()) joined += u'\\';
      joined += component;
    }
    start = end + 1;
  }

  std::u16string result = drive.empty() ? std::u16string() : drive + u'\\';
  result += joined;
  if (!joined.empty() && path.ends_with(u'\\')) result += u'\\';
  return result;
}

// Each "*" in MaskList must be followed by the extension, case ignored, and then ";", so the last
// mask needs its semicolon too: "*.zip;*.rar;" matches ".rar", but "*.zip;*.rar" does not.
bool MatchesMaskList(std::u16string_view maskList, std::u16string_view extension) {
  if (maskList.size() < 3 || extension.empty()) return false;
  const size_t n = extension.size();
  for (size_t star = maskList.find(u'*'); star != std::u16string_view::npos;
       star = maskList.find(u'*', star + 1)) {
    if (star + 1 + n < maskList.size() && maskList[star + 1 + n] == u';' &&
        sys::SameText(maskList.substr(star + 1, n), extension))
      return true;
  }
  return false;
}

}  // namespace uxl
