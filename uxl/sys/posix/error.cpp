/*
 * Reads and sets errno as the thread's last error and gives strerror's message, read as UTF-8, as
 * its text.
 */
#include "uxl/sys/error.h"

#include "uxl/text/utf.h"

#include <cerrno>
#include <cstring>

namespace uxl::sys {

uint32_t LastErrorCode() { return static_cast<uint32_t>(errno); }
void SetLastErrorCode(uint32_t code) { errno = static_cast<int>(code); }
std::u16string SystemErrorText(uint32_t code) {
  return text::FromUtf8(std::strerror(static_cast<int>(code)));
}

}  // namespace uxl::sys
