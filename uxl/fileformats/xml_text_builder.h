#pragma once
// Writes a document as UTF-8 text XML.

#include "uxl/fileformats/xml_node.h"
#include "uxl/fileformats/xml_settings.h"
#include "uxl/text/stream.h"

#include <string>

namespace uxl {

class TUXLTextXMLBuilder {
 public:
  explicit TUXLTextXMLBuilder(TUXLXMLWriteSettings settings) noexcept : Settings_(settings) {}
  // The declaration, then every child of Document.
  void Build(const TUXLXMLNode& document, TStream& stream);

 private:
  void WriteElement(const TUXLXMLNode& node, int depth, bool preserved);
  void WriteValue(std::u16string_view value);
  void WriteTabs(int count) { Out_.append(static_cast<size_t>(count), '\t'); }

  TUXLXMLWriteSettings Settings_;
  std::string Out_;
};

}  // namespace uxl
