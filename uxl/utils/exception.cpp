/*
 * Builds the program's exceptions. Each keeps its message, a UTF-8 copy that what() returns, and
 * the stack frames taken at construction, which StackTrace renders only when asked. EOSError's
 * message is a head with the code, then the system's text for that code, then any additional text.
 */
#include "uxl/utils/exception.h"

#include "uxl/sys/error.h"
#include "uxl/sys/stack_trace.h"
#include "uxl/text/utf.h"

#include <string>

namespace uxl {

Exception::Exception(std::u16string message)
    : Message_(std::move(message)), Utf8_(text::ToUtf8(Message_)), Frames_(sys::CaptureStack(1)) {}

std::u16string Exception::StackTrace() const { return sys::RenderStack(Frames_); }

static std::u16string OSErrorMessage(uint32_t code, std::u16string_view additionalText = {}) {
  std::string head = "System Error.  Code: " + std::to_string(code) + ".\r\n";
  return text::FromUtf8(head) + sys::SystemErrorText(code) + std::u16string(additionalText);
}

EOSError::EOSError(uint32_t errorCode) : Exception(OSErrorMessage(errorCode)), ErrorCode_(errorCode) {}
EOSError::EOSError(uint32_t errorCode, std::u16string_view additionalText)
    : Exception(OSErrorMessage(errorCode, additionalText)), ErrorCode_(errorCode) {}

void RaiseLastOSError() { throw EOSError(sys::LastErrorCode()); }

}  // namespace uxl
