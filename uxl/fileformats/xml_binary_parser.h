#pragma once
// Reads the binary form "SXML" (the bytes after the magic). A damaged stream
// raises: EReadError where data ends early or a count exceeds the bytes left,
// EUXLXMLDocument for a bad name index, length or number.

#include "uxl/fileformats/xml_node.h"
#include "uxl/text/stream.h"

#include <string>
#include <vector>

namespace uxl {

class TXMLByteReader;

class TUXLBinaryXMLParser {
 public:
  // Nesting deeper than this is taken for damage.
  static constexpr int MaxDepth = 256;

  // Adds the stored elements below Document (through its Add).
  void Parse(TStream& stream, TUXLXMLNode& document);

 private:
  void ReadStringTable(TXMLByteReader& reader);
  const std::string& Name(uint32_t index) const;
  void ReadNodeList(TXMLByteReader& reader, TUXLXMLNode& parent, int depth);

  std::vector<std::string> Strings_;
};

}  // namespace uxl
