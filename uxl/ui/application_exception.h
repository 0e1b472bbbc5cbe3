#pragma once
// The application's last catch for errors that escape a window procedure or
// an event handler: one error box with the innermost message.

#include <exception>
#include <string>

namespace uxl {

// The message of the innermost exception of a nested chain whose message is
// not empty (the outermost one when none below it has a message).
std::u16string InnermostMessage(const std::exception_ptr& error);

// Shows the error in a box owned by the active window,
// captioned with the application's title, with the error icon and OK.
void HandleApplicationException(const std::exception_ptr& error) noexcept;

// The caption of that box.
std::u16string& ApplicationTitle();

}  // namespace uxl
