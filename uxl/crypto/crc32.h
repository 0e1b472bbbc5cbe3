#pragma once
// The package CRC-32: polynomial 0x04C11DB7 processed most significant bit
// first (no reflection), initial value 0, no final XOR. Check value over the
// ASCII text "123456789": 0x89A1897F.

#include <cstddef>
#include <cstdint>

namespace uxl {

// Continues Crc over Length more bytes.
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length) noexcept;
// The CRC of one whole buffer.
inline uint32_t CRC32(const void* data, size_t length) noexcept {
  return CRC32Update(0, data, length);
}

}  // namespace uxl
