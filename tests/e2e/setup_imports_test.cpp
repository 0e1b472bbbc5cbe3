// The setup is started on machines that have nothing but Windows: every DLL it
// imports must be one that Windows itself ships.

#include "tests/e2e/e2e_support.h"

#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"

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
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    names.push_back(lower);
  }
  return names;
}

TEST(SetupImports, OnlyDllsThatWindowsShips) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  ASSERT_FALSE(setup.empty());
  const std::set<std::string> windows = {
      "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "gdi32.dll",   "kernel32.dll",
      "msvcrt.dll",   "ole32.dll",    "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
      "uxtheme.dll",  "version.dll",  "bcrypt.dll",   "ntdll.dll"};
  const std::vector<std::string> dlls = ImportedDlls(vesk_test::ReadFileBytes(setup));
  ASSERT_FALSE(dlls.empty());
  for (const std::string& dll : dlls) EXPECT_TRUE(windows.count(dll)) << dll << " does not come with Windows";
}

}  // namespace
}  // namespace e2e
