#pragma once
// Character references and blank handling of XML values.

#include <string>
#include <string_view>

namespace uxl {

class TUXLXMLHelper {
 public:
  TUXLXMLHelper() = delete;

  // Resolves backslash escapes (\& \< \> \" \') and references (&amp; &lt; &gt;
  // &quot; &apos;, &#N; and &#xH;, &name; gives name) in one pass.
  static std::u16string DecodeString(std::u16string_view s);
  // Writes & < > " ' as references, and a backslash before one of them or
  // before another backslash as &#92;,
  // so that DecodeString gives back S unchanged.
  static std::u16string EncodeString(std::u16string_view s);
  // True when S begins or ends with a tab, LF, CR or space, or holds a CR or LF.
  static bool NeedsPreserveSpace(std::u16string_view s) noexcept;
};

}  // namespace uxl
