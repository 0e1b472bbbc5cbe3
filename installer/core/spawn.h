#pragma once
// Starts the programs chosen at the end of a run.

#include <functional>
#include <string_view>

namespace installer {

using TSpawnProgram = std::function<bool(std::u16string_view path, std::u16string_view parameters)>;

// How programs are started; tests put a recorder here. Default: the shell's
// "open" verb.
extern TSpawnProgram SpawnProgramHandler;

// Opens Path with Parameters; false when it could not be started.
bool SpawnProgram(std::u16string_view path, std::u16string_view parameters);

}  // namespace installer
