#pragma once
// Files of the user's that an installation replaced, after archiving them,
// as its record lists them for the uninstaller, which puts each back once the
// product's file has gone. Section "Replaced" of "Uninstall.ini":
//
//   [Replaced]
//   Count=1
//   0=Docs\My Notes.txt                                  (relative to the destination)
//   0.Archive=z Before install 5.10 [2026.12.13 10-00-00].zip   (in "!Backup\")
//   0.Entry=Program\Docs\My Notes.txt
//
// An entry whose path leaves the destination or whose archive name is not a
// plain file name is not read: the record lies in a folder users can write to.

#include <string>
#include <string_view>
#include <vector>

namespace uxl {
class TUXLIniFile;
}

namespace installer {

struct TReplacedUserFile {
  std::u16string Path;     // full path below the destination
  std::u16string Archive;  // full path of the archive in the destination's "!Backup\"
  std::u16string Entry;    // the name of the entry with the old bytes
  bool operator==(const TReplacedUserFile&) const = default;
};

std::vector<TReplacedUserFile> ReplacedUserFiles(uxl::TUXLIniFile& record, std::u16string_view destPath);

}  // namespace installer
