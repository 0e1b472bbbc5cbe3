#pragma once
// Starts the programs chosen at the end of a run.

#include <functional>
#include <string_view>

namespace installer {

// How a run's programs are started (TInstaller::RunFinishActions).
using TSpawnProgram = std::function<bool(std::u16string_view path, std::u16string_view parameters)>;

// Opens Path with Parameters through the spawn service, so that the program
// runs at the user's level and not elevated; false when it could not be handed on.
bool SpawnProgram(std::u16string_view path, std::u16string_view parameters);

}  // namespace installer
