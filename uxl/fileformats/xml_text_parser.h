#pragma once
// The lenient reader of text XML: works on the bytes, keeps names as bytes,
// decodes values, never rejects a document except for a second root.

#include "uxl/fileformats/xml_node.h"
#include "uxl/fileformats/xml_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace uxl {

class TUXLTextXMLParser {
 public:
  // Elements nested deeper than this end parsing, like malformed text does.
  static constexpr int MaxDepth = 256;

  // Text must outlive the parser.
  TUXLTextXMLParser(std::string_view text, TUXLXMLReadSettings settings) noexcept;
  // Adds the elements of the text below Document (through its Add).
  void Parse(TUXLXMLNode& document);

 private:
  enum class TTokenKind {
    tkEnd,
    tkString,
    tkEmptyTagEnd,
    tkEndTagStart,
    tkComment,
    tkCData,
    tkTagStart,
    tkEquals,
    tkTagEnd,
    tkWord
  };
  enum class TTagEnd { teOpen, teEmpty, teAbort };
  enum class TEncodingKind { ekLibrary, ekUtf8, ekCodePage };
  struct TToken {
    TTokenKind Kind;
    size_t Start;  // first byte of the token
    std::string_view Text;
  };
  // Where the closing sequence of a comment or character data was last looked for.
  struct TCloseCache {
    size_t SearchedFrom = std::string_view::npos;
    size_t FoundAt = std::string_view::npos;
  };

  TToken Next() noexcept;
  size_t FindClose(std::string_view closing, size_t from, TCloseCache& cache) const noexcept;
  TTagEnd ReadTag(TUXLXMLNode& node);
  void StoreText(TUXLXMLNode& node, size_t from, size_t to);
  std::u16string Decode(std::string_view bytes) const;
  void SelectEncoding(const TUXLXMLNode& declaration);

  std::string_view Text_;
  size_t Pos_ = 0;
  TEncodingKind Encoding_ = TEncodingKind::ekLibrary;
  uint32_t CodePage_ = 0;
  bool PreserveSpace_ = false;
  TCloseCache CommentClose_;
  TCloseCache CDataClose_;
};

}  // namespace uxl
