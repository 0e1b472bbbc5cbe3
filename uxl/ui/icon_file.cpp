#include "uxl/ui/icon_file.h"

namespace uxl {

namespace {

constexpr size_t DirectorySize = 6;
constexpr size_t EntrySize = 16;

uint32_t Read(const std::vector<uint8_t>& bytes, size_t at, int size) noexcept {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

}  // namespace

bool FindIconImage(const std::vector<uint8_t>& file, int size, size_t& offset, size_t& length) noexcept {
  if (file.size() < DirectorySize || Read(file, 0, 2) != 0 || Read(file, 2, 2) != 1) return false;
  const size_t count = Read(file, 4, 2);
  if (count == 0 || count > (file.size() - DirectorySize) / EntrySize) return false;
  // Rank: an exact width first, then the smallest larger one, then the largest.
  long best = -1;
  int bestWidth = 0;
  int bestBits = 0;
  const auto better = [size](int width, int bits, int otherWidth, int otherBits) {
    const auto rank = [size](int w) { return w == size ? 0 : w > size ? 1 : 2; };
    if (rank(width) != rank(otherWidth)) return rank(width) < rank(otherWidth);
    if (width != otherWidth) return width > size ? width < otherWidth : width > otherWidth;
    return bits > otherBits;
  };
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = DirectorySize + i * EntrySize;
    const int width = file[entry] == 0 ? 256 : file[entry];
    const int bits = static_cast<int>(Read(file, entry + 6, 2));
    const size_t bytes = Read(file, entry + 8, 4);
    const size_t at = Read(file, entry + 12, 4);
    // Every image must lie inside the file, not only the chosen one: a
    // directory that points outside is a damaged file.
    if (bytes == 0 || at > file.size() || bytes > file.size() - at) return false;
    if (best < 0 || better(width, bits, bestWidth, bestBits)) {
      best = static_cast<long>(i);
      bestWidth = width;
      bestBits = bits;
      offset = at;
      length = bytes;
    }
  }
  return true;
}

win::UniqueIcon IconFromIconFile(const std::vector<uint8_t>& file, int size) noexcept {
  size_t offset = 0;
  size_t length = 0;
  if (!FindIconImage(file, size, offset, length)) return win::UniqueIcon();
  // The image as a resource gives it: a bitmap header or a PNG, no file header.
  return win::UniqueIcon(::CreateIconFromResourceEx(const_cast<PBYTE>(file.data() + offset),
                                                    static_cast<DWORD>(length), TRUE, 0x00030000, size, size,
                                                    LR_DEFAULTCOLOR));
}

}  // namespace uxl
