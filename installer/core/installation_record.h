#pragma once
// The record an installation leaves for its uninstaller: "Uninstall.ini" inside
// "Uninstall.dat" beside "Uninstall.exe". Section "Uninstall" lists the files
// the installation wrote ("Count", then "0", "1", ...: relative to the
// destination, or full paths for files outside it) and says whether the
// destination was shared with files that are not the product's.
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

// Reads the record of the installation in DestPath; false when there is none
// or it cannot be read.
bool LoadInstallationRecord(std::u16string_view destPath, uxl::TUXLIniFile& record);

// Whether the installation went into a folder that already held other files:
// then only what the record lists is the product's. Records without the mark
// were written into folders of their own.
bool IsSharedFolderRecord(uxl::TUXLIniFile& record);
void SetSharedFolderRecord(uxl::TUXLIniFile& record, bool shared);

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

}  // namespace installer
