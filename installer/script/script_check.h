#pragma once
// What in a script would make the setup write somewhere other than the script
// says: a target written twice for one language, an attribute the setup does
// not read, an unknown variable, a ".." part, a full path outside the places a
// setup may write to, a shortcut to a file it does not install. The build
// refuses these (tools/setupcheck); a package made by hand may still carry
// them, and the setup refuses to run it.
//
//   for (const auto& problem : ScriptProblems(script)) ...

#include <string>
#include <vector>

namespace installer {

class TInstallerScript;

// One sentence per mistake, naming the entry; empty when the script is sound.
std::vector<std::u16string> ScriptProblems(const TInstallerScript& script);

}  // namespace installer
