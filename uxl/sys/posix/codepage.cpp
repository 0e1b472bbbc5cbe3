/*
 * Converts between code-page bytes and UTF-16 through iconv, mapping Windows code-page numbers to
 * iconv names; UTF-8 uses the library's own converters, and every other code page passes through
 * UTF-16LE bytes.
 */
#include "uxl/sys/codepage.h"

#include "uxl/text/utf.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace uxl::sys {

// The POSIX side has no system ANSI code page; Western European as on a
// default English Windows.
uint32_t AnsiCodePage() { return 1252; }

static std::string IconvName(uint32_t codePage) {
  // cpAnsi resolves to 1252, which falls to the default case as "CP1252".
  if (codePage == cpAnsi) codePage = AnsiCodePage();
  switch (codePage) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    case 20866: return "KOI8-R";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    // Any unlisted number is tried as "CP<number>"; iconv_open then refuses names it does not
    // know.
    default: return "CP" + std::to_string(codePage);
  }
}

// Runs iconv over all of in; invalid input fails when strict, else becomes "?"
// (or U+FFFD when decoding).
static bool Convert(const std::string& from, const std::string& to, std::string_view in,
                    std::string& out, bool strict, std::string_view replacement) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  // Starts at four output bytes per input byte plus 16, e.g. 56 bytes for 10 input bytes; E2BIG
  // grows it further.
  result.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = result.data();
  size_t dstLeft = result.size();
  bool ok = true;
  while (srcLeft > 0) {
    // A call that returns anything but -1 has consumed all the input.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      const size_t used = static_cast<size_t>(dst - result.data());
      // Grows by doubling and rebuilds dst from its offset, since the resize may move the buffer.
      result.resize(result.size() * 2);
      dst = result.data() + used;
      dstLeft = result.size() - used;
      continue;
    }
    if (strict) {
      ok = false;
      break;
    }
    // Skip one byte (decoding) or one UTF-16 unit (encoding) and put a stand-in.
    const size_t step = from == "UTF-16LE" ? 2 : 1;
    // At most the bytes left are skipped, so a truncated trailing sequence ends the loop.
    const size_t skip = srcLeft < step ? srcLeft : step;
    src += skip;
    srcLeft -= skip;
    if (dstLeft < replacement.size() + 8) {
      const size_t used = static_cast<size_t>(dst - result.data());
      result.resize(result.size() * 2 + replacement.size());
      dst = result.data() + used;
      dstLeft = result.size() - used;
    }
    for (char c : replacement) *dst++ = c, --dstLeft;
  }
  iconv_close(cd);
  if (!ok) return false;
  result.resize(static_cast<size_t>(dst - result.data()));
  out = std::move(result);
  return true;
}

bool DecodeCodePage(uint32_t codePage, std::string_view bytes, std::u16string& out, bool strict) {
  if (bytes.empty()) {
    out.clear();
    return true;
  }
  if (IconvName(codePage) == "UTF-8") {
    // iconv is bypassed here, so strictness follows text::TryFromUtf8.
    if (strict) return text::TryFromUtf8(bytes, out);
    out = text::FromUtf8(bytes);
    return true;
  }
  std::string raw;
  static const char kReplacement[] = {'\xFD', '\xFF'};
  if (!Convert(IconvName(codePage), "UTF-16LE", bytes, raw, strict, std::string_view(kReplacement, 2)))
    return false;
  // Each pair of bytes is read low byte first into one UTF-16 unit.
  out.assign(raw.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) | (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
  return true;
}

std::string EncodeCodePage(uint32_t codePage, std::u16string_view text) {
  if (text.empty()) return {};
  if (IconvName(codePage) == "UTF-8") return text::ToUtf8(text);
  // The text is laid out as UTF-16LE, low byte first, to match the source name given to Convert.
  std::string raw(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    raw[2 * i] = static_cast<char>(text[i] & 0xFF);
    raw[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  std::string out;
  // The result is ignored: on an unknown code page out stays empty and so does the return value.
  Convert("UTF-16LE", IconvName(codePage), raw, out, false, "?");
  return out;
}

}  // namespace uxl::sys
