#pragma once
// Cuts a formatted label's markup into blocks: tags ([B] [I] [S] [U]
// [COLOR=..] [BACKCOLOR=..] [URL=..] and their closing forms), line breaks
// (also a written "\n"), addresses that become links, words, delimiters and
// spaces. Markup errors never fail: what is not markup stays visible text.

#include "uxl/ui/markup/text_layout.h"

#include <cstdint>
#include <string_view>

namespace uxl {

// What the importer recognises beyond words and spaces.
struct TUXLImportSettings {
  bool Tags = false;
  bool EscapedLineBreaks = false;  // backslash + "n"
  bool Addresses = false;          // "scheme://..." and "www...." become links
  bool EMails = false;             // "name@host.domain" becomes a "mailto:" link

  // The settings as one 32-bit value, a byte each (not 0 = on): byte 3 tags,
  // byte 2 escaped line breaks, byte 1 addresses, byte 0 e-mails.
  static TUXLImportSettings FromValue(uint32_t value);
  uint32_t Value() const;
};

// The formatted label's settings: everything but e-mail detection.
inline constexpr uint32_t kFormattedLabelImport = 0x01010100u;

class TUXLTextImporter {
 public:
  explicit TUXLTextImporter(uint32_t settings) : Settings_(TUXLImportSettings::FromValue(settings)) {}
  explicit TUXLTextImporter(TUXLImportSettings settings) : Settings_(settings) {}

  TUXLTextLayout Import(std::u16string_view text) const;

 private:
  TUXLImportSettings Settings_;
};

// Whether the character ends a word and forms a text block of its own.
bool IsTextDelimiter(char16_t c);

}  // namespace uxl
