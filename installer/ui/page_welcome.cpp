/*
 * Adds a red note label to the full-screen page; its caption comes from text "E6" of section
 * "Common".
 */
#include "installer/ui/page_welcome.h"

#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "uxl/ui/label.h"

namespace installer {

void TInstallerPageWelcome::CreateControls() {
  TInstallerPageFullScreen::CreateControls();
  // The caption starts empty because Localize sets it, so the note follows the chosen language.
  Note_ = &CreateLabel({210, 180, 400, 40}, u"", true);
  Note_->SetFontColor(0x0000FF);
}

void TInstallerPageWelcome::Localize() {
  TInstallerPageFullScreen::Localize();
  Note_->SetCaption(Installer->Resources().GetText(u"Common", u"E6"));
}

}  // namespace installer
