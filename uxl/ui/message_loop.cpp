/*
 * Three message loops share Dispatch. Dispatch first offers each message to the dialog manager of
 * its top-level window when that window holds controls, and otherwise translates and dispatches
 * it. RunMessageLoop ends with WM_QUIT. ProcessMessages and RunModalLoop post that WM_QUIT again,
 * so the outermost loop still ends with it.
 */
#include "uxl/ui/message_loop.h"

#include "uxl/sys/win32/win.h"

namespace uxl {

namespace {

void Dispatch(MSG& message) {
  // Thread messages (no window) skip the dialog handling.
  const HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  // Only windows that hold controls navigate between them; IsDialogMessage
  // also dispatches the messages it takes.
  if (root && (::GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) &&
      ::IsDialogMessageW(root, &message))
    return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

}  // namespace

int RunMessageLoop() {
  MSG message;
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    // 0 means WM_QUIT, whose wParam is the exit code; -1 means GetMessage failed.
    if (got == 0) return static_cast<int>(message.wParam);
    if (got < 0) return -1;
    Dispatch(message);
  }
}

void ProcessMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void RunModalLoop(const std::function<bool()>& done) {
  MSG message;
  // Done is checked before each wait, so a condition that already holds returns at once. After
  // that it is only checked again once a message has come.
  while (!done()) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (got < 0) return;
    Dispatch(message);
  }
}

}  // namespace uxl
