#pragma once
// The main thread's message loops. Keys of dialog navigation (Tab, arrows,
// Enter, Esc, mnemonics) go to the top-level window of the message's window;
// calls queued by workers run in these loops as in any other (see
// TMainThreadCallServer).

#include <functional>

namespace uxl {

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Handles the messages waiting now and returns (a WM_QUIT among them is
// posted again for the loop that ends with it).
void ProcessMessages();

// A modal window's loop: runs until Done() holds. A WM_QUIT that comes first
// ends it and is posted again for the outer loop.
void RunModalLoop(const std::function<bool()>& done);

}  // namespace uxl
