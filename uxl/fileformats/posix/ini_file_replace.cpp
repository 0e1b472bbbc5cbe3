#include "uxl/text/utf.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace uxl::detail {

// The owner's write permission stands in for the read-only attribute.
void MakeFileReplaceable(std::u16string_view fileName) {
  const std::string path = text::ToUtf8(fileName);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) ::chmod(path.c_str(), st.st_mode | S_IWUSR);
}

}  // namespace uxl::detail
