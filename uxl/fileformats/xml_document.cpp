/*
 * Picks the reader for a stream by its first four bytes and the writer by the format setting. The
 * document's Add allows a single top-level element. The nodes below it, made through CreateNode
 * with TChildTag, take any number of children.
 */
#include "uxl/fileformats/xml_document.h"

#include "uxl/fileformats/xml_binary_builder.h"
#include "uxl/fileformats/xml_binary_parser.h"
#include "uxl/fileformats/xml_byte_reader.h"
#include "uxl/fileformats/xml_legacy_parser.h"
#include "uxl/fileformats/xml_text_builder.h"
#include "uxl/fileformats/xml_text_parser.h"

#include <string>

namespace uxl {

TUXLXMLDocument::TUXLXMLDocument() = default;

TUXLXMLDocument::TUXLXMLDocument(TStream& stream) {
  // A virtual call in a constructor reaches this class's LoadFromStream, not an override of a
  // subclass.
  LoadFromStream(stream);
}

std::unique_ptr<TUXLXMLNode> TUXLXMLDocument::CreateNode() const {
  return std::unique_ptr<TUXLXMLNode>(new TUXLXMLDocument(TChildTag{}));
}

TUXLXMLNode* TUXLXMLDocument::Add(std::string_view name) {
  // The binary readers add through this Add too, so stored data with two top-level elements raises
  // here.
  if (SingleRoot_ && Count() > 0) throw EUXLXMLDocument(u"Only one Root available");
  return AddChild(name);
}

void TUXLXMLDocument::LoadFromStream(TStream& stream, TUXLXMLReadSettings settings) {
  Clear();
  // Four bytes of magic plus at least one more byte are needed.
  if (stream.GetSize() - stream.GetPosition() < 5) return;
  char magic[4];
  stream.ReadBuffer(magic, sizeof magic);
  const std::string_view form(magic, sizeof magic);
  if (form == "SXML") {
    TUXLBinaryXMLParser().Parse(stream, *this);
  } else if (form == "BXML") {
    TUXLLegacyBinaryXMLParser().Parse(stream, *this);
  } else {
    // The four bytes were not a magic, so they are given back to the text parser.
    stream.Seek(-4, TSeekOrigin::soCurrent);
    const std::string text = ReadRemainingBytes(stream);
    TUXLTextXMLParser(text, settings).Parse(*this);
  }
}

void TUXLXMLDocument::LoadFromString(std::string_view text) {
  Clear();
  TUXLXMLReadSettings settings;
  settings.TextEncoding = 1;
  TUXLTextXMLParser(text, settings).Parse(*this);
}

void TUXLXMLDocument::SaveToStream(TStream& stream, TUXLXMLWriteSettings settings) {
  if (settings.Format == 0) {
    TUXLBinaryXMLBuilder().Build(*this, stream);
  } else {
    TUXLTextXMLBuilder(settings).Build(*this, stream);
  }
}

}  // namespace uxl
