// The INI loader over arbitrary bytes: load, read every key in every typed
// form, save. A file saved as UTF-16LE and loaded again must be the same file.

#include "uxl/fileformats/ini_file.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uxl::TMemoryStream input(std::vector<uint8_t>(data, data + size));
  uxl::TUXLIniFile ini;
  ini.LoadFromStream(input);

  for (int s = 0; s < ini.SectionCount(); ++s) {
    const std::u16string section = ini.SectionNames(s);
    uxl::TUXLStringList keys;
    ini.ReadKeys(section, keys);
    for (int k = 0; k < keys.Count(); ++k) {
      const std::u16string key = keys.Strings(k);
      if (!ini.ExistsKey(section, key)) __builtin_trap();
      ini.ReadString(section, key);
      ini.ReadInteger(section, key, 0);
      ini.ReadRect(section, key, {});
      uxl::TMemoryStream bytes;
      ini.ReadStream(section, key, bytes);
    }
    ini.ReadSectionText(section);
  }

  uxl::TMemoryStream saved;
  ini.SaveToStream(saved, ini.Encoding());

  uxl::TMemoryStream unicode;
  ini.SaveToStream(unicode);
  unicode.SetPosition(0);
  uxl::TUXLIniFile again;
  again.LoadFromStream(unicode);
  if (!again.Equals(&ini)) __builtin_trap();
  return 0;
}
