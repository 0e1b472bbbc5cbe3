// The formatted label's markup importer and styles over arbitrary UTF-16
// text, with every combination of import settings.

#include "uxl/ui/markup/text_importer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the settings: one bit per recognised kind of markup.
  const uint8_t pick = data[0];
  const uint32_t settings =
      ((pick & 1u) << 24) | ((pick & 2u) << 15) | ((pick & 4u) << 6) | ((pick & 8u) >> 3);
  std::u16string text((size - 1) / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
  const uxl::TUXLTextLayout layout = uxl::TUXLTextImporter(settings).Import(text);
  // Every block lies inside the text, in order.
  size_t end = 0;
  for (const uxl::TUXLTextBlock& block : layout.Blocks()) {
    if (block.Pos > text.size() || block.Len > text.size() - block.Pos) __builtin_trap();
    if (block.Kind != uxl::TUXLBlockKind::Style && block.Pos < end) __builtin_trap();
    if (block.Kind != uxl::TUXLBlockKind::Style) end = block.Pos + block.Len;
    (void)layout.Text(block);
  }
  if (layout.Styles().size() != layout.Blocks().size()) __builtin_trap();
  return 0;
}
