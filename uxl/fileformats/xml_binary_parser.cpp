/*
 * Reads the SXML body from memory: an eight-byte little-endian length of the node data, then the
 * node data, then the string table. Parse reads the string table first so that names can be looked
 * up while nodes are built. It then confines the reader to the node data and walks it recursively.
 * Strings_ holds the names for one Parse and is refilled by the next.
 */
#include "uxl/fileformats/xml_binary_parser.h"

#include "uxl/fileformats/xml_byte_reader.h"
#include "uxl/fileformats/xml_error.h"
#include "uxl/utils/exception.h"

namespace uxl {

namespace {

// Bits of a node's flag byte. The parts they announce always follow in the order value,
// attributes, children.
constexpr uint8_t kHasAttributes = 1;
constexpr uint8_t kHasChildren = 2;
constexpr uint8_t kHasValue = 4;

}  // namespace

void TUXLBinaryXMLParser::ReadStringTable(TXMLByteReader& reader) {
  const uint32_t count = reader.ReadVarInt();
  // Each string takes at least its length byte, so a huge count fails here before reserve
  // allocates for it.
  reader.RequireItems(count, 1);
  Strings_.clear();
  Strings_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t length = reader.ReadVarInt();
    Strings_.emplace_back(reader.ReadBytes(length));
  }
}

const std::string& TUXLBinaryXMLParser::Name(uint32_t index) const {
  if (index >= Strings_.size()) throw EUXLXMLDocument(u"Binary XML data is damaged: name index out of range");
  return Strings_[index];
}

void TUXLBinaryXMLParser::ReadNodeList(TXMLByteReader& reader, TUXLXMLNode& parent, int depth) {
  // Bounding the depth bounds the recursion, so damaged data cannot exhaust the stack.
  if (depth > MaxDepth) throw EUXLXMLDocument(u"Binary XML data is damaged: nesting too deep");
  const uint32_t count = reader.ReadVarInt();
  // A node takes at least its name index and its flags.
  reader.RequireItems(count, 2);
  parent.ReserveNodes(count);
  for (uint32_t i = 0; i < count; ++i) {
    TUXLXMLNode& node = *parent.Add(Name(reader.ReadVarInt()));
    const uint8_t flags = reader.ReadByte();
    if (flags & kHasValue) node.NodeValue = reader.ReadUtf16(reader.ReadVarInt());
    if (flags & kHasAttributes) {
      const uint32_t attributes = reader.ReadVarInt();
      // An attribute takes at least its name index and its value length.
      reader.RequireItems(attributes, 2);
      node.Attributes().Reserve(attributes);
      for (uint32_t a = 0; a < attributes; ++a) {
        // The name is read in its own statement because the order in which function arguments are
        // evaluated is unspecified, and the name index comes before the value.
        const std::string& name = Name(reader.ReadVarInt());
        node.Attributes().Add(name, reader.ReadUtf16(reader.ReadVarInt()));
      }
    }
    if (flags & kHasChildren) ReadNodeList(reader, node, depth + 1);
  }
}

void TUXLBinaryXMLParser::Parse(TStream& stream, TUXLXMLNode& document) {
  const std::string data = ReadRemainingBytes(stream);
  TXMLByteReader reader(data);
  const int64_t length = reader.ReadInt64();
  if (length < 0) throw EUXLXMLDocument(u"Binary XML data is damaged: negative length");
  const size_t nodeData = reader.Position();
  // Example: with 30 bytes after the length field and a length of 10, the node data spans 8..17
  // and the string table starts at 18.
  if (static_cast<uint64_t>(length) > reader.Remaining()) throw EReadError(u"Stream read error");
  const size_t stringTable = nodeData + static_cast<size_t>(length);
  reader.Seek(stringTable);
  ReadStringTable(reader);
  // The node data may not run on into the string table.
  reader.SetLimit(stringTable);
  // Until this Seek the position lies past the new limit, so no read may come between these two
  // steps.
  reader.Seek(nodeData);
  ReadNodeList(reader, document, 1);
}

}  // namespace uxl
