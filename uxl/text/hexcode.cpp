/*
 * Converts bytes to uppercase hex text, two digits per byte, and back again; decoding writes into
 * a stream and accepts either case of digits.
 */
#include "uxl/text/hexcode.h"

#include <algorithm>
#include <string>

namespace uxl {

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

void AppendHex(std::u16string& out, std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
}

}  // namespace

std::u16string TUXLHexcode::Encode(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size() * 2);
  AppendHex(out, bytes);
  return out;
}

std::u16string TUXLHexcode::Encode(TStream& stream) {
  std::u16string out;
  // Encoding starts from the stream's beginning whatever its position, reading 64 KiB pieces until
  // Read returns 0.
  stream.SetPosition(0);
  char chunk[65536];
  for (;;) {
    const size_t n = stream.Read(chunk, sizeof chunk);
    if (n == 0) break;
    AppendHex(out, std::string_view(chunk, n));
  }
  return out;
}

bool TUXLHexcode::Decode(std::u16string_view text, TStream& stream) {
  // Empty or odd-length text fails before the stream is touched.
  if (text.empty() || text.size() % 2 != 0) return false;
  const int64_t start = stream.GetPosition();
  // All pairs are decoded before anything is written, so a bad digit leaves no partial write; "4a"
  // gives 4*16+10 = 74.
  std::string bytes(text.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = DigitValue(text[2 * i]);
    const int lo = DigitValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      // The stream ends where writing began, as it would after a partial write
      // that was cut back.
      stream.SetSize(start);
      stream.SetPosition(start);
      return false;
    }
    bytes[i] = static_cast<char>(hi * 16 + lo);
  }
  stream.WriteBuffer(bytes.data(), bytes.size());
  // After a successful write the stream is left at position 0, not at start.
  stream.SetPosition(0);
  return true;
}

}  // namespace uxl
