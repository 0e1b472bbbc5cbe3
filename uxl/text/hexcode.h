#pragma once
// Hexadecimal text: two upper-case digits per byte.

#include "uxl/text/stream.h"

#include <string>
#include <string_view>

namespace uxl {

class TUXLHexcode {
public:
  static std::u16string Encode(std::string_view bytes);
  // The whole stream from offset 0.
  static std::u16string Encode(TStream& stream);
  // Even length, digits of either case, written at the stream's position; on
  // a bad pair the stream is cut back to where writing began and the result
  // is false. On success the stream is rewound to offset 0.
  static bool Decode(std::u16string_view text, TStream& stream);
};

}  // namespace uxl
