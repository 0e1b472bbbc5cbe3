/*
 * Reads and writes strings prefixed by a two-byte little-endian length, with each UTF-16 code unit
 * stored low byte first. ReadShortUnicode and ReadShortAnsi read the prefix and pass the count to
 * ReadUnicode or ReadAnsi. Those pull the body through ReadBuffer, so a truncated stream raises
 * instead of giving a short string.
 */
#include "uxl/text/short_strings.h"

#include <algorithm>
#include <cstdint>

namespace uxl {

namespace {

// A length read from a damaged stream can be huge; reading in pieces lets the
// stream's end raise EReadError before much memory is taken.
constexpr int64_t kPiece = 65536;

uint16_t ReadLength(TStream& stream) {
  uint8_t bytes[2];
  stream.ReadBuffer(bytes, sizeof bytes);
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

void WriteShortUnicode(TStream& stream, std::u16string_view s) {
  // A string of 65537 code units is written with length 1 and only its first unit, so the prefix
  // always matches the body that follows.
  const auto length = static_cast<uint16_t>(s.size() & 0xFFFF);
  std::string bytes(2 + 2 * size_t{length}, '\0');
  bytes[0] = static_cast<char>(length & 0xFF);
  bytes[1] = static_cast<char>(length >> 8);
  for (size_t i = 0; i < length; ++i) {
    bytes[2 + 2 * i] = static_cast<char>(s[i] & 0xFF);
    bytes[3 + 2 * i] = static_cast<char>(s[i] >> 8);
  }
  stream.WriteBuffer(bytes.data(), bytes.size());
}

std::u16string ReadShortUnicode(TStream& stream) {
  return ReadUnicode(stream, ReadLength(stream));
}

std::string ReadShortAnsi(TStream& stream) {
  return ReadAnsi(stream, ReadLength(stream));
}

std::u16string ReadUnicode(TStream& stream, int64_t length) {
  std::u16string out;
  std::string bytes;
  for (int64_t left = length; left > 0;) {
    const int64_t piece = std::min(left, kPiece);
    // Each piece holds two bytes per code unit, and the buffer is reused from piece to piece.
    bytes.resize(static_cast<size_t>(piece) * 2);
    stream.ReadBuffer(bytes.data(), bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2)
      out +=
          static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    left -= piece;
  }
  return out;
}

std::string ReadAnsi(TStream& stream, int64_t length) {
  std::string out;
  for (int64_t left = length; left > 0;) {
    const int64_t piece = std::min(left, kPiece);
    const size_t at = out.size();
    // Growing by at most one piece per read limits what a false length can allocate before the
    // read fails.
    out.resize(at + static_cast<size_t>(piece));
    stream.ReadBuffer(out.data() + at, static_cast<size_t>(piece));
    left -= piece;
  }
  return out;
}

}  // namespace uxl
