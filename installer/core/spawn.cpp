#include "installer/core/spawn.h"

#include "uxl/utils/win32/shell.h"

namespace installer {

// Started directly for now: the programs run at this process's level. The
// unelevated launcher takes this over once elevation is in place.
TSpawnProgram SpawnProgramHandler = [](std::u16string_view path, std::u16string_view parameters) {
  return uxl::ShellOpen(path, parameters);
};

bool SpawnProgram(std::u16string_view path, std::u16string_view parameters) {
  return SpawnProgramHandler && SpawnProgramHandler(path, parameters);
}

}  // namespace installer
