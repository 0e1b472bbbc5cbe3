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

bool IsBelow(std::u16string_view path, std::u16string_view folder) {
  return !folder.empty() && path.size() > folder.size() && uxl::sys::StartsText(path, folder);
}

// A full local or UNC path: anything else would be resolved against
// whichever folder the uninstaller happens to run in.
bool IsFullPath(std::u16string_view path) {
  return (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') || path.starts_with(u"\\\\");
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
  // Relative below the destination, so that the record stays true for
  // whatever folder the uninstaller is later told to clean.
  const std::u16string entry = uxl::sys::StartsText(path, destPath)
                                   ? std::u16string(path.substr(destPath.size()))
                                   : std::u16string(path);
  const int32_t n = record.ReadInteger(RecordSection, u"Count", 0);
  record.WriteString(RecordSection, uxl::IntToStr(n), entry);
  record.WriteInteger(RecordSection, u"Count", n + 1);
}

std::vector<std::u16string> RecordedFiles(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                          const std::vector<std::u16string>& allowedRoots) {
  std::vector<std::u16string> files;
  // A record of many thousand entries: a linear search per entry would take minutes.
  std::unordered_set<std::u16string> seen;
  const int count = record.ReadInteger(RecordSection, u"Count", 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string entry = record.ReadString(RecordSection, uxl::IntToStr(i), u"");
    if (entry.empty() || entry.find(u'/') != std::u16string::npos) continue;
    const bool full = IsFullPath(entry);
    // Not a full path, yet with a drive ("C:file") or rooted ("\file"): it
    // would name a file somewhere outside the destination.
    if (!full && (!uxl::ExtractFileDrive(entry).empty() || entry.starts_with(u"\\"))) continue;
    const std::u16string path = uxl::FullPathName(full ? entry : std::u16string(destPath) + entry);
    bool allowed = IsBelow(path, destPath);
    if (!allowed && full)
      for (const auto& root : allowedRoots) allowed = allowed || IsBelow(path, root);
    if (!allowed || uxl::CrossesLink(destPath, path)) continue;
    if (seen.insert(uxl::sys::UpperCase(path)).second) files.push_back(path);
  }
  return files;
}

}  // namespace installer
