#pragma once
// The files of a backup: where each one is on disk and its entry name in the
// archive.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct TInstallerFileListItem {
  std::u16string FilePath;
  std::u16string ArchiveName;
};

// Owns its items, in the order they were found.
class TInstallerFileList {
 public:
  // Every file below Folder (ending with "\"): hidden ones too, system ones
  // not; folders whose path starts with ExcludeFolder are skipped. Entry names
  // are ArchivePrefix + the path relative to Folder.
  void AddFolder(std::u16string_view folder, std::u16string_view excludeFolder,
                 std::u16string_view archivePrefix);
  void AddFile(std::u16string_view filePath, std::u16string_view archiveName);
  // Removes every item whose file name is FileName (case ignored).
  void RemoveByName(std::u16string_view fileName);
  // Removes the item of FilePath (case ignored).
  void RemoveByPath(std::u16string_view filePath);
  void Clear() noexcept { Items_.clear(); }

  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  TInstallerFileListItem& Items(int index) const { return *Items_.at(static_cast<size_t>(index)); }
  auto begin() const noexcept { return Items_.begin(); }
  auto end() const noexcept { return Items_.end(); }

 private:
  std::vector<std::unique_ptr<TInstallerFileListItem>> Items_;
};

}  // namespace installer
