// Command lines from arbitrary UTF-16 (two input bytes per character, little
// endian): parsing never fails, every value is trimmed and non-empty, and
// HasSwitch agrees with the parsed items.

#include "uxl/utils/command_line.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string line;
  line.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) line += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

  using uxl::TUXLCommandLineProcessor;
  const auto commands = TUXLCommandLineProcessor::Parse(line);
  for (const auto& command : *commands) {
    for (int i = 0; i < command->Count(); ++i) {
      const std::u16string value = command->Strings(i);
      Check(!value.empty() && value.front() > u' ' && value.back() > u' ');
    }
  }
  if (commands->Count() > 0) {
    const uxl::TCommand& first = (*commands)[0];
    std::u16string value;
    Check(TUXLCommandLineProcessor::HasSwitch(line, first.Name, value));
    if (first.Count() > 0) Check(value.starts_with(first.Strings(0)));
  }

  const std::u16string params = TUXLCommandLineProcessor::GetParams(line);
  Check(params.size() <= line.size());
  Check(params.empty() || (params.front() > u' ' && params.back() > u' '));
  // The parameters of a line written back with a switch in front are the switch and the old parameters.
  const std::u16string again = TUXLCommandLineProcessor::FormatSwitch(u"PATH", u"C:\\x\\", params);
  std::u16string path;
  Check(TUXLCommandLineProcessor::HasSwitch(again, u"PATH", path) && path == u"C:\\x\\");
  return 0;
}
