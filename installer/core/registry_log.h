#pragma once
// The registry as the run's log shows it: the values of a key, one value as
// text, and what a program the run starts (the product's integration
// program) changes below a few keys, logged value by value.

#include "installer/restore/run_journal.h"
#include "uxl/sys/win32/win.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// Every value of Key, in enumeration order.
std::vector<TJournalRegistryValue> RegistryValues(HKEY key);
// "\"text\"" for strings, the number for a DWORD, else "(N bytes of type T)".
std::u16string FormatRegistryValue(const TJournalRegistryValue& value);

// Keys of HKEY_LOCAL_MACHINE: Key with everything below it, or, with a
// SubkeyPrefix, only its subkeys whose names begin with it (case ignored).
struct TRegistryArea {
  std::u16string_view Key;
  std::u16string_view SubkeyPrefix;
};

// Takes the values of Areas now (nothing when no log is open); LogChanges
// then logs each value added, changed or deleted since, one line each.
class TRegistryChangeLog {
 public:
  explicit TRegistryChangeLog(std::vector<TRegistryArea> areas);
  void LogChanges() const;

 private:
  // "Key\Subkey Name" -> type and bytes.
  using TValues = std::map<std::u16string, std::pair<uint32_t, std::string>>;
  TValues Read() const;

  std::vector<TRegistryArea> Areas_;
  bool Active_ = false;
  TValues Before_;
};

}  // namespace installer
