#pragma once
// Moves one user's profile to the folder of the version being installed and
// renames or retires the configuration files and databases that older
// versions kept under other names.

#include "installer/product/update_task.h"

#include <string_view>

namespace installer {

struct TInstallerProfileInfo;

class TInstallerUpdateTaskUpdateConfigs : public TInstallerUpdateTask {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerUpdateTaskUpdateConfigs";

  // Profile is not owned and must outlive the task.
  explicit TInstallerUpdateTaskUpdateConfigs(const TInstallerProfileInfo& profile) : Profile_(profile) {}

  // Raises EInstallerInstallError when the profile cannot be copied, and the
  // system's error when a configuration file cannot take its new name.
  void Execute(uxl::TUXLStringList* deleteList) override;

  const TInstallerProfileInfo& Profile() const noexcept { return Profile_; }

  // Folder + OldName moved to Folder + NewName when it exists; raises the
  // system's error when the move fails (the new name taken, for one).
  static void RenameIfExists(std::u16string_view folder, std::u16string_view oldName,
                             std::u16string_view newName);
  // Appends Path to DeleteList when it names an existing file.
  static void QueueIfExists(uxl::TUXLStringList* deleteList, std::u16string_view path);

 private:
  const TInstallerProfileInfo& Profile_;
};

}  // namespace installer
