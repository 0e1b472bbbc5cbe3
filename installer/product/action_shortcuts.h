#pragma once
// Creates the shortcuts the installer script lists, on the machine-wide
// desktop and start menu, as far as the integration choices allow.

#include "installer/core/action.h"

#include <memory>
#include <string_view>

namespace uxl {
class TUXLStringList;
struct TWindowsVersionFlags;
}  // namespace uxl

namespace installer {

class TInstallerActionShortcuts : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionShortcuts";

  TInstallerActionShortcuts();
  ~TInstallerActionShortcuts() override;

  // Every entry that cannot be made is skipped without a word.
  void Execute() override;
  void PopulateSummary(TInstallerSummaryBuilder& builder) override;

  // Whether a shortcut to TargetName may be made on that system: from
  // Windows 8 on, programs only.
  static bool IsTargetAllowed(const uxl::TWindowsVersionFlags& version, std::u16string_view targetName);

 private:
  void ProcessEntry(const TInstallerScriptFile& entry);

  // The location variables ("$DESKTOP", "$STARTMENU") shortcuts may be made under.
  std::unique_ptr<uxl::TUXLStringList> AllowedRoots_;
};

}  // namespace installer
