#pragma once
// The users' profile folders that a run backs up, migrates or removes: one
// "SingleUser" profile inside a portable installation, else one per account.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct TInstallerProfileInfo {
  // The account name, or "SingleUser" for the portable profile.
  std::u16string Name;
  // The profile folder of the version being installed.
  std::u16string Path;
  // The profile folder of the installed version; differs from Path only when
  // the folder name changed between the versions.
  std::u16string OldPath;
};

// Owns its profiles, in insertion order.
class TInstallerProfileInfoList {
 public:
  TInstallerProfileInfo& Add(std::u16string_view name, std::u16string_view path, std::u16string_view oldPath);
  // The profiles of this run whose old folder exists.
  void PopulateProfiles();

  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  TInstallerProfileInfo& Items(int index) const { return *Items_.at(static_cast<size_t>(index)); }
  auto begin() const noexcept { return Items_.begin(); }
  auto end() const noexcept { return Items_.end(); }

 private:
  std::vector<std::unique_ptr<TInstallerProfileInfo>> Items_;
};

}  // namespace installer
