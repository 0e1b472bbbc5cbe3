#pragma once
// Call stacks captured where an error is raised, rendered as module name plus
// offset (and the symbol where the build can name it).

#include <string>
#include <vector>

namespace uxl::sys {

// The return addresses of the calling thread's stack, innermost first,
// skipping this function and Skip more frames.
std::vector<void*> CaptureStack(unsigned skip);
// One line per frame: "module+0x1a2b" or "module!symbol+0x1c".
std::u16string RenderStack(const std::vector<void*>& frames);

}  // namespace uxl::sys
