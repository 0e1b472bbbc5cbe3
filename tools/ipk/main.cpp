// Entry of the ipk tool: hands the command line to ipk::Run.

#include "tools/ipk/ipk_tool.h"
#include "uxl/text/utf.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "uxl/sys/win32/win.h"

// The Windows entry point takes wide-character arguments; console output is switched to UTF-8
// because Run writes UTF-8 text.
int wmain(int argc, wchar_t** argv) {
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::u16string> args;
  // Index 0 is the program name, which Run does not take.
  for (int i = 1; i < argc; ++i) args.emplace_back(uxl::win::U(argv[i]));
  return ipk::Run(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  // Each byte argument is read as UTF-8 to build the same UTF-16 argument list as on Windows.
  for (int i = 1; i < argc; ++i) args.push_back(uxl::text::FromUtf8(argv[i]));
  return ipk::Run(args, std::cout, std::cerr);
}
#endif
