#pragma once
// The last pages: the errors of the run, or what the user may start now.

#include "installer/ui/page_full_screen.h"

#include <vector>

namespace uxl {
class TUXLMemo;
class TUXLCheckBox;
class TUXLLinkLabelControl;
}  // namespace uxl

namespace installer {

class TInstallerPageCustomFinish : public TInstallerPageFullScreen {
 public:
  bool CanGoBack() override { return false; }
  void Prepare() override;

 protected:
  void CreateControls() override;
  bool ShowsErrors() const noexcept;

 private:
  uxl::TUXLMemo* Errors_ = nullptr;
};

class TInstallerPageFinish : public TInstallerPageCustomFinish {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageFinish";
  void Prepare() override;

 protected:
  void CreateControls() override;

 private:
  // The run actions' boxes into the "Actions" settings, which
  // RunFinishActions reads when the form goes.
  void SaveActions();

  std::vector<uxl::TUXLCheckBox*> ActionBoxes_;
  uxl::TUXLLinkLabelControl* HomePage_ = nullptr;
};

class TInstallerPageUninstallFinish : public TInstallerPageCustomFinish {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageUninstallFinish";
  // After a removal that went well, also what stayed behind and where.
  void Prepare() override;
};

}  // namespace installer
