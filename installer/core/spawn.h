#pragma once
// Starts the programs chosen at the end of a run.

#include <functional>
#include <string_view>

namespace installer {

using TSpawnProgram = std::function<bool(std::u16string_view path, std::u16string_view parameters)>;

// How programs are started; tests put a recorder here. Default: the spawn
// service, so that the programs run at the user's level and not elevated.
extern TSpawnProgram SpawnProgramHandler;

// Opens Path with Parameters; false when it could not be handed on.
bool SpawnProgram(std::u16string_view path, std::u16string_view parameters);

}  // namespace installer
