/*
 * Enumerates and formats HKLM registry values for the run's log, and diffs two snapshots of chosen
 * areas. Each snapshot is a map keyed "Key\Subkey Name", so an ordered walk over it logs changes
 * in key order. The constructor takes the first snapshot only when a run log is open; LogChanges
 * takes the second and writes one line for each value added, changed or deleted.
 */
#include "installer/core/registry_log.h"

#include "installer/core/run_log.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/win32/registry.h"

#include <algorithm>

namespace installer {

namespace {

// Limits of the registry: a value name has at most 16,383 characters.
constexpr DWORD MaxValueName = 16384;

void ReadTree(const std::u16string& path,
              std::map<std::u16string, std::pair<uint32_t, std::string>>& values) {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, path);
  // A key that cannot be opened, for instance one that does not exist, adds nothing and is not
  // descended into.
  if (!key) return;
  for (auto& value : RegistryValues(key.get()))
    values[path + u" " + value.Name] = {value.Type, std::move(value.Data)};
  std::vector<std::u16string> subkeys;
  uxl::RegistryEnumKeys(HKEY_LOCAL_MACHINE, path,
                        [&](const std::u16string& name) { subkeys.push_back(name); });
  for (const auto& name : subkeys) ReadTree(path + u"\\" + name, values);
}

}  // namespace

std::vector<TJournalRegistryValue> RegistryValues(HKEY key) {
  std::vector<TJournalRegistryValue> values;
  for (DWORD index = 0;; ++index) {
    // Room for the longest value name plus its terminating null.
    std::vector<wchar_t> name(MaxValueName);
    DWORD length = MaxValueName;
    DWORD type = 0;
    DWORD size = 0;
    // Only the name, type and data size are asked for here; the loop ends at the first index that
    // enumeration does not return.
    if (::RegEnumValueW(key, index, name.data(), &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      break;
    TJournalRegistryValue value{std::u16string(reinterpret_cast<const char16_t*>(name.data()), length), type,
                                std::string(size, '\0')};
    // A value whose read fails, for instance one that grew past Size since it was enumerated, is
    // skipped and the next index is tried.
    if (::RegQueryValueExW(key, name.data(), nullptr, &type, reinterpret_cast<BYTE*>(value.Data.data()),
                           &size) != ERROR_SUCCESS)
      continue;
    // Shrinks the data to the byte count the read reports.
    value.Data.resize(size);
    values.push_back(std::move(value));
  }
  return values;
}

std::u16string FormatRegistryValue(const TJournalRegistryValue& value) {
  if (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) {
    // An odd byte count drops its last byte: 7 bytes give 3 characters.
    std::u16string text(value.Data.size() / sizeof(char16_t), u'\0');
    std::copy(value.Data.begin(), value.Data.begin() + static_cast<ptrdiff_t>(text.size() * sizeof(char16_t)),
              reinterpret_cast<char*>(text.data()));
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return u"\"" + text + u"\"";
  }
  // A DWORD of any length other than four bytes falls through to the byte summary, such as "(12
  // bytes of type 3)".
  if (value.Type == REG_DWORD && value.Data.size() == sizeof(DWORD)) {
    DWORD number = 0;
    std::copy(value.Data.begin(), value.Data.end(), reinterpret_cast<char*>(&number));
    return uxl::IntToStr(number);
  }
  std::u16string text(1, u'(');
  text += uxl::IntToStr(static_cast<int64_t>(value.Data.size()));
  text += u" bytes of type ";
  text += uxl::IntToStr(value.Type);
  text += u')';
  return text;
}

TRegistryChangeLog::TRegistryChangeLog(std::vector<TRegistryArea> areas)
    : Areas_(std::move(areas)), Active_(RunLogOpen()) {
  // Without an open log, Before_ stays empty and LogChanges returns at once.
  if (Active_) Before_ = Read();
}

TRegistryChangeLog::TValues TRegistryChangeLog::Read() const {
  TValues values;
  for (const TRegistryArea& area : Areas_) {
    const std::u16string key(area.Key);
    if (area.SubkeyPrefix.empty()) {
      ReadTree(key, values);
      continue;
    }
    std::vector<std::u16string> subkeys;
    uxl::RegistryEnumKeys(HKEY_LOCAL_MACHINE, key, [&](const std::u16string& name) {
      if (uxl::sys::StartsText(name, area.SubkeyPrefix)) subkeys.push_back(name);
    });
    for (const auto& name : subkeys) ReadTree(key + u"\\" + name, values);
  }
  return values;
}

void TRegistryChangeLog::LogChanges() const {
  if (!Active_) return;
  const TValues after = Read();
  for (const auto& [name, value] : after) {
    const auto before = Before_.find(name);
    // Equal type and bytes count as unchanged; a name missing from Before_ is logged as added.
    if (before != Before_.end() && before->second == value) continue;
    // The name is left empty because FormatRegistryValue reads only the type and the data.
    LogLine(u"Registry value HKLM\\" + name + u" = " + FormatRegistryValue({{}, value.first, value.second}));
  }
  for (const auto& [name, value] : Before_)
    if (!after.contains(name)) LogLine(u"Deleted the registry value HKLM\\" + name);
}

}  // namespace installer
