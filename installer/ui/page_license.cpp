#include "installer/ui/page_license.h"

#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/ui/license_viewer.h"
#include "uxl/text/stream.h"
#include "uxl/ui/button.h"
#include "uxl/ui/message_dialogs.h"

namespace installer {

void TInstallerPageLicense::CreateControls() {
  TInstallerPage::CreateControls();
  Viewer_ = &Add<TInstallerLicenseViewer>();
  Viewer_->SetAlign(uxl::TAlign::Client, {28, 22, 28, 4});
  Accept_ = &CreateCheckBox({0, 0, 0, 16}, u"L1", [this] { AcceptClicked(); });
  Accept_->SetAlign(uxl::TAlign::Bottom, {28, 4, 28, 22});
}

bool TInstallerPageLicense::CanGoNext() {
  return Accept_->Checked();
}

void TInstallerPageLicense::Prepare() {
  std::vector<uint8_t> rtf;
  if (std::unique_ptr<uxl::TStream> stream = Installer->Resources().GetLicenseStream()) {
    rtf.resize(static_cast<size_t>(stream->GetSize() - stream->GetPosition()));
    if (!rtf.empty()) stream->ReadBuffer(rtf.data(), rtf.size());
  }
  Viewer_->LoadRtf(rtf);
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
