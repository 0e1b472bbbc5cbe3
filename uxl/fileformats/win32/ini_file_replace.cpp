#include "uxl/sys/long_path.h"
#include "uxl/sys/win32/win.h"

#include <string_view>

namespace uxl::detail {

// A read-only or hidden file cannot be opened for truncation; normal
// attributes let the INI object replace it.
void MakeFileReplaceable(std::u16string_view fileName) {
  const std::u16string path = sys::LongPathForm(fileName);
  ::SetFileAttributesW(win::W(path), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace uxl::detail
