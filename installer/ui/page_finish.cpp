#include "installer/ui/page_finish.h"

#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/script/installer_script.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/text/text_utils.h"
#include "uxl/ui/button.h"
#include "uxl/ui/label.h"
#include "uxl/ui/link_label_control.h"
#include "uxl/ui/memo.h"

namespace installer {

void TInstallerPageCustomFinish::CreateControls() {
  TInstallerPageFullScreen::CreateControls();
  Errors_ = &Add<uxl::TUXLMemo>();
  Errors_->SetAlign(uxl::TAlign::Client, {210, 120, 20, 4});
  Errors_->SetVisible(false);
}

bool TInstallerPageCustomFinish::ShowsErrors() const noexcept {
  return Errors_->Visible();
}

void TInstallerPageCustomFinish::Prepare() {
  const uxl::TUXLStringList& errors = Installer->Errors();
  Errors_->SetVisible(errors.Count() > 0);
  if (errors.Count() == 0) return;
  HeadingLabel->SetFontColor(0x0000FF);
  HeadingLabel->SetCaption(Text(u"E1"));
  Errors_->SetFontColor(0x0000FF);
  Errors_->SetCaption(errors.Text());
  BodyLabel->SetCaption(Text(u"E2"));
}

void TInstallerPageFinish::CreateControls() {
  TInstallerPageCustomFinish::CreateControls();
  HomePage_ = &CreateControl<uxl::TUXLLinkLabelControl>({0, 0, 0, 0}, u"L3");
  HomePage_->SetAlign(uxl::TAlign::Bottom, {210, 0, 20, 4});
  HomePage_->SetUrl(Installer->ProductInfo().GetHomePage());
  HomePage_->SetAlignment(uxl::TUXLAlignment::Center);
  const TInstallerScriptGroup& actions = Installer->Resources().Script().Actions;
  for (int i = 0; i < actions.Count(); ++i) {
    auto& box =
        CreateCheckBox({210, 120 + 24 * i, 320, 17}, u"CB" + uxl::IntToStr(i + 1), [this] { SaveActions(); });
    box.SetChecked(true);
    ActionBoxes_.push_back(&box);
  }
}

void TInstallerPageFinish::Prepare() {
  TInstallerPageCustomFinish::Prepare();
  const TInstallerScriptGroup& actions = Installer->Resources().Script().Actions;
  for (size_t i = 0; i < ActionBoxes_.size(); ++i) {
    ActionBoxes_[i]->SetCaption(Text(actions.Items(static_cast<int>(i))->TargetName()));
    ActionBoxes_[i]->SetVisible(!ShowsErrors());
  }
  SaveActions();
}

void TInstallerPageFinish::SaveActions() {
  const TInstallerScriptGroup& actions = Installer->Resources().Script().Actions;
  for (size_t i = 0; i < ActionBoxes_.size(); ++i)
    Installer->Settings().WriteBool(u"Actions", actions.Items(static_cast<int>(i))->Name,
                                    ActionBoxes_[i]->Checked());
}

}  // namespace installer
