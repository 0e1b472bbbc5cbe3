#include "installer/core/active_x.h"

#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/common.h"

#include <string>

namespace installer {

void TInstallerActiveX::CallDllProc(std::u16string_view library, std::string_view entryName) {
  // The library may need others beside it; the rest of the search stays in
  // System32, so a DLL planted in the start folder is still never loaded.
  const uxl::win::UniqueModule module =
      uxl::SafeLoadLibrary(library, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return;
  const std::string entry(entryName);
  using TEntry = HRESULT(WINAPI*)();
  const auto proc =
      reinterpret_cast<TEntry>(reinterpret_cast<void*>(::GetProcAddress(module.get(), entry.c_str())));
  if (proc) proc();
}

void TInstallerActiveX::Unregister(std::u16string_view library) {
  CallDllProc(library, "DllUnregisterServer");
}

}  // namespace installer
