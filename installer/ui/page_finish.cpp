/*
 * Ends the run on one of three pages. The shared base adds a hidden memo for the run's errors. Its
 * Prepare picks a prefix that chooses the texts: "E" after errors, "U" for an update install, none
 * otherwise. The install finish page adds a home-page link and one box per script action, whose
 * states go to the "Actions" settings. The removal finish page lists what stayed behind. Each
 * subclass's Prepare calls the base first, because ShowsErrors reads the memo's visibility, which
 * the base's Prepare sets.
 */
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
  // Docked to fill the page right of the side image (left margin 210, as the labels) from 120
  // down. Hidden until Prepare finds errors.
  Errors_->SetAlign(uxl::TAlign::Client, {210, 120, 20, 4});
  Errors_->SetVisible(false);
}

// Only meaningful after this visit's base Prepare, which shows the memo exactly when the installer
// holds errors.
bool TInstallerPageCustomFinish::ShowsErrors() const noexcept {
  return Errors_->Visible();
}

void TInstallerPageCustomFinish::Prepare() {
  const uxl::TUXLStringList& errors = Installer->Errors();
  Errors_->SetVisible(errors.Count() > 0);
  // The page says what happened: installed, updated, or (after an error or
  // a cancel) not done; its window text is what a screen reader announces.
  std::u16string_view prefix;
  // Errors win over the update case, so a failed update gets the "E" texts.
  if (errors.Count() > 0)
    prefix = u"E";
  else if (Installer->Mode() == imInstall && Installer->HasOption(ioUpdate))
    prefix = u"U";
  if (!prefix.empty()) {
    const std::u16string description = Text(std::u16string(prefix) + u"Description");
    // An empty language text keeps the Description the page already had.
    if (!description.empty()) Description = description;
    SetCaption(Title + u": " + Description);
  }
  // Only reached without errors, since the prefix is "E" whenever errors exist.
  if (prefix == u"U") {
    HeadingLabel->SetCaption(Text(u"U1"));
    BodyLabel->SetCaption(Text(u"U2"));
  }
  // From here on the page shows the error texts and the errors themselves.
  if (errors.Count() == 0) return;
  HeadingLabel->SetFontColor(0x0000FF);
  HeadingLabel->SetCaption(Text(u"E1"));
  Errors_->SetFontColor(0x0000FF);
  Errors_->SetCaption(errors.Text());
  BodyLabel->SetCaption(Text(u"E2"));
}

void TInstallerPageFinish::CreateControls() {
  TInstallerPageCustomFinish::CreateControls();
  // Zero bounds because the bottom docking sizes it.
  HomePage_ = &CreateControl<uxl::TUXLLinkLabelControl>({0, 0, 0, 0}, u"L3");
  HomePage_->SetAlign(uxl::TAlign::Bottom, {210, 0, 20, 4});
  HomePage_->SetUrl(Installer->ProductInfo().GetHomePage());
  HomePage_->SetAlignment(uxl::TUXLAlignment::Center);
  const TInstallerScriptGroup& actions = Installer->Resources().Script().Actions;
  // One box per script action, 24 px apart from y 120 and named CB1, CB2, ... For three actions:
  // CB1 at 120, CB2 at 144, CB3 at 168. All start checked. They share the memo's area, so they
  // hide when it shows.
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
    // The caption is keyed by the action's TargetName, replacing whatever Localize gave the box
    // from its "CBn" name.
    ActionBoxes_[i]->SetCaption(Text(actions.Items(static_cast<int>(i))->TargetName()));
    ActionBoxes_[i]->SetVisible(!ShowsErrors());
  }
  // Writes at once, so the settings hold the boxes' states even if the user never clicks one.
  SaveActions();
}

void TInstallerPageUninstallFinish::Prepare() {
  TInstallerPageCustomFinish::Prepare();
  // After errors the base's error body stays as it is.
  if (ShowsErrors()) return;
  // The user's choices on the first page of the removal decide what stays.
  std::u16string body = Text(u"L2");
  // A missing setting counts as kept.
  if (!Installer->Settings().ReadBool(u"Common", u"RemoveBackups", false))
    body += u"\r\n\r\n" + Text(u"KeptBackups");
  if (!Installer->Settings().ReadBool(u"Common", u"RemoveContent", false))
    body += u"\r\n\r\n" + Text(u"KeptContent");
  BodyLabel->SetCaption(body);
}

void TInstallerPageFinish::SaveActions() {
  const TInstallerScriptGroup& actions = Installer->Resources().Script().Actions;
  // Box i pairs with action i by index: both follow the action group's order used in
  // CreateControls.
  for (size_t i = 0; i < ActionBoxes_.size(); ++i)
    Installer->Settings().WriteBool(u"Actions", actions.Items(static_cast<int>(i))->Name,
                                    ActionBoxes_[i]->Checked());
}

}  // namespace installer
