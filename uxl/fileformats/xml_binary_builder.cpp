/*
 * Serialises an XML node tree to a binary form: "SXML", an 8-byte little-endian length of the node
 * data, the nested node lists, then a table of element and attribute names in first-use order.
 * Names are written as table indexes during the walk, so the table can only follow it.
 */
#include "uxl/fileformats/xml_binary_builder.h"

#include "uxl/fileformats/xml_error.h"

namespace uxl {

namespace {

constexpr uint8_t kHasAttributes = 1;
constexpr uint8_t kHasChildren = 2;
constexpr uint8_t kHasValue = 4;

}  // namespace

void TUXLBinaryXMLBuilder::WriteVarInt(uint64_t value) {
  if (value > UINT32_MAX) throw EUXLXMLDocument(u"Binary XML count out of range");
  // Seven bits per byte, low group first, the high bit set while more follow: 300 becomes 0xAC
  // 0x02.
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    Out_ += static_cast<char>(byte);
  } while (value != 0);
}

uint32_t TUXLBinaryXMLBuilder::NameIndex(const std::string& name) {
  // A new name takes the next index; Names_ points at the stored key instead of copying it.
  const auto [it, added] = Index_.try_emplace(name, static_cast<uint32_t>(Names_.size()));
  if (added) Names_.push_back(&it->first);
  return it->second;
}

void TUXLBinaryXMLBuilder::WriteValue(std::u16string_view value) {
  // The length counts UTF-16 code units, and each unit is written low byte first.
  WriteVarInt(value.size());
  for (char16_t c : value) {
    Out_ += static_cast<char>(c & 0xFF);
    Out_ += static_cast<char>(c >> 8);
  }
}

void TUXLBinaryXMLBuilder::WriteNodeList(const TUXLXMLNode& parent) {
  WriteVarInt(static_cast<uint64_t>(parent.Count()));
  for (int i = 0; i < parent.Count(); ++i) {
    const TUXLXMLNode& node = *parent.Nodes(i);
    WriteVarInt(NameIndex(node.NodeName));
    const TUXLXMLAttributes& attributes = node.Attributes();
    uint8_t flags = 0;
    if (!node.NodeValue.empty()) flags |= kHasValue;
    if (attributes.Count() > 0) flags |= kHasAttributes;
    if (node.Count() > 0) flags |= kHasChildren;
    Out_ += static_cast<char>(flags);
    if (flags & kHasValue) WriteValue(node.NodeValue);
    if (flags & kHasAttributes) {
      WriteVarInt(static_cast<uint64_t>(attributes.Count()));
      for (const TUXLXMLAttribute& attribute : attributes.All()) {
        WriteVarInt(NameIndex(attribute.Name));
        WriteValue(attribute.Value);
      }
    }
    if (flags & kHasChildren) WriteNodeList(node);
  }
}

void TUXLBinaryXMLBuilder::WriteStringTable() {
  WriteVarInt(Names_.size());
  for (const std::string* name : Names_) {
    WriteVarInt(name->size());
    Out_ += *name;
  }
}

void TUXLBinaryXMLBuilder::Build(const TUXLXMLNode& document, TStream& stream) {
  Out_.assign("SXML");
  Out_.append(8, '\0');
  WriteNodeList(document);
  // Excludes the 12 header bytes and the name table written afterwards.
  const uint64_t length = Out_.size() - 12;
  for (int i = 0; i < 8; ++i)
    Out_[4 + static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
  WriteStringTable();
  stream.WriteBuffer(Out_.data(), Out_.size());
  // Resetting all three lets the same builder serialise another document with fresh name indexes.
  Out_.clear();
  Index_.clear();
  Names_.clear();
}

}  // namespace uxl
