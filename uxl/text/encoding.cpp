/*
 * Maps a code page to a shared TEncoding and converts between bytes and UTF-16 text for it. UTF-16
 * in either byte order is converted here byte by byte; every other code page, UTF-8 included, goes
 * to the system code-page converter. The four common encodings are function-local statics, and the
 * others are created once in a locked map, so every returned pointer stays valid for the life of
 * the process.
 */
#include "uxl/text/encoding.h"

#include "uxl/sys/codepage.h"

#include <map>
#include <memory>
#include <mutex>

namespace uxl {

namespace {

constexpr uint32_t cpUtf16LE = 1200;
constexpr uint32_t cpUtf16BE = 1201;

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
  // An odd last byte holds no whole code unit and is dropped.
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const auto a = static_cast<uint8_t>(bytes[2 * i]);
    const auto b = static_cast<uint8_t>(bytes[2 * i + 1]);
    // Big-endian puts the first byte high: bytes 12 34 give U+1234 big-endian and U+3412
    // little-endian.
    out[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return out;
}

std::string Utf16ToBytes(std::u16string_view text, bool bigEndian) {
  std::string out(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lo = static_cast<char>(text[i] & 0xFF);
    const auto hi = static_cast<char>(text[i] >> 8);
    out[2 * i] = bigEndian ? hi : lo;
    out[2 * i + 1] = bigEndian ? lo : hi;
  }
  return out;
}

}  // namespace

const TEncoding* TEncoding::ANSI() {
  static const TEncoding encoding(sys::cpAnsi);
  return &encoding;
}

const TEncoding* TEncoding::UTF8() {
  static const TEncoding encoding(sys::cpUtf8);
  return &encoding;
}

const TEncoding* TEncoding::Unicode() {
  static const TEncoding encoding(cpUtf16LE);
  return &encoding;
}

const TEncoding* TEncoding::BigEndianUnicode() {
  static const TEncoding encoding(cpUtf16BE);
  return &encoding;
}

const TEncoding* TEncoding::GetEncoding(uint32_t codePage) {
  switch (codePage) {
    case sys::cpAnsi:
      return ANSI();
    case sys::cpUtf8:
      return UTF8();
    case cpUtf16LE:
      return Unicode();
    case cpUtf16BE:
      return BigEndianUnicode();
    default:
      break;
  }
  // Users never free encodings, so every code page gets one object for the
  // life of the process.
  static std::mutex lock;
  static std::map<uint32_t, std::unique_ptr<TEncoding>> cache;
  std::lock_guard<std::mutex> guard(lock);
  // operator[] inserts an empty slot for a new code page, which is filled on first request; map
  // nodes never move, so earlier pointers stay valid as the map grows.
  auto& slot = cache[codePage];
  if (!slot) slot = std::make_unique<TEncoding>(codePage);
  return slot.get();
}

// Code pages other than UTF-8 and the two UTF-16 orders have no mark and get an empty view.
std::string_view TEncoding::Preamble() const noexcept {
  switch (CodePage_) {
    case sys::cpUtf8:
      return "\xEF\xBB\xBF";
    case cpUtf16LE:
      return "\xFF\xFE";
    case cpUtf16BE:
      return "\xFE\xFF";
    default:
      return {};
  }
}

// UTF-16 decoding always succeeds; the other cases pass the converter's result through.
bool TEncoding::Decode(std::string_view bytes, std::u16string& out) const {
  switch (CodePage_) {
    case cpUtf16LE:
      out = Utf16FromBytes(bytes, false);
      return true;
    case cpUtf16BE:
      out = Utf16FromBytes(bytes, true);
      return true;
    // Only UTF-8 rejects bad input; 8-bit code pages map every byte somehow.
    case sys::cpUtf8:
      return sys::DecodeCodePage(CodePage_, bytes, out, true);
    default:
      return sys::DecodeCodePage(CodePage_, bytes, out, false);
  }
}

std::string TEncoding::Encode(std::u16string_view text) const {
  switch (CodePage_) {
    case cpUtf16LE:
      return Utf16ToBytes(text, false);
    case cpUtf16BE:
      return Utf16ToBytes(text, true);
    default:
      return sys::EncodeCodePage(CodePage_, text);
  }
}

}  // namespace uxl
