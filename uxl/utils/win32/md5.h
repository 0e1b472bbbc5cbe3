#pragma once
// MD5 digests through the system's cryptography, as upper-case hexadecimal.

#include "uxl/text/stream.h"

#include <string>
#include <string_view>

namespace uxl {

// Of the stream from its position to its end.
std::u16string StreamMD5(TStream& stream);
// Of a file that others may be writing; empty when it cannot be read.
std::u16string FileMD5(std::u16string_view fileName);

}  // namespace uxl
