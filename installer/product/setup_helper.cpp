#include "installer/product/setup_helper.h"

#include "installer/core/errors.h"
#include "installer/core/run_log.h"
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
  if (!uxl::CopyFolderContents(source, target, u"", true)) {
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
