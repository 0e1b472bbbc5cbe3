// The XML reader in all three forms. The first byte picks the form: the rest is
// read as text (with one of the read settings), or behind the "SXML" or "BXML"
// magic. Whatever loads must come back equal from the binary writer, and the
// text writer must cope with it.

#include "uxl/fileformats/xml_document.h"
#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  std::vector<uint8_t> bytes;
  uxl::TUXLXMLReadSettings settings;
  switch (selector % 4) {
    case 0:
      bytes.assign({'S', 'X', 'M', 'L'});
      break;
    case 1:
      bytes.assign({'B', 'X', 'M', 'L'});
      break;
    case 2:
      settings.TextEncoding = 1;
      break;
    default:
      settings.TextEncoding = 2;
      settings.CodePage = selector & 0x80 ? 1251 : 1252;
  }
  bytes.insert(bytes.end(), data + 1, data + size);

  uxl::TUXLXMLDocument document;
  try {
    uxl::TMemoryStream stream(std::move(bytes));
    document.LoadFromStream(stream, settings);
  } catch (const uxl::Exception&) {
    return 0;
  }

  uxl::TMemoryStream binary;
  document.SaveToStream(binary, uxl::TUXLXMLWriteSettings{0, false, false, false});
  binary.SetPosition(0);
  uxl::TUXLXMLDocument copy(binary);
  if (!copy.Equals(document)) __builtin_trap();

  uxl::TMemoryStream text;
  document.SaveToStream(text, uxl::TUXLXMLWriteSettings{1, (selector & 0x10) != 0, true, true});
  text.SetPosition(0);
  try {
    uxl::TUXLXMLDocument reread(text);
  } catch (const uxl::Exception&) {
    // Names read from a binary form may hold bytes that text cannot carry.
  }
  return 0;
}
