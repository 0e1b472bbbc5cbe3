/*
 * Base of the full-screen pages: builds the heading and body labels beside a side image, which is
 * chosen once by the colour scheme and painted at the page's left edge.
 */
#include "installer/ui/page_full_screen.h"

#include "installer/core/installer.h"
#include "installer/core/resource_image.h"
#include "uxl/ui/color_scheme.h"
#include "uxl/ui/image.h"
#include "uxl/ui/label.h"

namespace installer {

TInstallerPageFullScreen::TInstallerPageFullScreen() = default;
TInstallerPageFullScreen::~TInstallerPageFullScreen() = default;

std::u16string_view SideImageName(bool dark) noexcept {
  return dark ? u"wizard_dark.png" : u"wizard_light.png";
}

void TInstallerPageFullScreen::CreateControls() {
  TInstallerPage::CreateControls();
  SideImage_ =
      LoadImage(Installer->Resources(), SideImageName(uxl::CurrentColorScheme() == uxl::TColorScheme::Dark));
  BodyLabel = &CreateLabel({210, 61, 400, 240}, u"L2", true);
  HeadingLabel = &CreateLabel({210, 22, 400, 50}, u"L1", true);
  HeadingLabel->SetFont(11);
}

void TInstallerPageFullScreen::Paint(HDC dc, const RECT& client) {
  TInstallerPage::Paint(dc, client);
  // Drawn at 188×435 in 96-DPI units, scaled to the page. Without an image that strip stays as the
  // base painted it.
  if (SideImage_) SideImage_->Draw(dc, Scale().Apply(RECT{0, 0, 188, 435}));
}

}  // namespace installer
