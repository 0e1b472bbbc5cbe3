#include "uxl/crypto/crc32.h"
#include "uxl/crypto/rc4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One bit at a time, straight from the definition of the polynomial.
uint32_t BitwiseCrc(const std::vector<uint8_t>& data) {
  uint32_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (auto& b : v) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  return v;
}

TEST(CRC32, CheckValueAndEmpty) {
  EXPECT_EQ(0x89A1897Fu, uxl::CRC32("123456789", 9));
  EXPECT_EQ(0u, uxl::CRC32("", 0));
}

// The sliced loop must agree with the bitwise definition for every length
// around its 8-byte stride and for any split of the input into pieces.
TEST(CRC32, SlicedMatchesBitwiseForAnyLengthAndSplit) {
  const auto data = Pattern(100);
  for (size_t n = 0; n <= data.size(); ++n) {
    const std::vector<uint8_t> prefix(data.begin(), data.begin() + static_cast<ptrdiff_t>(n));
    ASSERT_EQ(BitwiseCrc(prefix), uxl::CRC32(prefix.data(), n)) << "length " << n;
    for (size_t split : {size_t{1}, size_t{3}, size_t{9}}) {
      if (split > n) continue;
      const uint32_t head = uxl::CRC32Update(0, prefix.data(), split);
      ASSERT_EQ(BitwiseCrc(prefix), uxl::CRC32Update(head, prefix.data() + split, n - split))
          << "length " << n << " split " << split;
    }
  }
}

struct Rc4Vector {
  const char* Key;
  const char* Plain;
  std::vector<uint8_t> Cipher;
};

// Published test vectors of the cipher.
TEST(RC4, KnownVectors) {
  const Rc4Vector vectors[] = {
      {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
      {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
      {"Secret",
       "Attack at dawn",
       {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
  };
  for (const auto& v : vectors) {
    uxl::TRC4State state;
    uxl::TRC4::Initialize(state, reinterpret_cast<const uint8_t*>(v.Key), std::strlen(v.Key));
    EXPECT_EQ(0, state.I);
    EXPECT_EQ(0, state.J);
    std::vector<uint8_t> out(std::strlen(v.Plain));
    uxl::TRC4::Crypt(state, v.Plain, out.data(), out.size());
    EXPECT_EQ(v.Cipher, out) << v.Key;
  }
}

// In place and in pieces of any size gives the same key stream as one call,
// and applying it twice restores the text.
TEST(RC4, PiecesInPlaceAndRoundTrip) {
  const uint8_t key[] = {0x56, 0x45, 0x53, 0x4B};
  const auto plain = Pattern(1000);
  uxl::TRC4State whole;
  uxl::TRC4::Initialize(whole, key, sizeof key);
  std::vector<uint8_t> expected(plain.size());
  uxl::TRC4::Crypt(whole, plain.data(), expected.data(), plain.size());

  uxl::TRC4State pieces;
  uxl::TRC4::Initialize(pieces, key, sizeof key);
  auto buffer = plain;
  size_t done = 0;
  for (size_t step = 1; done < buffer.size(); step = step * 3 + 1) {
    const size_t n = std::min(step, buffer.size() - done);
    uxl::TRC4::Crypt(pieces, buffer.data() + done, buffer.data() + done, n);
    done += n;
  }
  EXPECT_EQ(expected, buffer);

  uxl::TRC4State again;
  uxl::TRC4::Initialize(again, key, sizeof key);
  uxl::TRC4::Crypt(again, buffer.data(), buffer.data(), buffer.size());
  EXPECT_EQ(plain, buffer);
}

}  // namespace
