#pragma once
// A page that covers the form's header and strip: a side image on the left
// and a heading "L1" and body text "L2" beside it.

#include "installer/ui/page.h"

#include <memory>

namespace uxl {
class TUXLImage;
}

namespace installer {

class TInstallerPageFullScreen : public TInstallerPage {
 public:
  TInstallerPageFullScreen();
  ~TInstallerPageFullScreen() override;
  bool IsFullScreen() const noexcept override { return true; }

 protected:
  void CreateControls() override;
  void Paint(HDC dc, const RECT& client) override;

  uxl::TUXLLabel* BodyLabel = nullptr;     // "L2"
  uxl::TUXLLabel* HeadingLabel = nullptr;  // "L1"

 private:
  // Chosen once by the scheme at creation: the page keeps it after a switch.
  std::unique_ptr<uxl::TUXLImage> SideImage_;
};

// The side image's name for the scheme.
std::u16string_view SideImageName(bool dark) noexcept;

}  // namespace installer
