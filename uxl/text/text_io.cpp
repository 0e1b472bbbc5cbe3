/*
 * Reads and writes text through streams. LoadText reads the first three bytes to look for a UTF-8,
 * UTF-16LE or UTF-16BE preamble, seeks back to just past any mark it finds, then decodes the rest.
 * The writers put out the chosen encoding's preamble and bytes, with UTF-16LE when none is given.
 * The two open helpers turn a failed open into false.
 */
#include "uxl/text/text_io.h"

#include "uxl/text/encoding.h"
#include "uxl/text/stream_wrappers.h"
#include "uxl/utils/exception.h"

#include <string>

namespace uxl {

namespace {

// Reads until Count bytes arrived or the stream ends.
size_t ReadUpTo(TStream& stream, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const size_t n = stream.Read(static_cast<char*>(buffer) + done, count - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

bool StartsWith(const unsigned char* head, std::string_view mark) {
  for (size_t i = 0; i < mark.size(); ++i)
    if (head[i] != static_cast<unsigned char>(mark[i])) return false;
  return true;
}

}  // namespace

std::u16string LoadText(TStream& stream, const TEncoding* defaultEncoding, const TEncoding*& encoding) {
  // Keeping the start means a stream with no mark is rewound to where it was, not to offset 0.
  int64_t start = stream.GetPosition();
  encoding = defaultEncoding ? defaultEncoding : TEncoding::ANSI();
  unsigned char head[3];
  // Two bytes FF FE alone are not taken as a mark: all three bytes must exist.
  if (ReadUpTo(stream, head, sizeof head) == sizeof head) {
    for (const TEncoding* candidate :
         {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
      const std::string_view mark = candidate->Preamble();
      if (StartsWith(head, mark)) {
        encoding = candidate;
        // Example: a UTF-8 mark moves the start past all three bytes read, while a two-byte UTF-16
        // mark leaves the third byte to be decoded.
        start += static_cast<int64_t>(mark.size());
        break;
      }
    }
  }
  stream.SetPosition(start);

  const std::string bytes = ReadRemainingBytes(stream);
  // An empty body returns at once, with Encoding left as already chosen.
  if (bytes.empty()) return {};
  std::u16string text;
  if (encoding->Decode(bytes, text)) return text;
  // When the chosen encoding rejects the bytes they are decoded as ANSI, but Encoding still names
  // the encoding that was tried.
  TEncoding::ANSI()->Decode(bytes, text);
  return text;
}

size_t WritePreamble(TStream& stream, const TEncoding* encoding) {
  const std::string_view mark = (encoding ? encoding : TEncoding::Unicode())->Preamble();
  stream.WriteBuffer(mark.data(), mark.size());
  return mark.size();
}

size_t WriteText(TStream& stream, std::u16string_view text, const TEncoding* encoding) {
  const std::string bytes = (encoding ? encoding : TEncoding::Unicode())->Encode(text);
  stream.WriteBuffer(bytes.data(), bytes.size());
  return bytes.size();
}

bool OpenFileForReading(std::u16string_view fileName, std::unique_ptr<TStream>& stream) {
  try {
    stream = std::make_unique<TUXLBufferedFileStream>(
        fileName, sys::FileAccess::Read, sys::FileDisposition::OpenExisting, sys::shRead | sys::shWrite);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool CreateFileForWriting(std::u16string_view fileName, std::unique_ptr<TStream>& stream) {
  try {
    // Read access too: the buffer reads the file back before it writes over it.
    stream = std::make_unique<TUXLBufferedFileStream>(
        fileName, sys::FileAccess::ReadWrite, sys::FileDisposition::CreateAlways, sys::shRead | sys::shWrite);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace uxl
