/*
 * Wraps the Win32 registry calls so that failures come back as an empty key, an empty string, a
 * default or false rather than as errors. Paths and names arrive as UTF-16 views and are copied
 * into strings, so the Win32 calls get NUL-terminated text through W. RegistryOpenKeyWrite tries
 * an open before a create. String reads first learn the size, then retry while the value grows.
 * RegistryDeleteKeyTree and DeleteSubkeys call each other, removing subkeys depth-first before the
 * key itself.
 */
#include "uxl/utils/win32/registry.h"

#include <vector>

namespace uxl {

using win::U;
using win::W;

win::UniqueKey RegistryOpenKey(HKEY root, std::u16string_view path, REGSAM access) {
  win::UniqueKey key;
  const std::u16string p(path);
  if (::RegOpenKeyExW(root, W(p), 0, access, key.put()) != ERROR_SUCCESS) key.release();
  return key;
}

win::UniqueKey RegistryOpenKeyRead(HKEY root, std::u16string_view path) {
  return RegistryOpenKey(root, path, KEY_READ);
}

win::UniqueKey RegistryOpenKeyWrite(HKEY root, std::u16string_view path, bool create) {
  win::UniqueKey key = RegistryOpenKey(root, path, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
  // An opened key is returned as is; when create is false, a failed open ends here with no key.
  if (key || !create) return key;
  const std::u16string p(path);
  // RegCreateKeyExW also opens the key when it already exists, so a key that appeared after the
  // failed open is still returned.
  if (::RegCreateKeyExW(root, W(p), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
    key.release();
  return key;
}

std::u16string RegistryReadString(HKEY key, std::u16string_view name) {
  if (!key) return {};
  const std::u16string n(name);
  DWORD type = 0, size = 0;
  // The first query passes no buffer and learns only the type and the byte size.
  if (::RegQueryValueExW(key, W(n), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
  // The value may grow between the two calls: retry with the new size.
  for (;;) {
    // size is in bytes, so halving it gives UTF-16 units; the extra unit leaves room for a
    // terminator the stored data may lack, e.g. 10 bytes give 6 units.
    std::u16string data(size / 2 + 1, u'\0');
    DWORD got = static_cast<DWORD>(data.size() * 2);
    const LSTATUS r = ::RegQueryValueExW(key, W(n), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
    // On ERROR_MORE_DATA, got holds the byte size now needed, and the next pass allocates that
    // much.
    if (r == ERROR_MORE_DATA) {
      size = got;
      continue;
    }
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    // got is the byte count actually written; halving it gives units, and any stored NUL and what
    // follows it are cut by the search below.
    data.resize(got / 2);
    const size_t nul = data.find(u'\0');
    if (nul != std::u16string::npos) data.resize(nul);
    return data;
  }
}

std::u16string RegistryReadStringAt(HKEY root, std::u16string_view path, std::u16string_view name) {
  const win::UniqueKey key = RegistryOpenKeyRead(root, path);
  return RegistryReadString(key.get(), name);
}

bool RegistryWriteString(HKEY key, std::u16string_view name, std::u16string_view value) {
  if (!key) return false;
  const std::u16string n(name), v(value);
  // The byte count includes the terminating NUL, e.g. a 3-character value is written as 8 bytes.
  return ::RegSetValueExW(key, W(n), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                          static_cast<DWORD>((v.size() + 1) * 2)) == ERROR_SUCCESS;
}

bool RegistryWriteInteger(HKEY key, std::u16string_view name, uint32_t value) {
  if (!key) return false;
  const std::u16string n(name);
  const DWORD v = value;
  return ::RegSetValueExW(key, W(n), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) ==
         ERROR_SUCCESS;
}

uint32_t RegistryReadInteger(HKEY key, std::u16string_view name, uint32_t defaultValue) {
  if (!key) return defaultValue;
  const std::u16string n(name);
  DWORD type = 0, value = 0, size = sizeof value;
  // A value of another type or another size gives the default rather than a partial reading.
  if (::RegQueryValueExW(key, W(n), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return defaultValue;
  return value;
}

bool RegistryValueExists(HKEY key, std::u16string_view name) {
  if (!key) return false;
  const std::u16string n(name);
  return ::RegQueryValueExW(key, W(n), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegistryDeleteValue(HKEY key, std::u16string_view name) {
  if (!key) return false;
  const std::u16string n(name);
  return ::RegDeleteValueW(key, W(n)) == ERROR_SUCCESS;
}

bool RegistryEnumKeys(HKEY root, std::u16string_view path,
                      const std::function<void(const std::u16string&)>& receiver) {
  const win::UniqueKey key = RegistryOpenKeyRead(root, path);
  if (!key) return false;
  wchar_t name[260];
  // Enumeration ends at the first status other than success, normally ERROR_NO_MORE_ITEMS, and the
  // function still returns true.
  for (DWORD index = 0;; ++index) {
    // length is reset on each pass because the call overwrites it with the length of the name it
    // returned.
    DWORD length = 260;
    const LSTATUS r = ::RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) break;
    receiver(std::u16string(U(name, length)));
  }
  return true;
}

// Registry key names have at most 255 characters; the buffer takes any of them,
// so no subkey is left behind because of its name's length.
static void DeleteSubkeys(HKEY key) {
  DWORD count = 0;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  // Indexes run from the last one down, so deleting a subkey does not shift the indexes still to
  // be visited.
  for (DWORD index = count; index-- > 0;) {
    wchar_t name[256];
    DWORD length = 256;
    // A subkey that cannot be enumerated is skipped and stays; the parent's own delete then fails,
    // and the tree delete reports false.
    if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      continue;
    RegistryDeleteKeyTree(key, U(name, length));
  }
}

bool RegistryDeleteKeyTree(HKEY root, std::u16string_view path) {
  // An empty path would name root itself, so it is refused.
  if (!root || path.empty()) return false;
  // Subkeys go first because RegDeleteKeyW removes only a key without subkeys; a key that cannot
  // be opened is still deleted directly.
  if (const win::UniqueKey key = RegistryOpenKeyRead(root, path)) DeleteSubkeys(key.get());
  const std::u16string p(path);
  return ::RegDeleteKeyW(root, W(p)) == ERROR_SUCCESS;
}

}  // namespace uxl
