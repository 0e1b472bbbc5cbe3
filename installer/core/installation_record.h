#pragma once
// The record an installation leaves for its uninstaller: "Uninstall.ini" inside
// "Uninstall.dat" beside "Uninstall.exe". Section "Uninstall" lists the files
// the installation wrote ("Count", then "0", "1", ...: relative to the
// destination, or full paths for files outside it), names the product
// ("Product") and says whether the destination was shared with files that are
// not the product's ("SharedFolder=1"). A record proves an installation only
// with its list ("Count") and, when it names a product, that product.
//
// Section "Replaced" lists the files that were there before and that the
// installation replaced without being able to prove them the product's (a
// user's "Vesk.ini", a document named like a packaged file). Each was archived
// first; the uninstaller puts it back from that archive, which no pruning of
// old backups removes while the record names it:
//
//   [Replaced]
//   Count=1
//   0=Docs\ReadMe.txt                   ; relative, or a full path outside
//   0.Archive=z Before install 5.10 [2026.12.13 14-02-11].zip   ; in "!Backup\"
//   0.Entry=Program\Docs\ReadMe.txt     ; its entry name in that archive
//
// A later run over the same installation carries the list over, so the
// original file is still found however often the product is run again.
//
//   uxl::TUXLIniFile record;
//   if (LoadInstallationRecord(dest, record) && IsSharedFolderRecord(record)) ...

#include <string>
#include <string_view>
#include <vector>

namespace uxl {
class TUXLIniFile;
}

namespace installer {

inline constexpr std::u16string_view RecordSection = u"Uninstall";
inline constexpr std::u16string_view RecordFileName = u"Uninstall.ini";
inline constexpr std::u16string_view ReplacedSection = u"Replaced";

// A file that was there before the installation replaced it: where it lay
// (full path), the archive holding it (full path, in the destination's
// "!Backup\") and its entry name there.
struct TReplacedFile {
  std::u16string Path;
  std::u16string Archive;
  std::u16string Entry;
};

// Reads the record of the installation in DestPath; false when there is none
// or it cannot be read.
bool LoadInstallationRecord(std::u16string_view destPath, uxl::TUXLIniFile& record);

// Whether the installation went into a folder that already held other files:
// then only what the record lists is the product's. Records without the mark
// were written into folders of their own.
bool IsSharedFolderRecord(uxl::TUXLIniFile& record);
void SetSharedFolderRecord(uxl::TUXLIniFile& record, bool shared);

// The product the record belongs to; empty for records written before the
// setup named it.
std::u16string RecordProduct(uxl::TUXLIniFile& record);
void SetRecordProduct(uxl::TUXLIniFile& record, std::u16string_view productName);

// Whether the record has its list of files: a record without it proves nothing.
bool HasRecordList(uxl::TUXLIniFile& record);
// The language file ("Russian.lng") the installation was made in. It is
// kept with the user's choices (Settings), which the record copies, so that
// the uninstaller speaks it without asking; empty when the record has none.
void SetInstallLanguage(uxl::TUXLIniFile& settings, std::u16string_view languageFile);
std::u16string InstallLanguage(uxl::TUXLIniFile& record);

// Appends Path to the record: relative when it lies below DestPath.
void AddRecordEntry(uxl::TUXLIniFile& record, std::u16string_view destPath, std::u16string_view path);

// The record's entries as full paths, in record order, each once (compared
// without case). An entry is kept only when it stays inside DestPath once
// "." and ".." are resolved, or, written as a full path, lies below one of
// AllowedRoots (the folders an installation may write to); entries that
// reach through a link inside DestPath are dropped as well.
std::vector<std::u16string> RecordedFiles(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                          const std::vector<std::u16string>& allowedRoots);

// Appends File to the "Replaced" list: Path relative when it lies below
// DestPath, Archive by its file name.
void AddReplacedEntry(uxl::TUXLIniFile& record, std::u16string_view destPath, const TReplacedFile& file);

// The "Replaced" list with full paths, in record order. Entries are kept under
// the same rules as RecordedFiles; the archive must be a plain file name (it
// lies in DestPath + "!Backup\") and the entry name must not be empty.
std::vector<TReplacedFile> ReplacedFiles(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                         const std::vector<std::u16string>& allowedRoots);

}  // namespace installer
