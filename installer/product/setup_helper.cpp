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

namespace installer {

void TSetupHelper::CopyFolder(std::u16string_view source, std::u16string_view target, bool deleteSource) {
  // Copying a folder onto itself would, with DeleteSource, lose it altogether.
  if (uxl::sys::SameText(uxl::IncludeTrailingPathDelimiter(source),
                         uxl::IncludeTrailingPathDelimiter(target)))
    return;
  const std::u16string from = uxl::IncludeTrailingPathDelimiter(source);
  const std::u16string to = uxl::IncludeTrailingPathDelimiter(target);
  TInstallerRunJournal* journal = RunJournal();
  uxl::TUXLStringList files;
  FindFiles(from, u"", files);
  bool done = uxl::DirectoryExists(from);
  for (int i = 0; done && i < files.Count(); ++i) {
    const std::u16string file = files.Strings(i);
    const std::u16string copy = to + file.substr(from.size());
    // A file already there belongs to whoever put it there (another
    // installation using the same profile folder): it is never overwritten.
    if (uxl::FileExists(copy)) {
      LogLine(u"Kept " + copy + u" (already there); " + file + u" not copied over it");
      continue;
    }
    // Made here rather than by the copy, so that the journal knows them.
    ForceFolders(uxl::ExtractFilePath(copy));
    if (journal) journal->Writing(copy, false);
    done = uxl::CopyFile(file, copy, true);
  }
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
