// The setup is started from download folders full of planted DLLs: at load
// time it imports only libraries of the system's KnownDLLs list, which the
// loader never takes from the program's folder, and it loads every other
// library from System32 only. And it starts the toolkit, which installs the
// application's exception handler.

#include "tests/e2e/e2e_support.h"

#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {
namespace {

// The names of the DLLs in the import table of a 64-bit executable.
std::vector<std::string> ImportedDlls(const std::vector<unsigned char>& image) {
  const auto at = [&image](size_t offset, size_t size) {
    if (offset > image.size() || size > image.size() - offset) throw std::runtime_error("truncated image");
    return image.data() + offset;
  };
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, at(0, sizeof dos), sizeof dos);
  IMAGE_NT_HEADERS64 nt;
  std::memcpy(&nt, at(static_cast<size_t>(dos.e_lfanew), sizeof nt), sizeof nt);
  if (nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) throw std::runtime_error("not PE32+");
  const size_t sections = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                          nt.FileHeader.SizeOfOptionalHeader;
  const auto fileOffset = [&](uint32_t rva) -> size_t {
    for (unsigned i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section;
      std::memcpy(&section, at(sections + i * sizeof section, sizeof section), sizeof section);
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize)
        return rva - section.VirtualAddress + section.PointerToRawData;
    }
    throw std::runtime_error("address outside every section");
  };
  std::vector<std::string> names;
  const IMAGE_DATA_DIRECTORY& imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return names;
  for (size_t offset = fileOffset(imports.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    std::memcpy(&descriptor, at(offset, sizeof descriptor), sizeof descriptor);
    if (descriptor.Name == 0) break;
    const char* name = reinterpret_cast<const char*>(at(fileOffset(descriptor.Name), 1));
    std::string lower(name, strnlen(name, image.size() - fileOffset(descriptor.Name)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    names.push_back(lower);
  }
  return names;
}

TEST(SetupImports, OnlyKnownDlls) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  ASSERT_FALSE(setup.empty());
  // HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs of
  // Windows 7 to 11 (ntdll is mapped before any search).
  const std::set<std::string> known = {
      "advapi32.dll", "clbcatq.dll",  "combase.dll", "comdlg32.dll", "gdi32.dll",    "imagehlp.dll",
      "imm32.dll",    "kernel32.dll", "msctf.dll",   "msvcrt.dll",   "normaliz.dll", "nsi.dll",
      "ole32.dll",    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",   "sechost.dll",  "setupapi.dll",
      "shell32.dll",  "shlwapi.dll",  "user32.dll",  "wldap32.dll",  "ws2_32.dll",   "ntdll.dll"};
  const std::vector<std::string> dlls = ImportedDlls(vesk_test::ReadFileBytes(setup));
  ASSERT_FALSE(dlls.empty());
  for (const std::string& dll : dlls) EXPECT_TRUE(known.count(dll)) << dll << " is not a known DLL";
}

// The toolkit is started by program entry itself, not by a static
// initializer the linker may drop: its start is in the shipped program.
TEST(SetupImports, StartsTheToolkit) {
  const std::vector<unsigned char> image = vesk_test::ReadFileBytes(BuiltProgram("VESK_SETUP_EXE"));
  const std::string start = "_ZN3uxl11TUXLToolkitC1";
  EXPECT_NE(std::search(image.begin(), image.end(), start.begin(), start.end()), image.end());
}

// Wine prefers its own builtin libraries to files of the same name; for the
// programs named here a file in the program's folder wins, as on Windows.
class PreferPlantedDlls {
 public:
  PreferPlantedDlls(std::initializer_list<const wchar_t*> programs, const std::vector<std::u16string>& dlls)
      : Programs_(programs) {
    for (const wchar_t* program : Programs_) {
      uxl::win::UniqueKey key;
      ::RegCreateKeyExW(HKEY_CURRENT_USER, (KeyPath + program + L"\\DllOverrides").c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, key.put(), nullptr);
      for (const std::u16string& dll : dlls)
        ::RegSetValueExW(key.get(), uxl::win::W(dll), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(L"native,builtin"), sizeof L"native,builtin");
    }
  }
  ~PreferPlantedDlls() {
    for (const wchar_t* program : Programs_) ::RegDeleteTreeW(HKEY_CURRENT_USER, (KeyPath + program).c_str());
  }

 private:
  inline static const std::wstring KeyPath = L"Software\\Wine\\AppDefaults\\";
  std::vector<const wchar_t*> Programs_;
};

TEST(SetupImports, NoPlantedDllIsLoaded) {
  const vesk_test::ScratchDir downloads;
  const std::u16string setup = downloads / u"PlantedSetup.exe";
  ASSERT_TRUE(uxl::CopyFile(BuiltProgram("VESK_SETUP_EXE"), setup, false));
  const std::u16string marker = BuiltProgram("VESK_MARKER_DLL");
  // Not version.dll: Wine's own user32 imports it, and Wine resolves its
  // system libraries' imports through the program's folder, where Windows
  // takes the imports of a known DLL from System32.
  const std::vector<std::u16string> planted = {u"comctl32", u"uxtheme",   u"dwmapi",   u"windowscodecs",
                                               u"oleacc",   u"msimg32",   u"riched20", u"msftedit",
                                               u"gdiplus",  u"cryptbase", u"profapi",  u"userenv",
                                               u"propsys",  u"dbghelp",   u"winmm",    u"uiautomationcore"};
  for (const std::u16string& name : planted)
    ASSERT_TRUE(uxl::CopyFile(marker, downloads / (name + u".dll"), false));
  const PreferPlantedDlls prefer({L"PlantedSetup.exe", L"rundll32.exe"}, planted);

  // The fixture leaves its mark when a program loads it from that folder.
  std::u16string probe(1, u'"');
  probe += downloads.Path();
  probe += u"comctl32.dll\",Probe";
  RunSetup(u"rundll32.exe", probe);
  ASSERT_NE(::GetFileAttributesW(uxl::win::W(downloads / u"comctl32.dll.loaded")), INVALID_FILE_ATTRIBUTES);
  ::DeleteFileW(uxl::win::W(downloads / u"comctl32.dll.loaded"));

  // Without switches the setup starts the toolkit and its wizard, whose
  // window cannot be made without a display: the run ends with its box
  // (which returns at once there).
  EXPECT_EQ(RunSetup(setup, u""), 1);
  for (const std::u16string& name : planted) {
    const std::u16string mark = downloads / (name + u".dll.loaded");
    EXPECT_EQ(::GetFileAttributesW(uxl::win::W(mark)), INVALID_FILE_ATTRIBUTES)
        << uxl::text::ToUtf8(name) << ".dll was loaded from the setup's folder";
  }
}

}  // namespace
}  // namespace e2e
