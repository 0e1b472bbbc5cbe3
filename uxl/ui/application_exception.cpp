/*
 * Turns an escaped exception into one error box. InnermostMessage walks a nested exception chain
 * and rethrows each level to read its message. HandleApplicationException shows that message,
 * captioned with ApplicationTitle.
 */
#include "uxl/ui/application_exception.h"

#include "uxl/text/utf.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"

namespace uxl {

static std::u16string MessageOf(const std::exception& e) {
  // The library's own exceptions give UTF-16 messages directly. Any other what() is read as UTF-8,
  // with invalid bytes becoming U+FFFD.
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return text::FromUtf8(e.what());
}

std::u16string InnermostMessage(const std::exception_ptr& error) {
  std::u16string message;
  std::exception_ptr current = error;
  while (current) {
    std::exception_ptr inner;
    try {
      // Each pass rethrows the current level to catch it by type and keeps its message if that is
      // not empty. Then it extracts the nested exception for the next pass. For example, "Save
      // failed" wrapping "Disk full" gives "Disk full".
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      const std::u16string text = MessageOf(e);
      if (!text.empty()) message = text;
      try {
        std::rethrow_if_nested(e);
      } catch (...) {
        inner = std::current_exception();
      }
    } catch (...) {
      // A non-std exception ends the chain; this text is used only if no level above had a
      // message.
      if (message.empty()) message = u"Unknown error";
    }
    current = inner;
  }
  return message;
}

std::u16string& ApplicationTitle() {
  // Stays empty until the application assigns it.
  static std::u16string title;
  return title;
}

void HandleApplicationException(const std::exception_ptr& error) noexcept {
  try {
    ShowMessageBox(::GetActiveWindow(), InnermostMessage(error), ApplicationTitle(), MB_ICONERROR | MB_OK);
  } catch (...) {
    // The box itself failed: nothing is left to tell the user with.
  }
}

}  // namespace uxl
