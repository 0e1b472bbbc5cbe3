/*
 * Snapshots, restores and searches the session manager's PendingFileRenameOperations multi-string
 * under HKEY_LOCAL_MACHINE. PendingRenames returns the raw value, RestorePendingRenames writes
 * such a snapshot back or deletes the value when it was empty, and IsScheduledForDeletion searches
 * the same raw data.
 */
#include "tests/support/win32/pending_renames.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/registry.h"

namespace vesk_test {

namespace {

constexpr wchar_t PendingValue[] = L"PendingFileRenameOperations";

}  // namespace

std::u16string PendingRenames() {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, SessionManagerKey);
  DWORD size = 0;
  if (!key || ::RegQueryValueExW(key.get(), PendingValue, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return {};
  // The queried size is in bytes, so halving it gives the char16_t count, terminating NULs
  // included.
  std::u16string data(size / 2, u'\0');
  ::RegQueryValueExW(key.get(), PendingValue, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size);
  return data;
}

void RestorePendingRenames(const std::u16string& data) {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, SessionManagerKey, false);
  if (!key) return;
  if (data.empty()) {
    ::RegDeleteValueW(key.get(), PendingValue);
    return;
  }
  ::RegSetValueExW(key.get(), PendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * 2));
}

bool IsScheduledForDeletion(std::u16string_view path) {
  return PendingRenames().find(u"\\??\\" + std::u16string(path) + u'\0' + u'\0') != std::u16string::npos;
}

}  // namespace vesk_test
