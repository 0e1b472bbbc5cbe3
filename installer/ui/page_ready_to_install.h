#pragma once
// The summary of what the run will do, from every action of the run; made
// anew each time the page is shown, so choices changed after going back show.

#include "installer/ui/page.h"

namespace uxl {
class TUXLRichViewerControl;
}

namespace installer {

class TInstallerPageReadyToInstall : public TInstallerPage {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageReadyToInstall";
  void Prepare() override;

 protected:
  void CreateControls() override;

 private:
  uxl::TUXLRichViewerControl* Summary_ = nullptr;
};

// The summary lines of the actions the product would run now.
std::u16string BuildSummary();

}  // namespace installer
