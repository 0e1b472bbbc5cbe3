#pragma once
// Text encodings: ANSI (the system code page), UTF-8, UTF-16LE, UTF-16BE and
// any code page by number. Shared objects, never freed by their users.

#include <cstdint>
#include <string>
#include <string_view>

namespace uxl {

class TEncoding {
public:
  static const TEncoding* ANSI();
  static const TEncoding* UTF8();
  static const TEncoding* Unicode();           // UTF-16LE
  static const TEncoding* BigEndianUnicode();  // UTF-16BE
  static const TEncoding* GetEncoding(uint32_t codePage);

  uint32_t CodePage() const noexcept { return CodePage_; }
  // The byte-order mark: EF BB BF, FF FE, FE FF, or empty.
  std::string_view Preamble() const noexcept;
  // Bytes to text; false (out untouched) for bytes invalid in this encoding.
  bool Decode(std::string_view bytes, std::u16string& out) const;
  std::string Encode(std::u16string_view text) const;

  explicit TEncoding(uint32_t codePage) noexcept : CodePage_(codePage) {}

private:
  uint32_t CodePage_;  // 0 ANSI, 65001 UTF-8, 1200 UTF-16LE, 1201 UTF-16BE, else the code page
};

}  // namespace uxl
