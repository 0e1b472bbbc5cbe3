#pragma once
// Colour values of the formatted label's "COLOR" and "BACKCOLOR" tags. A
// colour is 0x00BBGGRR (as Windows' COLORREF), or a system colour: the
// system's colour index with kSystemColorFlag set, looked up when drawn.

#include <cstdint>
#include <string_view>

namespace uxl {

inline constexpr uint32_t kSystemColorFlag = 0xFF000000u;

constexpr uint32_t RgbColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}
constexpr bool IsSystemColor(uint32_t color) {
  return (color & kSystemColorFlag) == kSystemColorFlag;
}

// The colour a tag's value names: "cl" + value or the value itself in the
// colour-name table ("Red", "clRed", "clWindow"), else hexadecimal RRGGBB
// read leniently ("#FF8000", "$0000FF", "F80" = 0F8000, "" = black).
// Never fails.
uint32_t ColorValue(std::u16string_view value);

}  // namespace uxl
