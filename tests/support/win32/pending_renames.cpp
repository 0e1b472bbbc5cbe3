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
  std::u16string data(size / 2, u'\0');
  ::RegQueryValueExW(key.get(), PendingValue, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size);
  return data;
}

bool IsScheduledForDeletion(std::u16string_view path) {
  return PendingRenames().find(u"\\??\\" + std::u16string(path) + u'\0' + u'\0') != std::u16string::npos;
}

}  // namespace vesk_test
