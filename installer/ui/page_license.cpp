#include "installer/ui/page_license.h"

#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "uxl/text/stream.h"
#include "uxl/ui/button.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/ui/rich_viewer_control.h"

namespace installer {

void TInstallerPageLicense::CreateControls() {
  TInstallerPage::CreateControls();
  Viewer_ = &Add<uxl::TUXLRichViewerControl>();
  Viewer_->SetAlign(uxl::TAlign::Client, {28, 22, 28, 4});
  Accept_ = &CreateCheckBox({0, 0, 0, 16}, u"L1", [this] { AcceptClicked(); });
  Accept_->SetAlign(uxl::TAlign::Bottom, {28, 4, 28, 22});
}

bool TInstallerPageLicense::CanGoNext() {
  return Accept_->Checked();
}

void TInstallerPageLicense::Prepare() {
  // Named after the page; the licence is its value, not its name.
  Viewer_->Viewer().SetAccessibleName(Title);
  // A missing licence leaves the viewer empty; the box still works.
  const std::unique_ptr<uxl::TStream> stream = Installer->Resources().GetLicenseStream();
  if (stream)
    Viewer_->Viewer().LoadFromStream(stream.get());
  else
    Viewer_->Viewer().SetText(u"");
}

void TInstallerPageLicense::Shown() {
  // Read first: the licence takes the focus until it is accepted.
  if (!Accept_->Checked()) Viewer_->SetFocus();
}

void TInstallerPageLicense::AcceptClicked() {
  if (Accept_->Checked())
    uxl::ShowMessageBox(Handle(), Installer->Resources().GetText(u"Common", u"E6"),
                        Installer->Resources().GetText(u"Common", u"Caption"), MB_OK | MB_ICONWARNING);
  Changed();
}

}  // namespace installer
