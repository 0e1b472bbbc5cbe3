// Any bytes handed to the package reader: it may refuse them, but must not
// crash, read out of bounds or allocate more than the input can decode to.

#include "installer/package/reader.h"
#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uxl::TMemoryStream input(std::vector<uint8_t>(data, data + size));
  try {
    const installer::TSetupPackageReader reader(input);
    const auto& table = reader.FileTable();
    for (int i = 0; i < table.Count(); ++i) {
      std::unique_ptr<uxl::TMemoryStream> file;
      if (!reader.Extract(table.Items(i).Name, file) || file->GetSize() > table.Items(i).Size)
        __builtin_trap();
    }
  } catch (const uxl::Exception&) {
  }
  return 0;
}
