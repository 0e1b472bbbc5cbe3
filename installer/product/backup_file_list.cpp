/*
 * Builds the ordered list of files a backup archives, each pairing a path on disk with its entry
 * name. AddFolder expands a folder through FindFiles into AddFile calls, and RemoveByName and
 * RemoveByPath prune entries afterwards.
 */
#include "installer/product/backup_file_list.h"

#include "installer/core/file_helpers.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/utils/path.h"

namespace installer {

void TInstallerFileList::AddFolder(std::u16string_view folder, std::u16string_view excludeFolder,
                                   std::u16string_view archivePrefix) {
  const std::u16string root = uxl::IncludeTrailingPathDelimiter(folder);
  uxl::TUXLStringList files;
  FindFiles(root, excludeFolder, files);
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string path = files.Strings(i);
    AddFile(path, std::u16string(archivePrefix) + path.substr(root.size()));
  }
}

void TInstallerFileList::AddFile(std::u16string_view filePath, std::u16string_view archiveName) {
  auto item = std::make_unique<TInstallerFileListItem>();
  item->FilePath = filePath;
  item->ArchiveName = archiveName;
  Items_.push_back(std::move(item));
}

void TInstallerFileList::RemoveByName(std::u16string_view fileName) {
  // Walks backwards so that erasing an item shifts none still to be checked; every match is
  // removed, not just the first.
  for (size_t i = Items_.size(); i-- > 0;)
    if (uxl::sys::SameText(uxl::ExtractFileName(Items_[i]->FilePath), fileName))
      Items_.erase(Items_.begin() + i);
}

void TInstallerFileList::RemoveByPath(std::u16string_view filePath) {
  for (size_t i = Items_.size(); i-- > 0;)
    if (uxl::sys::SameText(Items_[i]->FilePath, filePath)) Items_.erase(Items_.begin() + i);
}

}  // namespace installer
