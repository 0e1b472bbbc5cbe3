#pragma once
// Failure-tolerant registry access in the native (64-bit) view. A key that
// cannot be opened is an empty UniqueKey; reads of missing values give the
// caller's default.

#include "uxl/sys/win32/handles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace uxl {

win::UniqueKey RegistryOpenKey(HKEY root, std::u16string_view path, REGSAM access);
win::UniqueKey RegistryOpenKeyRead(HKEY root, std::u16string_view path);
// Opens with read, set-value and create-subkey rights; when that fails and
// Create is true, creates the key.
win::UniqueKey RegistryOpenKeyWrite(HKEY root, std::u16string_view path, bool create);

// REG_SZ or REG_EXPAND_SZ (unexpanded) up to the first NUL; empty otherwise.
std::u16string RegistryReadString(HKEY key, std::u16string_view name);
std::u16string RegistryReadStringAt(HKEY root, std::u16string_view path, std::u16string_view name);
bool RegistryWriteString(HKEY key, std::u16string_view name, std::u16string_view value);
bool RegistryWriteInteger(HKEY key, std::u16string_view name, uint32_t value);
// The REG_DWORD value, else Default.
uint32_t RegistryReadInteger(HKEY key, std::u16string_view name, uint32_t defaultValue);
bool RegistryValueExists(HKEY key, std::u16string_view name);
bool RegistryDeleteValue(HKEY key, std::u16string_view name);

// Calls Receiver with each subkey name in enumeration order; false when the
// key cannot be opened.
bool RegistryEnumKeys(HKEY root, std::u16string_view path,
                      const std::function<void(const std::u16string&)>& receiver);
// Deletes Path with all its subkeys; true when Path itself is gone.
bool RegistryDeleteKeyTree(HKEY root, std::u16string_view path);

}  // namespace uxl
