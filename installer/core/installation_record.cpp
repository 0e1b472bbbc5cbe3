#include "installer/core/installation_record.h"

#include "installer/package/reader.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/locale.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <memory>
#include <unordered_set>

namespace installer {

namespace {

constexpr std::u16string_view SharedKey = u"SharedFolder";
constexpr std::u16string_view ProductKey = u"Product";
constexpr std::u16string_view CountKey = u"Count";

bool IsBelow(std::u16string_view path, std::u16string_view folder) {
  return !folder.empty() && path.size() > folder.size() && uxl::sys::StartsText(path, folder);
}

// A full local or UNC path: anything else would be resolved against
// whichever folder the uninstaller happens to run in.
bool IsFullPath(std::u16string_view path) {
  return (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') || path.starts_with(u"\\\\");
}

// Relative below the destination, so that the record stays true for whatever
// folder the uninstaller is later told to clean.
std::u16string RecordPath(std::u16string_view destPath, std::u16string_view path) {
  return uxl::sys::StartsText(path, destPath) ? std::u16string(path.substr(destPath.size()))
                                              : std::u16string(path);
}

// Entry as a full path when it is one the record may name (see RecordedFiles); else empty.
std::u16string AllowedRecordPath(std::u16string_view entry, std::u16string_view destPath,
                                 const std::vector<std::u16string>& allowedRoots) {
  if (entry.empty() || entry.find(u'/') != std::u16string_view::npos) return {};
  const bool full = IsFullPath(entry);
  // Not a full path, yet with a drive ("C:file") or rooted ("\file"): it
  // would name a file somewhere outside the destination.
  if (!full && (!uxl::ExtractFileDrive(entry).empty() || entry.starts_with(u"\\"))) return {};
  const std::u16string path =
      uxl::FullPathName(full ? std::u16string(entry) : std::u16string(destPath) + std::u16string(entry));
  bool allowed = IsBelow(path, destPath);
  if (!allowed && full)
    for (const auto& root : allowedRoots) allowed = allowed || IsBelow(path, root);
  if (!allowed || uxl::CrossesLink(destPath, path)) return {};
  return path;
}

}  // namespace

bool LoadInstallationRecord(std::u16string_view destPath, uxl::TUXLIniFile& record) {
  const std::u16string data = std::u16string(destPath) + u"Uninstall.dat";
  if (!uxl::FileExists(data)) return false;
  try {
    TSetupPackageReader package(data);
    std::unique_ptr<uxl::TMemoryStream> text;
    if (!package.Extract(RecordFileName, text)) return false;
    record.LoadFromStream(*text);
    return true;
  } catch (...) {
    // A damaged record tells nothing.
    return false;
  }
}

bool IsSharedFolderRecord(uxl::TUXLIniFile& record) {
  return record.ReadBool(RecordSection, SharedKey, false);
}

void SetSharedFolderRecord(uxl::TUXLIniFile& record, bool shared) {
  if (shared)
    record.WriteBool(RecordSection, SharedKey, true);
  else
    record.DeleteKey(RecordSection, SharedKey);
}

std::u16string RecordProduct(uxl::TUXLIniFile& record) {
  return record.ReadString(RecordSection, ProductKey, u"");
}

void SetRecordProduct(uxl::TUXLIniFile& record, std::u16string_view productName) {
  record.WriteString(RecordSection, ProductKey, productName);
}

bool HasRecordList(uxl::TUXLIniFile& record) {
  return record.ExistsKey(RecordSection, CountKey);
}

namespace {
// The installer's own section of the choices: no action reads it.
constexpr std::u16string_view InstallerSection = u"Installer";
constexpr std::u16string_view LanguageKey = u"Language";
}  // namespace

void SetInstallLanguage(uxl::TUXLIniFile& settings, std::u16string_view languageFile) {
  settings.WriteString(InstallerSection, LanguageKey, languageFile);
}

std::u16string InstallLanguage(uxl::TUXLIniFile& record) {
  return record.ReadString(InstallerSection, LanguageKey, u"");
}

void AddRecordEntry(uxl::TUXLIniFile& record, std::u16string_view destPath, std::u16string_view path) {
  const int32_t n = record.ReadInteger(RecordSection, CountKey, 0);
  record.WriteString(RecordSection, uxl::IntToStr(n), RecordPath(destPath, path));
  record.WriteInteger(RecordSection, CountKey, n + 1);
}

void AddReplacedEntry(uxl::TUXLIniFile& record, std::u16string_view destPath, const TReplacedFile& file) {
  const int32_t n = record.ReadInteger(ReplacedSection, CountKey, 0);
  const std::u16string key = uxl::IntToStr(n);
  record.WriteString(ReplacedSection, key, RecordPath(destPath, file.Path));
  record.WriteString(ReplacedSection, key + u".Archive", uxl::ExtractFileName(file.Archive));
  record.WriteString(ReplacedSection, key + u".Entry", file.Entry);
  record.WriteInteger(ReplacedSection, CountKey, n + 1);
}

std::vector<TReplacedFile> ReplacedFiles(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                         const std::vector<std::u16string>& allowedRoots) {
  std::vector<TReplacedFile> files;
  const int count = record.ReadInteger(ReplacedSection, CountKey, 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string key = uxl::IntToStr(i);
    const std::u16string path =
        AllowedRecordPath(record.ReadString(ReplacedSection, key, u""), destPath, allowedRoots);
    const std::u16string archive = record.ReadString(ReplacedSection, key + u".Archive", u"");
    const std::u16string entry = record.ReadString(ReplacedSection, key + u".Entry", u"");
    // The archive is one of the destination's own backups, nothing named elsewhere.
    if (path.empty() || archive.empty() || entry.empty() ||
        archive.find_first_of(u"\\/:") != std::u16string::npos || archive == u"." || archive == u"..")
      continue;
    files.push_back({path, std::u16string(destPath) + u"!Backup\\" + archive, entry});
  }
  return files;
}

std::vector<std::u16string> RecordedFiles(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                          const std::vector<std::u16string>& allowedRoots) {
  std::vector<std::u16string> files;
  // A record of many thousand entries: a linear search per entry would take minutes.
  std::unordered_set<std::u16string> seen;
  const int count = record.ReadInteger(RecordSection, CountKey, 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string path =
        AllowedRecordPath(record.ReadString(RecordSection, uxl::IntToStr(i), u""), destPath, allowedRoots);
    if (path.empty()) continue;
    if (seen.insert(uxl::sys::UpperCase(path)).second) files.push_back(path);
  }
  return files;
}

}  // namespace installer
