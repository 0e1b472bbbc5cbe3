#include "installer/product/setup_helper.h"

#include "installer/core/errors.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/run_log.h"
#include "installer/restore/run_journal.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <vector>

namespace installer {

void TSetupHelper::CopyFolder(std::u16string_view source, std::u16string_view target, bool deleteSource) {
  // Copying a folder onto itself would, with DeleteSource, lose it altogether.
  if (uxl::sys::SameText(uxl::IncludeTrailingPathDelimiter(source),
                         uxl::IncludeTrailingPathDelimiter(target)))
    return;
  // What the copy is about to write, as it stands now, for undoing a failed run.
  struct TCopied {
    std::u16string Path;
    bool Existed;
  };
  std::vector<TCopied> copied;
  TInstallerRunJournal* journal = RunJournal();
  if (journal) {
    const std::u16string from = uxl::IncludeTrailingPathDelimiter(source);
    const std::u16string to = uxl::IncludeTrailingPathDelimiter(target);
    uxl::TUXLStringList files;
    FindFiles(from, u"", files);
    for (int i = 0; i < files.Count(); ++i) {
      const std::u16string path = to + files.Strings(i).substr(from.size());
      copied.push_back({path, uxl::FileExists(path)});
      // Made here rather than by the copy, so that the journal knows them.
      ForceFolders(uxl::ExtractFilePath(path));
    }
  }
  const bool done = uxl::CopyFolderContents(source, target, u"", true);
  for (const auto& file : copied)
    if (uxl::FileExists(file.Path)) journal->Writing(file.Path, file.Existed);
  if (!done) {
    throw EInstallerInstallError(u"Cannot copy \"" + std::u16string(source) + u"\" to \"" +
                                 std::u16string(target) + u"\"");
  }
  LogLine(u"Copied the folder " + std::u16string(source) + u" -> " + std::u16string(target));
  if (deleteSource && uxl::DeleteFolder(source, true))
    LogLine(u"Deleted the folder " + std::u16string(source));
}

void TSetupHelper::ExcludeFolder(uxl::TUXLStringList& list, std::u16string_view folder) {
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (uxl::sys::StartsText(list.Strings(i), folder)) list.Delete(i);
  }
}

void TSetupHelper::DeletePath(std::u16string_view path, bool onlyIfEmpty) {
  const bool deleted = onlyIfEmpty ? uxl::RemoveEmptyFolder(path) : uxl::DeleteFolder(path, true);
  if (deleted) LogLine(u"Deleted the folder " + std::u16string(path));
}

}  // namespace installer
