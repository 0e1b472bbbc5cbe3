#include "uxl/crypto/rc4.h"

#include <utility>

namespace uxl {

void TRC4::Initialize(TRC4State& state, const uint8_t* key, size_t keyLength) noexcept {
  for (int k = 0; k < 256; ++k) state.S[k] = static_cast<uint8_t>(k);
  state.I = 0;
  state.J = 0;
  if (keyLength == 0) return;
  uint8_t j = 0;
  size_t keyIndex = 0;
  for (int k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + state.S[k] + key[keyIndex]);
    std::swap(state.S[k], state.S[j]);
    if (++keyIndex == keyLength) keyIndex = 0;
  }
}

void TRC4::Crypt(TRC4State& state, const void* source, void* target, size_t length) noexcept {
  // Indices and table in locals: the compiler keeps them in registers for the
  // whole block instead of reloading through the reference after every store.
  const uint8_t* in = static_cast<const uint8_t*>(source);
  uint8_t* out = static_cast<uint8_t*>(target);
  uint8_t* s = state.S;
  uint8_t i = static_cast<uint8_t>(state.I);
  uint8_t j = static_cast<uint8_t>(state.J);
  for (size_t n = 0; n < length; ++n) {
    i = static_cast<uint8_t>(i + 1);
    const uint8_t si = s[i];
    j = static_cast<uint8_t>(j + si);
    const uint8_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    out[n] = static_cast<uint8_t>(in[n] ^ s[static_cast<uint8_t>(si + sj)]);
  }
  state.I = i;
  state.J = j;
}

}  // namespace uxl
