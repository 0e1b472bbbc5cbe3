/*
 * Converts between UTF-16 and UTF-8. ToUtf8 joins surrogate pairs into code points and writes
 * U+FFFD for any unpaired surrogate. FromUtf8 puts U+FFFD for each byte that starts no valid
 * sequence, while TryFromUtf8 rejects the whole input and leaves Out unchanged. Both decoders rely
 * on DecodeOne, which checks the lead byte, the continuation bytes, overlong forms, the upper
 * limit and surrogate values.
 */
#include "uxl/text/utf.h"

#include <cstdint>

namespace uxl::text {

static void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Example: U+1F600 gives F0 9F 98 80.
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  // One byte per unit covers pure ASCII; longer output lets the string grow.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Decodes one sequence at bytes[i]; returns false for an invalid one.
static bool DecodeOne(std::string_view bytes, size_t& i, uint32_t& cp) {
  const auto b0 = static_cast<uint8_t>(bytes[i]);
  int extra;
  uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // The last continuation byte sits at i + extra, so that index must be inside Bytes.
  if (i + extra >= bytes.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms such as C0 80 for U+0000; surrogate values and those above
  // U+10FFFF are rejected as well.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

static void AppendUtf16(std::u16string& out, uint32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    uint32_t cp;
    if (DecodeOne(bytes, i, cp)) {
      AppendUtf16(out, cp);
    } else {
      out += u'\xFFFD';
      // Skipping just one byte lets the next bytes start a fresh sequence.
      ++i;
    }
  }
  return out;
}

bool TryFromUtf8(std::string_view bytes, std::u16string& out) {
  std::u16string result;
  result.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    uint32_t cp;
    if (!DecodeOne(bytes, i, cp)) return false;
    AppendUtf16(result, cp);
  }
  // Out is assigned only once the whole input has decoded.
  out = std::move(result);
  return true;
}

}  // namespace uxl::text
