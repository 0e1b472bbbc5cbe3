#pragma once
// Folder operations of the product's actions.

#include <string>
#include <string_view>

namespace uxl {
class TUXLStringList;
}

namespace installer {

class TSetupHelper {
 public:
  // Copies the files of Source into Target (nothing when they are the same
  // folder); a file already in Target is kept, never overwritten. Raises
  // EInstallerInstallError "Cannot copy ..." on failure.
  static void CopyFolder(std::u16string_view source, std::u16string_view target, bool deleteSource);
  // Removes every entry of List that starts with Folder (case-insensitive).
  static void ExcludeFolder(uxl::TUXLStringList& list, std::u16string_view folder);
  // Removes the folder when empty, or with all its content.
  static void DeletePath(std::u16string_view path, bool onlyIfEmpty);
};

}  // namespace installer
