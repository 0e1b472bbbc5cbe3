#pragma once
// UTF-8 at the program's edges (console output, what(), POSIX file names).
// Not the library's DecodeUtf8, which follows its own narrower rules.

#include <string>
#include <string_view>

namespace uxl::text {

// Standard UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Standard UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);
// Strict: false (and out untouched) at the first invalid sequence.
bool TryFromUtf8(std::string_view bytes, std::u16string& out);

}  // namespace uxl::text
