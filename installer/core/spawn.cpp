#include "installer/core/spawn.h"

#include "installer/core/spawn_service.h"

namespace installer {

// The launcher opens what it receives as one file: a program that needs
// parameters cannot travel that way.
TSpawnProgram SpawnProgramHandler = [](std::u16string_view path, std::u16string_view parameters) {
  if (path.empty() || !parameters.empty()) return false;
  TInstallerSpawnService::Run(path);
  return true;
};

bool SpawnProgram(std::u16string_view path, std::u16string_view parameters) {
  return SpawnProgramHandler && SpawnProgramHandler(path, parameters);
}

}  // namespace installer
