/*
 * Reads little-endian numbers, varints, raw bytes and UTF-16LE text from a borrowed view, never
 * past Limit_. Every shortfall goes through Truncated as EReadError.
 */
#include "uxl/fileformats/xml_byte_reader.h"

#include "uxl/fileformats/xml_error.h"
#include "uxl/utils/exception.h"

#include <algorithm>

namespace uxl {

void TXMLByteReader::Truncated() {
  throw EReadError(u"Stream read error");
}

void TXMLByteReader::Seek(size_t position) {
  // A position equal to the limit is allowed: it is the end, where the next read fails.
  if (position > Limit_) Truncated();
  Pos_ = position;
}

uint8_t TXMLByteReader::ReadByte() {
  if (Pos_ >= Limit_) Truncated();
  return static_cast<uint8_t>(Data_[Pos_++]);
}

uint16_t TXMLByteReader::ReadUInt16() {
  const std::string_view b = ReadBytes(2);
  return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
}

int32_t TXMLByteReader::ReadInt32() {
  const std::string_view b = ReadBytes(4);
  uint32_t v = 0;
  // Bytes are taken from last to first, so the first byte ends up lowest: 01 00 00 00 gives 1.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

int64_t TXMLByteReader::ReadInt64() {
  const std::string_view b = ReadBytes(8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
  return static_cast<int64_t>(v);
}

uint32_t TXMLByteReader::ReadVarInt() {
  uint64_t value = 0;
  // Five groups of seven bits cover 32 bits; example: 0xAC 0x02 gives 0x2C | 2 << 7 = 300. A value
  // over 32 bits, or a fifth byte with its high bit set, reaches the throw below.
  for (int shift = 0; shift < 35; shift += 7) {
    const uint8_t byte = ReadByte();
    value |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      if (value > UINT32_MAX) break;
      return static_cast<uint32_t>(value);
    }
  }
  throw EUXLXMLDocument(u"Binary XML data is damaged: invalid number");
}

std::string_view TXMLByteReader::ReadBytes(size_t count) {
  if (count > Remaining()) Truncated();
  // The view points into the caller's data and lives only as long as that data.
  const std::string_view bytes = Data_.substr(Pos_, count);
  Pos_ += count;
  return bytes;
}

std::u16string TXMLByteReader::ReadUtf16(size_t units) {
  // Comparing with half the remaining bytes avoids the overflow that 2 * units could reach.
  if (units > Remaining() / 2) Truncated();
  std::u16string text(units, u'\0');
  const unsigned char* p = reinterpret_cast<const unsigned char*>(Data_.data() + Pos_);
  for (size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  Pos_ += 2 * units;
  return text;
}

void TXMLByteReader::RequireItems(uint64_t count, size_t minBytes) const {
  // Dividing instead of multiplying count by minBytes cannot overflow, and minBytes must not be 0.
  // With 10 bytes left and 2 per item, up to 5 items pass.
  if (count > Remaining() / minBytes) Truncated();
}

}  // namespace uxl
