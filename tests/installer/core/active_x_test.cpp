// Unregistering an old shell-menu library of an installation: the library is
// loaded from its folder even though the setup searches only System32 for
// everything else.

#include "installer/core/active_x.h"

#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::u16string WinePath(std::string_view unixPath) {
  std::u16string path = u"Z:";
  for (char c : unixPath) path += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
  return path;
}

TEST(ActiveX, UnregisterLoadsALibraryThatNeedsAnotherOneBesideIt) {
  // As the setup runs: libraries come from System32 unless a call says otherwise.
  ASSERT_TRUE(::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32));
  vesk_test::ScratchDir folder;
  const std::u16string library = folder / u"vesk_menu.dll";
  ASSERT_TRUE(uxl::CopyFile(WinePath(VESK_TEST_MENU_DLL), library, false));
  ASSERT_TRUE(uxl::CopyFile(WinePath(VESK_TEST_MENU_HELPER_DLL), folder / u"vesk_menu_helper.dll", false));
  const std::u16string mark = folder / u"unregistered";
  ASSERT_TRUE(::SetEnvironmentVariableW(L"VESK_MENU_MARK", uxl::win::W(mark)));

  installer::TInstallerActiveX::Unregister(library);

  EXPECT_TRUE(uxl::FileExists(mark));
  ::SetEnvironmentVariableW(L"VESK_MENU_MARK", nullptr);
}

}  // namespace
