#pragma once
// The update tasks that take away what an installation put into the system:
// the shell-menu libraries, the uninstall entries, the shortcuts and the
// integration the product's own program registered.

#include "installer/product/update_task.h"

#include <string_view>

namespace installer {

// Unregisters and deletes "System\vesk_menu32.dll" and "System\vesk_menu64.dll"
// of the destination; a library this process cannot load is only deleted.
class TInstallerUpdateTaskRemoveShellMenu : public TInstallerUpdateTask {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerUpdateTaskRemoveShellMenu";
  void Execute(uxl::TUXLStringList* deleteList) override;
};

// Deletes the uninstall entries "Vesk3" and "Vesk" that belong to an
// installation inside the destination; entries of other folders stay.
class TInstallerUpdateTaskRemoveUninstallInfo : public TInstallerUpdateTask {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerUpdateTaskRemoveUninstallInfo";
  void Execute(uxl::TUXLStringList* deleteList) override;
};

// Deletes the desktop links "Vesk" and the links in the start-menu folders
// "Vesk" (and "Vesk3" for an installed version below 4.0), of the user and
// of all users, that lead into the destination; a start-menu folder goes
// only when that leaves it empty.
class TInstallerUpdateTaskRemoveShortcuts : public TInstallerUpdateTask {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerUpdateTaskRemoveShortcuts";
  void Execute(uxl::TUXLStringList* deleteList) override;
  // The desktop links and start-menu folders of the shortcuts named Name.
  static void RemoveShortcuts(std::u16string_view name);
};

// Lets the product's "Elevator.exe" remove its shell integration, then
// deletes the product's uninstall entry.
class TInstallerUpdateTaskRemoveFromRegistry : public TInstallerUpdateTask {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerUpdateTaskRemoveFromRegistry";
  void Execute(uxl::TUXLStringList* deleteList) override;
  // The quoted program in Folder with the switch that undoes its registration.
  static std::u16string CommandLine(std::u16string_view folder);
};

}  // namespace installer
