#include "uxl/ui/open_link.h"

#include "uxl/ui/markup/link_target.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

namespace uxl {

// Resolves the text with LinkToOpen, checking folders against the file system, and hands a
// non-empty target to the shell with no parameters.
void OpenLink(std::u16string_view text) {
  const std::u16string target =
      LinkToOpen(text, [](std::u16string_view folder) { return DirectoryExists(folder); });
  if (!target.empty()) ShellOpen(target, u"");
}

}  // namespace uxl
