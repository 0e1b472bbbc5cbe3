#pragma once
// The licence: read in a viewer, accepted with the box "L1" before Next.

#include "installer/ui/page.h"

namespace uxl {
class TUXLCheckBox;
class TUXLRichViewerControl;
}  // namespace uxl

namespace installer {

class TInstallerPageLicense : public TInstallerPage {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageLicense";
  bool CanGoBack() override { return false; }
  bool CanGoNext() override;
  // Loads the licence anew on every visit.
  void Prepare() override;
  void Shown() override;

 protected:
  void CreateControls() override;

 private:
  void AcceptClicked();

  uxl::TUXLRichViewerControl* Viewer_ = nullptr;
  uxl::TUXLCheckBox* Accept_ = nullptr;
};

}  // namespace installer
