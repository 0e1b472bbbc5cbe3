/*
 * Reads the BXML body from memory as nested node lists. Each node has a name with a 16-bit length
 * and a flag byte, then its optional value, attributes and child list. With no string table, names
 * are read in place and copied by Add.
 */
#include "uxl/fileformats/xml_legacy_parser.h"

#include "uxl/fileformats/xml_byte_reader.h"
#include "uxl/fileformats/xml_error.h"

#include <string>

namespace uxl {

namespace {

constexpr uint8_t kHasAttributes = 1;
constexpr uint8_t kHasChildren = 2;
constexpr uint8_t kHasValue = 4;

// Negative counts read as none.
uint32_t ReadCount(TXMLByteReader& reader) {
  const int32_t count = reader.ReadInt32();
  // Example: -1 gives 0, so a list with a negative count is empty and nothing is reserved for it.
  return count > 0 ? static_cast<uint32_t>(count) : 0;
}

}  // namespace

void TUXLLegacyBinaryXMLParser::ReadNodeList(TXMLByteReader& reader, TUXLXMLNode& parent, int depth) {
  if (depth > MaxDepth) throw EUXLXMLDocument(u"Binary XML data is damaged: nesting too deep");
  const uint32_t count = ReadCount(reader);
  // A node takes at least its name length and its flags.
  reader.RequireItems(count, 3);
  parent.ReserveNodes(count);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string_view name = reader.ReadBytes(reader.ReadUInt16());
    TUXLXMLNode& node = *parent.Add(name);
    const uint8_t flags = reader.ReadByte();
    // Node values carry a 32-bit count, while attribute values below carry only a 16-bit one.
    if (flags & kHasValue) node.NodeValue = reader.ReadUtf16(ReadCount(reader));
    if (flags & kHasAttributes) {
      const uint32_t attributes = ReadCount(reader);
      // An attribute takes at least its name length and its value length.
      reader.RequireItems(attributes, 4);
      node.Attributes().Reserve(attributes);
      for (uint32_t a = 0; a < attributes; ++a) {
        // The name is read in its own statement: argument evaluation order is unspecified, and the
        // name must come before the value.
        const std::string_view attributeName = reader.ReadBytes(reader.ReadUInt16());
        node.Attributes().Add(attributeName, reader.ReadUtf16(reader.ReadUInt16()));
      }
    }
    if (flags & kHasChildren) ReadNodeList(reader, node, depth + 1);
  }
}

void TUXLLegacyBinaryXMLParser::Parse(TStream& stream, TUXLXMLNode& document) {
  const std::string data = ReadRemainingBytes(stream);
  TXMLByteReader reader(data);
  ReadNodeList(reader, document, 1);
}

}  // namespace uxl
