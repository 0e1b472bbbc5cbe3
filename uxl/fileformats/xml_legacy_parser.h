#pragma once
// Reads the older binary form "BXML" (the bytes after the magic): 32-bit
// signed counts, names with 16-bit lengths, values as UTF-16LE. Read only.

#include "uxl/fileformats/xml_node.h"
#include "uxl/text/stream.h"

namespace uxl {

class TXMLByteReader;

class TUXLLegacyBinaryXMLParser {
 public:
  // Nesting deeper than this is taken for damage.
  static constexpr int MaxDepth = 256;

  // Adds the stored elements below Document (through its Add).
  void Parse(TStream& stream, TUXLXMLNode& document);

 private:
  void ReadNodeList(TXMLByteReader& reader, TUXLXMLNode& parent, int depth);
};

}  // namespace uxl
