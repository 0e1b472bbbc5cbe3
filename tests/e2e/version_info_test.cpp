// What Explorer, a signing tool and a deployment tool read from the setup
// program without running it: the version resource made from the script's
// product settings, and the icon.

#include "tests/e2e/e2e_support.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

// Reads one value from the US English, Unicode string table (040904b0) of the version resource,
// and returns empty when the value is missing or has zero length.
std::u16string VersionString(const std::vector<uint8_t>& info, const wchar_t* name) {
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0) return {};
  const auto* text = static_cast<const char16_t*>(value);
  // The reported length includes the terminating null, so length - 1 drops it. For example, "Vesk"
  // comes back with a length of 5.
  return std::u16string(text, text + length - 1);
}

TEST(SetupVersionInfo, NamesTheProductItsVersionAndPublisher) {
  const std::wstring exe = uxl::win::W(BuiltProgram("VESK_SETUP_EXE"));
  DWORD ignored = 0;
  // This returns 0 when the file carries no version resource. The second argument only receives a
  // zero.
  const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_NE(0u, size) << "no version resource";
  std::vector<uint8_t> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  // The values of the sample's "Install.xml".
  EXPECT_EQ(u"Vesk", VersionString(info, L"ProductName"));
  EXPECT_EQ(u"Vesk Media Software", VersionString(info, L"CompanyName"));
  EXPECT_EQ(u"5.10", VersionString(info, L"ProductVersion"));
  EXPECT_EQ(u"5.10.0.5100", VersionString(info, L"FileVersion"));
  EXPECT_EQ(u"Vesk Setup", VersionString(info, L"FileDescription"));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root query "\\" yields the fixed VS_FIXEDFILEINFO block, which holds the version as
  // numbers rather than text.
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first, so "5.10.0.5100" splits into the major words 5 and 10 here
  // and 0 and 5100 below.
  EXPECT_EQ(MAKELONG(10, 5), fixed->dwFileVersionMS);
  EXPECT_EQ(MAKELONG(5100, 0), fixed->dwFileVersionLS);
}

TEST(SetupVersionInfo, CarriesAnIconAndOnePackageOfEachKind) {
  const std::wstring exe = uxl::win::W(BuiltProgram("VESK_SETUP_EXE"));
  // With index -1 and no output arrays, ExtractIconExW returns the number of icons in the file.
  EXPECT_GE(::ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 1u);
  // Loading the file only as a data file and image resource reads its resources without running
  // any of its code.
  const uxl::win::UniqueModule module(
      ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  ASSERT_TRUE(module);
  std::vector<std::wstring> names;
  ::EnumResourceNamesW(
      module.get(), RT_RCDATA,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) -> BOOL {
        // Resources named by number are recorded as "#", so an extra numbered resource still shows
        // up in the comparison below.
        reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(IS_INTRESOURCE(name) ? L"#" : name);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&names));
  // The two packages once each, and the wizard's layout.
  EXPECT_EQ((std::vector<std::wstring>{L"PRODUCT", L"SETUP", L"TINSTALLERFORM"}), names);
}

}  // namespace
}  // namespace e2e
