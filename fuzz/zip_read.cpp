// Any bytes handed to the ZIP reader that puts a backup back: it may refuse
// them, but must not crash, read out of bounds, or hand out more bytes for an
// entry than the entry records.

#include "uxl/fileformats/zip_reader.h"
#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uxl::TMemoryStream input(std::vector<uint8_t>(data, data + size));
  try {
    uxl::TUXLZipReader reader(input);
    for (size_t i = 0; i < reader.Entries().size(); ++i) {
      uxl::TMemoryStream out;
      try {
        reader.Extract(static_cast<int>(i), out);
        if (out.GetSize() != reader.Entries()[i].Size) __builtin_trap();
      } catch (const uxl::Exception&) {
        if (out.GetSize() > reader.Entries()[i].Size) __builtin_trap();
      }
    }
  } catch (const uxl::Exception&) {
  }
  return 0;
}
