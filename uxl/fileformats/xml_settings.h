#pragma once
// How an XML document is read (text encoding) and written (form and layout).

#include <cstdint>

namespace uxl {

struct TUXLXMLReadSettings {
  // Used when TextEncoding is 2.
  uint32_t CodePage = 0;
  // 0: the library 8-bit code page, 1: UTF-8, 2: CodePage.
  uint8_t TextEncoding = 0;
};

struct TUXLXMLWriteSettings {
  // 0: the binary form "SXML", 1: text.
  uint8_t Format = 1;
  bool AttributeOnNewLine = false;
  bool Indent = true;
  bool NewLineAfterElement = true;
};

}  // namespace uxl
