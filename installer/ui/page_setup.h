#pragma once
// The destination and the kind of installation: the folder (typed, or
// chosen in the folder browser), the update of an installation found there
// with its backup, portable or normal, and the warnings about what is
// already on the machine.

#include "installer/ui/page.h"

#include <optional>
#include <string>
#include <vector>

namespace uxl {
class TUXLEdit;
class TUXLValidationLabelControl;
}  // namespace uxl

namespace installer {

// The destination for a folder chosen in the browser: the folder itself when
// it is already named like the product (any case), else the product's folder
// in it; always with a trailing "\".
std::u16string BrowsedDestPath(std::u16string_view folder, std::u16string_view productName);

// Where a switch of the kind moves the destination: a portable copy never
// goes below Program Files, and a normal one leaves the default portable
// folder for the default destination. Nothing when the destination stays.
struct TKindSwitch {
  bool Portable;  // the kind chosen
  bool DestInProgramFiles;
  std::u16string_view DestPath;
  std::u16string_view DefaultPath;
  std::u16string_view DefaultPortablePath;
};
std::optional<std::u16string> KindSwitchDestPath(const TKindSwitch& change);

// The page's warnings (keys of its texts) in the order shown: the update
// ("W1"), another installation of the product ("W3"), a folder that holds
// other files ("W4").
struct TSetupState {
  bool Update;
  bool OtherInstallation;
  bool SharedFolder;
};
std::vector<std::u16string_view> SetupWarnings(const TSetupState& state);

class TInstallerPageSetup : public TInstallerPage {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageSetup";

  TInstallerPageSetup();
  ~TInstallerPageSetup() override;

  bool CanGoNext() override;
  void Prepare() override;
  void Shown() override;

 protected:
  void CreateControls() override;
  void Localize() override;

 private:
  void UpdatePage();
  void PathEdited();
  void SetPath(const std::u16string& path);
  void Browse();
  void OptionsClicked();
  void KindClicked();
  // Another installation than the one at the destination, which is not updated.
  bool OtherInstallation();

  uxl::TUXLEdit* PathEdit_ = nullptr;
  bool PathTyping_ = false;
  uxl::TUXLCheckBox* Backup_ = nullptr;
  uxl::TUXLCheckBox* Update_ = nullptr;
  uxl::TUXLRadioBox* Normal_ = nullptr;
  uxl::TUXLRadioBox* Portable_ = nullptr;
  std::vector<uxl::TUXLValidationLabelControl*> Warnings_;
};

}  // namespace installer
