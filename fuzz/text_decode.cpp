// Text decoding: byte-order-mark detection with its ANSI fallback, the
// library's narrow UTF-8 decoder and the 8-bit code-page conversion.

#include "uxl/text/eight_bit.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_io.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const uxl::TEncoding* defaults[] = {nullptr,
                                      uxl::TEncoding::ANSI(),
                                      uxl::TEncoding::UTF8(),
                                      uxl::TEncoding::Unicode(),
                                      uxl::TEncoding::BigEndianUnicode(),
                                      uxl::TEncoding::GetEncoding(1251)};
  const uxl::TEncoding* defaultEncoding = size ? defaults[data[0] % std::size(defaults)] : nullptr;
  uxl::TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  const uxl::TEncoding* found = nullptr;
  const std::u16string text = uxl::LoadText(stream, defaultEncoding, found);
  if (!found) __builtin_trap();
  // Two bytes or more after any mark always give text: undecodable bytes fall
  // back to ANSI instead of vanishing.
  if (text.empty() && size > found->Preamble().size() + 1) __builtin_trap();

  const std::u16string utf8 = uxl::DecodeUtf8(bytes);
  if (utf8.size() > size) __builtin_trap();
  uxl::DecodeAnsi(bytes);
  uxl::DecodeAnsi(bytes, 1251);
  return 0;
}
