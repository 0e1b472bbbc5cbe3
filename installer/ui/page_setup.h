#pragma once
// The destination and the kind of installation: the folder (typed, or
// chosen in the folder browser), the update of an installation found there
// with its backup, portable or normal, and the warnings about what is
// already on the machine.

#include "installer/destination/destination_rule.h"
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

// The page's warnings (keys of its texts) in the order shown: why the
// folder typed cannot be the destination (then alone); what happens to an
// installation in the folder: updated ("W1"), installed again in the same
// version ("W5") or another version installed over ("W6"); an installation
// elsewhere ("W3"); a folder that holds other files ("W4"), some of them
// named like the product's, which are saved and put back ("W4N").
struct TSetupState {
  bool Update;
  bool OtherInstallation;  // elsewhere on the computer
  bool SharedFolder;
  bool Reinstall = false;
  bool OtherVersionHere = false;
  TDestinationProblem Problem = TDestinationProblem::None;
  int NamedLikeProduct = 0;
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
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdatePage();
  // The folder typed is judged once typing pauses: the judgement asks the
  // file system (a network path can take seconds), which must not happen on
  // every keystroke.
  void PathEdited();
  void DecideTypedPath();
  // The warning for Key with the page's replacements.
  std::u16string WarningText(std::u16string_view key);
  // The files of the folder that the product's files would replace: each is
  // saved before and put back by the uninstaller.
  std::vector<std::u16string> NamedLikeProduct();
  void UpdateSpace(const TDestinationFacts& facts);
  const TDestinationFacts& Facts();
  void SetPath(const std::u16string& path);
  void Browse();
  void OptionsClicked();
  void KindClicked();
  // An installation of the product elsewhere than at the destination.
  bool OtherInstallation();

  uxl::TUXLEdit* PathEdit_ = nullptr;
  bool PathTyping_ = false;
  uxl::TUXLCheckBox* Backup_ = nullptr;
  uxl::TUXLCheckBox* Update_ = nullptr;
  uxl::TUXLRadioBox* Normal_ = nullptr;
  uxl::TUXLRadioBox* Portable_ = nullptr;
  std::vector<uxl::TUXLValidationLabelControl*> Warnings_;
  uxl::TUXLLabel* Space_ = nullptr;
  // The folder typed waits for the pause in typing; Next waits with it.
  bool Deciding_ = false;
  bool SettingPath_ = false;  // the page, not the user, changes the edit's text
  TDestinationProblem Problem_ = TDestinationProblem::None;
  // The system's folders, gathered once; the space is asked anew.
  std::optional<TDestinationFacts> Facts_;
};

}  // namespace installer
