/*
 * Picks the address a link opens. The caller passes in the folder test, so the rule itself needs
 * no file system.
 */
#include "uxl/ui/markup/link_target.h"

namespace uxl {

std::u16string LinkToOpen(std::u16string_view text,
                          const std::function<bool(std::u16string_view)>& folderExists) {
  if (text.empty()) return {};
  if (text.find(u"//") != std::u16string_view::npos || folderExists(text)) return std::u16string(text);
  return u"http://" + std::u16string(text);
}

}  // namespace uxl
