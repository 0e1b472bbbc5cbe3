#pragma once
// 8-bit text conversion by code page (MultiByteToWideChar on Windows, iconv on
// POSIX).

#include <cstdint>
#include <string>
#include <string_view>

namespace uxl::sys {

constexpr uint32_t cpAnsi = 0;  // the system ANSI code page
constexpr uint32_t cpUtf8 = 65001;

// The system's ANSI code page (1252 on the POSIX side).
uint32_t AnsiCodePage();
// Bytes to UTF-16. Strict: false for bytes invalid in the code page.
// Not strict: invalid bytes are replaced as the system does.
bool DecodeCodePage(uint32_t codePage, std::string_view bytes, std::u16string& out, bool strict);
// UTF-16 to bytes; characters without a mapping become the system's default.
std::string EncodeCodePage(uint32_t codePage, std::u16string_view text);

}  // namespace uxl::sys
