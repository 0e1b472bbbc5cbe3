#pragma once
// The first page: greeting, and a red note that running copies get closed.

#include "installer/ui/page_full_screen.h"

namespace installer {

class TInstallerPageWelcome : public TInstallerPageFullScreen {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageWelcome";

 protected:
  void CreateControls() override;
  void Localize() override;

 private:
  uxl::TUXLLabel* Note_ = nullptr;
};

}  // namespace installer
