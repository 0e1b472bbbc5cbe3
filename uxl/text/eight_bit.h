#pragma once
// 8-bit text: ANSI and code-page decoding, the library's own UTF-8 decoder, and
// the library 8-bit code page used for text whose encoding is not declared.

#include <cstdint>
#include <string>
#include <string_view>

namespace uxl {

// The library 8-bit code page (0, the start value, means the system ANSI code page).
uint32_t LibraryCodePage() noexcept;
void SetLibraryCodePage(uint32_t codePage) noexcept;

// Converted with the library 8-bit code page.
std::u16string DecodeAnsi(std::string_view bytes);
std::u16string DecodeAnsi(std::string_view bytes, uint32_t codePage);
// One to three byte sequences, one code unit each; any malformed input makes
// the whole result empty.
std::u16string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u16string_view text);

}  // namespace uxl
