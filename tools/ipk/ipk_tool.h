#pragma once
// The commands of the ipk tool: pack, list, extract, verify.

#include <ostream>
#include <string>
#include <vector>

namespace ipk {

// Runs one command line (without the program name); Out and Err receive UTF-8
// text. Returns the process exit code: 0 done, 1 failed, 2 bad usage.
int Run(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err);

}  // namespace ipk
