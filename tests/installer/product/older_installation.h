#pragma once
// Older versions left no record beside their installation: their uninstall
// entry in HKLM is what proves one. Tests that build such an installation
// write the entry of the test product ("Vesk Test", whose key the setup
// names "VeskTest") and remove it again.

#include "uxl/sys/win32/handles.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vesk_test {

inline constexpr char16_t TestProductEntry[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeskTest";

// The entry names Folder as the installation's folder.
inline void RegisterOlderInstallation(std::u16string_view folder) {
  const auto key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, TestProductEntry, true);
  ASSERT_TRUE(key);
  uxl::RegistryWriteString(key.get(), u"InstallPath", folder);
}

inline void ForgetOlderInstallation() {
  uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, TestProductEntry);
}

}  // namespace vesk_test
