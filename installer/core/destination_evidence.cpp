/*
 * Collects what a destination folder holds for the ownership decision: whether it has entries,
 * whether Uninstall.exe and Uninstall.dat are there, what the record says, and whether the
 * uninstaller's version resource names the product. ExecutableProductName reads that resource raw.
 */
#include "installer/core/destination_evidence.h"

#include "installer/core/installation_record.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/filesystem.h"

#include <cstring>

namespace installer {

TDestEvidence GatherDestEvidence(std::u16string_view dest, std::u16string_view productName,
                                 bool registeredHere, bool configNamesVersion) {
  TDestEvidence e;
  const std::u16string folder(dest);
  e.HasEntries = !folder.empty() && uxl::FolderHasEntries(folder);
  e.RegisteredHere = registeredHere;
  e.ConfigNamesVersion = configNamesVersion;
  // An empty or missing folder stops here: nothing else is read, so the remaining fields keep
  // their defaults.
  if (!e.HasEntries) return e;
  e.UninstallerExists = uxl::FileExists(folder + u"Uninstall.exe");
  e.RecordExists = uxl::FileExists(folder + u"Uninstall.dat");
  uxl::TUXLIniFile record;
  if (e.RecordExists && LoadInstallationRecord(folder, record)) {
    e.RecordReadable = true;
    e.RecordHasList = HasRecordList(record);
    e.RecordShared = IsSharedFolderRecord(record);
    e.RecordProduct = RecordProduct(record);
  }
  if (e.UninstallerExists) {
    const std::u16string name = ExecutableProductName(folder + u"Uninstall.exe");
    e.UninstallerIsProducts = !name.empty() && uxl::sys::SameText(name, productName);
  }
  return e;
}

std::u16string ExecutableProductName(std::u16string_view path) {
  const uxl::win::UniqueModule module(::LoadLibraryExW(
      uxl::win::W(std::u16string(path)), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) return {};
  HRSRC info = ::FindResourceW(module.get(), MAKEINTRESOURCEW(1), RT_VERSION);
  HGLOBAL loaded = info ? ::LoadResource(module.get(), info) : nullptr;
  const auto* block = loaded ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
  if (!block) return {};
  const size_t size = ::SizeofResource(module.get(), info);
  // A String entry: wLength, wValueLength, wType, the key with its NUL, padding
  // to a 32-bit boundary, then the value.
  static constexpr char16_t Key[] = u"ProductName";
  constexpr size_t keyBytes = sizeof Key;  // with the NUL
  // Scans at even offsets for the UTF-16 key with its NUL; starting at 6 keeps the entry's header
  // before the key inside the block.
  for (size_t at = 6; at + keyBytes <= size; at += 2) {
    if (std::memcmp(block + at, Key, keyBytes) != 0) continue;
    uint16_t valueLength = 0;
    // wValueLength sits 4 bytes before the key and counts characters, hence the doubling below.
    std::memcpy(&valueLength, block + at - 4, 2);
    // Rounds up to a 4-byte boundary: with the key at 6 and its 24 bytes, 30 becomes 32.
    const size_t value = (at + keyBytes + 3) & ~size_t{3};
    if (valueLength == 0 || value + size_t{valueLength} * 2 > size) return {};
    std::u16string text(valueLength, u'\0');
    std::memcpy(text.data(), block + value, size_t{valueLength} * 2);
    // The stored length includes the NUL, so the text is cut at the first NUL.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
  }
  return {};
}

}  // namespace installer
