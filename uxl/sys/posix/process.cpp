/*
 * Reads the process's own entries under /proc: the argument vector, rejoined into one line, and
 * the program's path from the exe link.
 */
#include "uxl/sys/process.h"

#include "uxl/text/utf.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace uxl::sys {

// Rebuilt from the argument vector: each argument with blanks in double quotes.
std::u16string ProcessCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    const std::string arg = raw.substr(start, end - start);
    if (!line.empty()) line += ' ';
    // Only a space triggers quoting; a tab or a quote inside an argument is copied as is.
    line += arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg;
    start = end + 1;
  }
  return text::FromUtf8(line);
}

std::u16string ExeFileName() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink writes no terminating null, so n gives the length; on failure the name is empty.
  buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text::FromUtf8(buffer);
}

}  // namespace uxl::sys
