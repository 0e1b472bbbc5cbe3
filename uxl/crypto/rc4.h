#pragma once
// The RC4 stream cipher as published: key scheduling with the key repeated
// over the 256 state bytes, then the plain output generator (no key-stream
// bytes are dropped).

#include <cstddef>
#include <cstdint>

namespace uxl {

struct TRC4State {
  uint8_t S[256];
  int32_t I;
  int32_t J;
};

class TRC4 {
 public:
  // Keys the state; Key must hold at least one byte (KeyLength 0 leaves the
  // state as the identity permutation).
  static void Initialize(TRC4State& state, const uint8_t* key, size_t keyLength) noexcept;
  // XORs Length bytes of the key stream into Source and stores them at Target
  // (which may be Source). The state carries on, so one key stream can be
  // applied in pieces of any size.
  static void Crypt(TRC4State& state, const void* source, void* target, size_t length) noexcept;
};

}  // namespace uxl
