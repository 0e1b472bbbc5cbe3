#pragma once
// The page that runs the installation (or the removal): it starts the
// worker when it is shown and follows its progress and status lines.

#include "installer/core/notify.h"
#include "installer/ui/page.h"
#include "uxl/ui/taskbar_progress.h"

namespace uxl {
class TUXLProgressBar;
}

namespace installer {

class TInstallerPageInstall : public TInstallerPage, public IInstallerNotify {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageInstall";
  TInstallerPageInstall();
  ~TInstallerPageInstall() override;

  int GetProgress() override;
  bool CanGoBack() override { return false; }
  bool CanGoNext() override { return Finished_; }
  void Prepare() override;
  void Notify(uint32_t kind, intptr_t param) override;

 protected:
  void CreateControls() override;

 private:
  uxl::TUXLLabel* Status_ = nullptr;
  uxl::TUXLProgressBar* ActionBar_ = nullptr;
  uxl::TUXLProgressBar* OverallBar_ = nullptr;
  uxl::TUXLTaskbarProgress Taskbar_;
  bool Finished_ = false;
};

class TInstallerPageUninstall : public TInstallerPageInstall {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageUninstall";
};

}  // namespace installer
