/*
 * Serialises a node tree to UTF-8 text XML in an in-memory buffer and hands it to the stream in
 * one write. Build resets the buffer to the XML declaration and calls WriteElement for each
 * top-level child. WriteElement recurses depth-first, passing the depth for tab indentation and a
 * flag for subtrees under xml:space="preserve"; inside such a subtree opening tags get no leading
 * tabs and no line break follows an opening tag. WriteValue puts every attribute value and node
 * value through the helper's escaping and then emits UTF-8 bytes or numeric references.
 */
#include "uxl/fileformats/xml_text_builder.h"

#include "uxl/fileformats/xml_helper.h"

namespace uxl {

namespace {

// One to three bytes per code unit, e.g. U+00E9 gives 0xC3 0xA9; surrogates never reach it from
// WriteValue, which turns them into references.
void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void TUXLTextXMLBuilder::WriteValue(std::u16string_view value) {
  for (char16_t c : TUXLXMLHelper::EncodeString(value)) {
    // The reader understands UTF-8 sequences of up to three bytes, and it trims
    // control characters off unpreserved text: such code units go as references.
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    if (surrogate || control) {
      // A plain backslash just before would swallow the reference's ampersand.
      if (!Out_.empty() && Out_.back() == '\\') Out_.replace(Out_.size() - 1, 1, "&#92;");
      // Each code unit gets its own decimal reference: U+0001 becomes "&#1;", and the two halves
      // of a surrogate pair become two references.
      Out_ += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
    } else {
      AppendUtf8(Out_, c);
    }
  }
}

void TUXLTextXMLBuilder::WriteElement(const TUXLXMLNode& node, int depth, bool preserved) {
  if (Settings_.Indent && !preserved) WriteTabs(depth);
  Out_ += '<';
  Out_ += node.NodeName;
  // An element with neither value nor children is closed as "<name/>" and never gets xml:space.
  const bool hasContent = !node.NodeValue.empty() || node.Count() > 0;
  const bool preserve = hasContent && TUXLXMLHelper::NeedsPreserveSpace(node.NodeValue);
  if (node.Attributes().Count() > 0 || preserve) {
    auto separate = [&] {
      if (Settings_.AttributeOnNewLine) {
        Out_ += "\r\n";
        WriteTabs(depth + 1);
      } else {
        Out_ += ' ';
      }
    };
    for (const TUXLXMLAttribute& attribute : node.Attributes().All()) {
      separate();
      Out_ += attribute.Name;
      Out_ += "=\"";
      WriteValue(attribute.Value);
      Out_ += '"';
    }
    if (preserve) {
      separate();
      Out_ += "xml:space=\"preserve\"";
    }
    // With both settings on, the ">" or "/>" goes on a line of its own at the element's
    // indentation.
    if (Settings_.Indent && Settings_.AttributeOnNewLine) {
      Out_ += "\r\n";
      WriteTabs(depth);
    }
  }
  if (!hasContent) {
    Out_ += "/>";
  } else {
    Out_ += '>';
    WriteValue(node.NodeValue);
    if (node.Count() > 0) {
      // Once an element needs preservation, all of its descendants are written as preserved too.
      const bool childrenPreserved = preserved || preserve;
      if (Settings_.NewLineAfterElement && !childrenPreserved) Out_ += "\r\n";
      for (int i = 0; i < node.Count(); ++i) WriteElement(*node.Nodes(i), depth + 1, childrenPreserved);
      if (Settings_.Indent) WriteTabs(depth);
    }
    Out_ += "</";
    Out_ += node.NodeName;
    Out_ += '>';
  }
  if (Settings_.NewLineAfterElement) Out_ += "\r\n";
}

void TUXLTextXMLBuilder::Build(const TUXLXMLNode& document, TStream& stream) {
  // The assignment drops anything left in the buffer from a previous Build.
  Out_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  for (int i = 0; i < document.Count(); ++i) WriteElement(*document.Nodes(i), 0, false);
  stream.WriteBuffer(Out_.data(), Out_.size());
  Out_.clear();
}

}  // namespace uxl
