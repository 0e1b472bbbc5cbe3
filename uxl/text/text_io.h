#pragma once
// Text from and to streams: byte-order-mark detection with the ANSI fallback
// on reading, the preamble and the encoded text on writing.

#include "uxl/text/stream.h"

#include <memory>
#include <string>
#include <string_view>

namespace uxl {

class TEncoding;

// Reads the rest of Stream as text. DefaultEncoding (null: ANSI) applies when
// no byte-order mark is found; Encoding receives the encoding found. Never raises
// for undecodable bytes: they are read as ANSI instead.
std::u16string LoadText(TStream& stream, const TEncoding* defaultEncoding, const TEncoding*& encoding);
// The encoding's byte-order mark (null: UTF-16LE); returns the bytes written.
size_t WritePreamble(TStream& stream, const TEncoding* encoding);
// Text in Encoding (null: the UTF-16LE code units as they are); returns the bytes written.
size_t WriteText(TStream& stream, std::u16string_view text, const TEncoding* encoding);

// A buffered file stream for reading (others may read and write meanwhile);
// false when the file cannot be opened.
bool OpenFileForReading(std::u16string_view fileName, std::unique_ptr<TStream>& stream);
// A buffered file stream that creates or truncates the file (others may read
// and write meanwhile); false when it cannot be created.
bool CreateFileForWriting(std::u16string_view fileName, std::unique_ptr<TStream>& stream);

}  // namespace uxl
