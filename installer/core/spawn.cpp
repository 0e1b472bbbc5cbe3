#include "installer/core/spawn.h"

#include "installer/core/spawn_service.h"

namespace installer {

bool SpawnProgram(std::u16string_view path, std::u16string_view parameters) {
  // The launcher opens what it receives as one file: a program that needs
  // parameters cannot travel that way.
  if (path.empty() || !parameters.empty()) return false;
  TInstallerSpawnService::Run(path);
  return true;
}

}  // namespace installer
