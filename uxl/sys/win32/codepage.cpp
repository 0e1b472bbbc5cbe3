/*
 * Converts through MultiByteToWideChar and WideCharToMultiByte, each called twice: once for the
 * length, once to fill a buffer of that size.
 */
#include "uxl/sys/codepage.h"

#include "uxl/sys/win32/win.h"

namespace uxl::sys {

uint32_t AnsiCodePage() { return ::GetACP(); }

bool DecodeCodePage(uint32_t codePage, std::string_view bytes, std::u16string& out, bool strict) {
  if (bytes.empty()) {
    out.clear();
    return true;
  }
  // cpAnsi becomes CP_ACP, the system ANSI code page.
  if (codePage == cpAnsi) codePage = CP_ACP;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int n = ::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, 0);
  // With MB_ERR_INVALID_CHARS, invalid bytes make the length call return 0, so strict decoding
  // fails here with out untouched.
  if (n <= 0) return false;
  std::u16string result(static_cast<size_t>(n), u'\0');
  ::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), win::W(result), n);
  out = std::move(result);
  return true;
}

std::string EncodeCodePage(uint32_t codePage, std::u16string_view text) {
  if (text.empty()) return {};
  if (codePage == cpAnsi) codePage = CP_ACP;
  const auto* w = reinterpret_cast<const wchar_t*>(text.data());
  const int n = ::WideCharToMultiByte(codePage, 0, w, static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
  // Failure gives an empty string, as empty input does.
  if (n <= 0) return {};
  std::string result(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(codePage, 0, w, static_cast<int>(text.size()), result.data(), n, nullptr, nullptr);
  return result;
}

}  // namespace uxl::sys
