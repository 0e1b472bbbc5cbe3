#pragma once
// The LZMA stream inside a package: the 5 property bytes and the raw data, no
// size field and no end marker, enciphered block by block with RC4.

#include "uxl/crypto/rc4.h"
#include "uxl/text/stream.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace installer {

// Called now and then with the payload bytes encoded or decoded so far.
using TLzmaProgress = std::function<void(uint64_t done)>;

// Raises EInvalidOperation "LZMA Error (Code)".
[[noreturn]] void RaiseLzmaError(int code);

// Deciphers and decodes the stream at Source's position into Output, which
// ends up holding exactly Size bytes when the stream is sound and fewer when
// the input ends early or the data are damaged (the caller's size and CRC
// checks report that). Other decoder failures raise "LZMA Error (%d)".
// Output grows only as far as the input can possibly decode to, so a forged
// Size cannot make it allocate gigabytes. Returns the CRC-32 of Output.
uint32_t DecodeEncipheredLzma(uxl::TStream& source, uxl::TRC4State& cipher, uint32_t size,
                              std::vector<uint8_t>& output, const TLzmaProgress& progress = {});

// Fills Buffer with up to Size next bytes of the input; 0 at its end.
using TLzmaSource = std::function<size_t(uint8_t* buffer, size_t size)>;

// Encodes what Source hands out at Level (0 to 9) with the level's default
// properties and no end marker, enciphers every block and writes it to
// Target: memory stays that of the encoder, whatever the input's size. An
// encoder failure raises "LZMA Error (%d)"; what Source or Target raise
// propagates as raised.
void EncodeEncipheredLzma(const TLzmaSource& source, int level, uxl::TRC4State& cipher, uxl::TStream& target,
                          const TLzmaProgress& progress = {});
// The same for Input in memory.
void EncodeEncipheredLzma(const uint8_t* input, size_t length, int level, uxl::TRC4State& cipher,
                          uxl::TStream& target, const TLzmaProgress& progress = {});

}  // namespace installer
