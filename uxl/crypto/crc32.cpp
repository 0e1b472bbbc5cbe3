#include "uxl/crypto/crc32.h"

#include <array>

namespace uxl {

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

// Table[k][b] is the CRC register after feeding byte b followed by k zero
// bytes, so eight input bytes are folded in with eight independent lookups.
struct SlicedTable {
  std::array<std::array<uint32_t, 256>, 8> T{};
  constexpr SlicedTable() {
    for (uint32_t b = 0; b < 256; ++b) {
      uint32_t crc = b << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
      T[0][b] = crc;
    }
    for (size_t k = 1; k < 8; ++k)
      for (uint32_t b = 0; b < 256; ++b) T[k][b] = (T[k - 1][b] << 8) ^ T[0][T[k - 1][b] >> 24];
  }
};

constexpr SlicedTable kTable;

inline uint32_t LoadBigEndian(const uint8_t* p) noexcept {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length) noexcept {
  const auto& t = kTable.T;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (length >= 8) {
    const uint32_t a = crc ^ LoadBigEndian(p);
    const uint32_t b = LoadBigEndian(p + 4);
    crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^ t[3][b >> 24] ^
          t[2][(b >> 16) & 0xFF] ^ t[1][(b >> 8) & 0xFF] ^ t[0][b & 0xFF];
    p += 8;
    length -= 8;
  }
  while (length-- > 0) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p++];
  return crc;
}

}  // namespace uxl
