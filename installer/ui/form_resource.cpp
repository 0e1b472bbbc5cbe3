/*
 * Reads the wizard's layout from INI text, either passed in or taken from an RCDATA resource of
 * the running module, and checks every value before it is used. ReadFormLayout reads the client
 * size first because each control's Bounds is checked against it. Any bad value goes through
 * Damaged, which throws with the section, the key and the raw text.
 */
#include "installer/ui/form_resource.h"

#include "installer/core/errors.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"

#include <vector>

namespace installer {

namespace {

constexpr std::u16string_view ResourceName = u"TINSTALLERFORM";

// Never returns, so callers need no value after a failed check.
[[noreturn]] void Damaged(std::u16string_view what) {
  throw EInstallerGeneralError(u"The wizard's layout (resource " + std::u16string(ResourceName) +
                               u") is damaged: " + std::u16string(what));
}

int ReadNumber(uxl::TUXLIniFile& ini, std::u16string_view section, std::u16string_view key, int low,
               int high) {
  const std::u16string text = uxl::Trim(ini.ReadString(section, key, u""));
  int32_t value = 0;
  // The trimmed text must parse and lie in low..high, for example 320..4000 for ClientWidth, or
  // the read throws.
  if (!uxl::TryStrToInt(text, value) || value < low || value > high)
    Damaged(u"[" + std::u16string(section) + u"] " + std::u16string(key) + u"=\"" + text + u"\"");
  return value;
}

RECT ReadBounds(uxl::TUXLIniFile& ini, std::u16string_view section, const SIZE& client) {
  const std::u16string text = ini.ReadString(section, u"Bounds", u"");
  std::vector<int32_t> values;
  size_t start = 0;
  for (;;) {
    // Splits on commas; the last piece, with no comma left, runs to the end of the text because
    // npos minus start exceeds the remaining length.
    const size_t comma = text.find(u',', start);
    int32_t value = 0;
    // A piece that is not a number ends the scan, so the count check below rejects the whole
    // value.
    if (!uxl::TryStrToInt(uxl::Trim(std::u16string_view(text).substr(start, comma - start)), value)) break;
    values.push_back(value);
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  // Four numbers, the control inside the client area and not empty.
  if (values.size() != 4 || values[0] < 0 || values[1] < 0 || values[2] <= 0 || values[3] <= 0 ||
      values[0] + values[2] > client.cx || values[1] + values[3] > client.cy)
    Damaged(u"[" + std::u16string(section) + u"] Bounds=\"" + text + u"\"");
  // The four values fill the RECT's fields as left, top, width and height; "12, 447, 257, 25"
  // passes in a 640 by 480 client because 269 and 472 both fit.
  return {values[0], values[1], values[2], values[3]};
}

TInstallerFormLayout ReadFormLayout(uxl::TUXLIniFile& ini) {
  TInstallerFormLayout layout;
  layout.ClientSize = {ReadNumber(ini, u"Form", u"ClientWidth", 320, 4000),
                       ReadNumber(ini, u"Form", u"ClientHeight", 240, 4000)};
  // FontSize is optional: without the key the struct's default stays.
  if (ini.ExistsKey(u"Form", u"FontSize")) layout.FontSize = ReadNumber(ini, u"Form", u"FontSize", 6, 24);
  layout.VerInfo = ReadBounds(ini, u"lbVerInfo", layout.ClientSize);
  layout.Back = ReadBounds(ini, u"bBack", layout.ClientSize);
  layout.Next = ReadBounds(ini, u"bNext", layout.ClientSize);
  layout.Cancel = ReadBounds(ini, u"bCancel", layout.ClientSize);
  return layout;
}

}  // namespace

TInstallerFormLayout ParseFormLayout(std::u16string_view text) {
  uxl::TUXLIniFile ini;
  ini.LoadFromString(text);
  return ReadFormLayout(ini);
}

TInstallerFormLayout LoadFormLayout() {
  const HRSRC resource = ::FindResourceW(nullptr, L"TINSTALLERFORM", MAKEINTRESOURCEW(10));  // RT_RCDATA
  const HGLOBAL data = resource ? ::LoadResource(nullptr, resource) : nullptr;
  const void* bytes = data ? ::LockResource(data) : nullptr;
  if (!bytes)
    throw EInstallerGeneralError(u"The setup program has no wizard layout (resource " +
                                 std::u16string(ResourceName) + u").");
  const auto* begin = static_cast<const uint8_t*>(bytes);
  // The resource's bytes are copied into a buffer the stream owns before the INI parser reads
  // them.
  uxl::TMemoryStream stream(std::vector<uint8_t>(begin, begin + ::SizeofResource(nullptr, resource)));
  uxl::TUXLIniFile ini;
  ini.LoadFromStream(stream);
  return ReadFormLayout(ini);
}

}  // namespace installer
