#include "uxl/sys/long_path.h"

namespace uxl::sys {

std::u16string LongPathForm(std::u16string_view path) {
  if (path.size() < MaxShortPath || path.starts_with(u"\\\\?\\")) return std::u16string(path);
  if (path.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + std::u16string(path.substr(2));
  return u"\\\\?\\" + std::u16string(path);
}

}  // namespace uxl::sys
