#include "installer/ui/page_install.h"

#include "installer/core/installer.h"
#include "uxl/ui/label.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/progress_bar.h"

#include <string>

namespace installer {

TInstallerPageInstall::TInstallerPageInstall() {
  Installer->AddListener(this);
}

TInstallerPageInstall::~TInstallerPageInstall() {
  Installer->RemoveListener(this);
}

void TInstallerPageInstall::CreateControls() {
  TInstallerPage::CreateControls();
  ActionBar_ = &CreateControl<uxl::TUXLProgressBar>({30, 40, 580, 18}, u"");
  OverallBar_ = &CreateControl<uxl::TUXLProgressBar>({30, 65, 580, 18}, u"");
  Status_ = &CreateLabel({30, 16, 580, 18}, u"", false);
  Status_->SetCaption(Text(u"L1"));
  // The bars have no caption on the page; a screen reader reads them by these names.
  ActionBar_->SetAccessibleName(Text(u"P1"));
  OverallBar_->SetAccessibleName(Text(u"P2"));
}

int TInstallerPageInstall::GetProgress() {
  return OverallBar_->Position();
}

void TInstallerPageInstall::Prepare() {
  Installer->Start(false);
}

void TInstallerPageInstall::Notify(uint32_t kind, intptr_t param) {
  switch (kind) {
    case NotifyFinished:
      Finished_ = true;
      // A failed or cancelled run leaves the button red until the window goes.
      if (Installer->HasErrors() || param == 1)
        Taskbar_.SetError(::GetAncestor(Handle(), GA_ROOT));
      else
        Taskbar_.Clear(::GetAncestor(Handle(), GA_ROOT));
      break;
    case NotifyProgress: {
      const int action = static_cast<int>(param & 0xFFFF);
      const int overall = static_cast<int>((param >> 16) & 0xFFFF);
      if (ActionBar_->Position() == action && OverallBar_->Position() == overall) return;
      ActionBar_->SetPosition(action);
      OverallBar_->SetPosition(overall);
      Taskbar_.SetValue(::GetAncestor(Handle(), GA_ROOT), overall);
      // The worker waits for this call to return: let the window repaint
      // (and the user reach the close box) meanwhile.
      uxl::ProcessMessages();
      break;
    }
    case NotifyStatusText:
      Status_->SetCaption(*reinterpret_cast<const std::u16string*>(param));
      uxl::ProcessMessages();
      break;
    default:
      break;
  }
}

}  // namespace installer
