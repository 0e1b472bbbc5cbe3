#pragma once
// A name for a control that the system's accessible object leaves unnamed
// (a combo box without a label beside it): the system's object for the
// control, answered through WM_GETOBJECT with the name put in front.
//
//   case WM_GETOBJECT:
//     if (LRESULT r; AnswerWithAccessibleName(window, wParam, lParam, u"Language", r)) return r;

#include "uxl/sys/win32/win.h"

#include <functional>
#include <string>
#include <string_view>

namespace uxl {

// What the object reports as its value (a bar's percentage, a viewer's
// text), asked each time a client reads it; none leaves the system's value.
using TAccessibleValue = std::function<std::u16string()>;

// For WM_GETOBJECT asking for the client object: true with Result to return.
// False for any other object, or when the system has no accessibility:
// then the message goes on to the control.
bool AnswerWithAccessibleName(HWND window, WPARAM wParam, LPARAM lParam, std::u16string_view name,
                              LRESULT& result, TAccessibleValue value = {}) noexcept;

}  // namespace uxl
