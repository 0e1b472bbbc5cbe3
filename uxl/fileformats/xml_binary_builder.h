#pragma once
// Writes a document in the binary form "SXML": varint counts, names once in a
// string table, values as raw UTF-16LE.

#include "uxl/fileformats/xml_node.h"
#include "uxl/text/stream.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace uxl {

class TUXLBinaryXMLBuilder {
 public:
  // The magic, the node-data length, the children of Document, the string table.
  void Build(const TUXLXMLNode& document, TStream& stream);

 private:
  void WriteVarInt(uint64_t value);
  void WriteNodeList(const TUXLXMLNode& parent);
  void WriteValue(std::u16string_view value);
  uint32_t NameIndex(const std::string& name);
  void WriteStringTable();

  std::string Out_;
  std::unordered_map<std::string, uint32_t> Index_;
  std::vector<const std::string*> Names_;
};

}  // namespace uxl
