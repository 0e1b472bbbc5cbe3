#pragma once
// Calls into the registration entries of self-registering libraries.

#include <string_view>

namespace installer {

class TInstallerActiveX {
 public:
  TInstallerActiveX() = delete;

  // Loads Library, calls its entry EntryName without arguments and unloads it;
  // a missing library or entry is silently skipped, the entry's result ignored.
  static void CallDllProc(std::u16string_view library, std::string_view entryName);
  // The library's "DllUnregisterServer".
  static void Unregister(std::u16string_view library);
};

}  // namespace installer
