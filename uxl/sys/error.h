#pragma once
// System error codes of the calling thread, and their texts.

#include <cstdint>
#include <string>

namespace uxl::sys {

// The calling thread's last system error (GetLastError / errno).
uint32_t LastErrorCode();
void SetLastErrorCode(uint32_t code);
// The system's text for an error code, without a trailing line break.
std::u16string SystemErrorText(uint32_t code);

}  // namespace uxl::sys
