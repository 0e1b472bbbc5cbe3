#pragma once
// The Windows user accounts of this machine: the current user first, then
// every account of the registry's profile list whose folders can be found.

#include <memory>
#include <string>
#include <vector>

namespace uxl {

struct TUXLUserAccountInfo {
  std::u16string UserName;
  // Both with a trailing "\".
  std::u16string ProfilePath;
  std::u16string AppDataPath;

  // Accounts are the same when their profile folders are (exact comparison).
  bool operator==(const TUXLUserAccountInfo& other) const noexcept { return ProfilePath == other.ProfilePath; }
};

// Owns its accounts; adding one equal to an account already listed drops the new one.
class TUXLUserAccountInfoList {
 public:
  // False (and the account freed) when an equal account is listed already.
  bool Add(std::unique_ptr<TUXLUserAccountInfo> account);
  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  const TUXLUserAccountInfo& Items(int index) const { return *Items_.at(static_cast<size_t>(index)); }
  auto begin() const noexcept { return Items_.begin(); }
  auto end() const noexcept { return Items_.end(); }

 private:
  std::vector<std::unique_ptr<TUXLUserAccountInfo>> Items_;
};

class TUXLUserAccounts {
 public:
  static void Populate(TUXLUserAccountInfoList& list);
};

}  // namespace uxl
