/*
 * Reads the ProductName string from the program's own version resource. The resource with ID 1 is
 * located and copied, and version.dll's VerQueryValueW is asked first for the translation table,
 * then for the string under the first translation. Any failure along the way yields an empty name;
 * VersionProductName passes that on, and ProgramProductName puts "the product" in its place.
 */
#include "installer/core/program_version.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/ui/toolkit.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace installer {

namespace {

using TVerQueryValue = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

std::u16string ReadProductName() {
  const HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
  const HGLOBAL data = resource ? ::LoadResource(nullptr, resource) : nullptr;
  const void* bytes = data ? ::LockResource(data) : nullptr;
  if (!bytes) return {};
  // The query reads a copy it may write into; the library is loaded for this
  // one look, not imported: a refusal is the only reader.
  const auto* begin = static_cast<const uint8_t*>(bytes);
  std::vector<uint8_t> copy(begin, begin + ::SizeofResource(nullptr, resource));
  // Doubled so the query has room for what it writes past the resource's own bytes.
  copy.resize(copy.size() * 2);
  const uxl::win::UniqueModule library = uxl::LoadSystemLibrary(L"version.dll");
  TVerQueryValue query = nullptr;
  if (!uxl::FindFunction(library.get(), "VerQueryValueW", query)) return {};
  void* value = nullptr;
  UINT length = 0;
  // The first translation is two 16-bit values, four bytes; a shorter table counts as no
  // translation.
  if (!query(copy.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4) return {};
  const auto* translation = static_cast<const uint16_t*>(value);
  wchar_t path[64];
  // Language, then code page, as four hex digits each: values 0x0001 and 0x0002 give
  // "\StringFileInfo\00010002\ProductName".
  std::swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", translation[0], translation[1]);
  if (!query(copy.data(), path, &value, &length) || length == 0) return {};
  const auto* text = static_cast<const char16_t*>(value);
  std::u16string name(text, length);
  while (!name.empty() && name.back() == u'\0') name.pop_back();
  return name;
}

}  // namespace

std::u16string VersionProductName() {
  return ReadProductName();
}

std::u16string ProgramProductName() {
  std::u16string name = ReadProductName();
  return name.empty() ? std::u16string(u"the product") : name;
}

}  // namespace installer
