#pragma once
// Length-prefixed strings on streams (16-bit little-endian lengths).

#include "uxl/text/stream.h"

#include <string>
#include <string_view>

namespace uxl {

// Length in code units (taken modulo 65536), then that many UTF-16LE code units.
void WriteShortUnicode(TStream& stream, std::u16string_view s);
std::u16string ReadShortUnicode(TStream& stream);
// 16-bit length, then that many bytes.
std::string ReadShortAnsi(TStream& stream);
// Length code units or bytes; a length of 0 or less gives the empty string.
std::u16string ReadUnicode(TStream& stream, int64_t length);
std::string ReadAnsi(TStream& stream, int64_t length);

}  // namespace uxl
