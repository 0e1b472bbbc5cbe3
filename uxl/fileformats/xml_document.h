#pragma once
// An XML document: one root element, read from text XML or either binary form
// (recognised by the first four bytes), written as text or "SXML".

#include "uxl/fileformats/xml_error.h"
#include "uxl/fileformats/xml_node.h"
#include "uxl/fileformats/xml_settings.h"
#include "uxl/text/stream.h"

#include <memory>
#include <string_view>

namespace uxl {

class TUXLXMLDocument : public TUXLXMLNode {
 public:
  // An empty document that takes one top-level element.
  TUXLXMLDocument();
  // An empty document loaded from Stream with the default read settings.
  explicit TUXLXMLDocument(TStream& stream);

  // Raises EUXLXMLDocument "Only one Root available" when the document already has its root.
  TUXLXMLNode* Add(std::string_view name) override;
  // Clears, then reads from Stream's position to its end. Fewer than 5 bytes
  // leave the document empty; "SXML" and "BXML" select the binary readers,
  // anything else is text. Errors of the binary readers propagate.
  virtual void LoadFromStream(TStream& stream, TUXLXMLReadSettings settings = {});
  // Clears, then parses Text as UTF-8 text XML.
  virtual void LoadFromString(std::string_view text);
  virtual void SaveToStream(TStream& stream, TUXLXMLWriteSettings settings);

 protected:
  std::unique_ptr<TUXLXMLNode> CreateNode() const override;

 private:
  struct TChildTag {};
  // The elements of a document are of its class but take any number of children.
  explicit TUXLXMLDocument(TChildTag) noexcept : SingleRoot_(false) {}

  bool SingleRoot_ = true;
};

}  // namespace uxl
