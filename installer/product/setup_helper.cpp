#include "installer/product/setup_helper.h"

#include "installer/core/errors.h"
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
  if (deleteSource) uxl::DeleteFolder(source, true);
}

void TSetupHelper::ExcludeFolder(uxl::TUXLStringList& list, std::u16string_view folder) {
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (uxl::sys::StartsText(list.Strings(i), folder)) list.Delete(i);
  }
}

void TSetupHelper::DeletePath(std::u16string_view path, bool onlyIfEmpty) {
  if (onlyIfEmpty)
    uxl::RemoveEmptyFolder(path);
  else
    uxl::DeleteFolder(path, true);
}

}  // namespace installer
