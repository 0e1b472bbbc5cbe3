/*
 * Keeps the library 8-bit code page in a process-wide atomic. Decodes 8-bit text either through
 * the system code-page converter, falling back to the ANSI code page, or through the library's own
 * UTF-8 decoder. Encoding to UTF-8 goes to the system converter.
 */
#include "uxl/text/eight_bit.h"

#include "uxl/sys/codepage.h"

#include <atomic>

namespace uxl {

// Relaxed ordering suffices because the value is read on its own and orders no other memory.
static std::atomic<uint32_t> LibraryCodePage_{0};

uint32_t LibraryCodePage() noexcept {
  return LibraryCodePage_.load(std::memory_order_relaxed);
}

void SetLibraryCodePage(uint32_t codePage) noexcept {
  LibraryCodePage_.store(codePage, std::memory_order_relaxed);
}

std::u16string DecodeAnsi(std::string_view bytes) {
  return DecodeAnsi(bytes, LibraryCodePage());
}

std::u16string DecodeAnsi(std::string_view bytes, uint32_t codePage) {
  std::u16string out;
  if (sys::DecodeCodePage(codePage, bytes, out, false)) return out;
  // A code page the system does not know (a typo in a language file) would
  // otherwise turn the whole text into nothing; the system ANSI code page
  // keeps at least its ASCII part.
  if (codePage != sys::cpAnsi && sys::DecodeCodePage(sys::cpAnsi, bytes, out, false)) return out;
  return {};
}

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  // Each input byte yields at most one code unit, so the byte count bounds the output.
  out.reserve(bytes.size());
  const size_t n = bytes.size();
  auto continuation = [&](size_t i, unsigned& value) {
    if (i >= n) return false;
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80 || b > 0xBF) return false;
    value = b & 0x3Fu;
    return true;
  };
  size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    unsigned first = 0, second = 0;
    // A lead byte with bit 0x20 clear takes one continuation byte, otherwise two. E2 82 AC gives
    // ((0x22*64+2)*64+0x2C) & 0xFFFF = 0x20AC, where the mask drops the lead's 0x20 bit.
    if ((lead & 0x20) == 0) {
      if (!continuation(i + 1, first)) return {};
      out += static_cast<char16_t>((lead & 0x3Fu) * 64 + first);
      i += 2;
    } else {
      if (!continuation(i + 1, first) || !continuation(i + 2, second)) return {};
      out += static_cast<char16_t>((((lead & 0x3Fu) * 64 + first) * 64 + second) & 0xFFFFu);
      i += 3;
    }
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view text) {
  return sys::EncodeCodePage(sys::cpUtf8, text);
}

}  // namespace uxl
