#pragma once
// Starts the programs chosen at the end of a run.

#include <string_view>

namespace installer {

// Opens Path with Parameters; false when the shell could not start it.
bool SpawnProgram(std::u16string_view path, std::u16string_view parameters);

}  // namespace installer
