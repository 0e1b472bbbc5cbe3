#pragma once
// The offer of the add-on pack (interactive Russian runs only): its picture,
// three choices and two lines about its maker, from "addons.ini". The
// choices are written on every visit, so the add-ons action always finds them.

#include "installer/ui/page.h"

#include <memory>

namespace uxl {
class TUXLFormattedLabelControl;
class TUXLImage;
class TUXLStringList;
}  // namespace uxl

namespace installer {

class TInstallerPageAddons : public TInstallerPage {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageAddons";

  // Reads "addons.ini" and its picture; either missing stops the wizard.
  TInstallerPageAddons();
  ~TInstallerPageAddons() override;

  void Prepare() override;

 protected:
  void CreateControls() override;
  void Localize() override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  void Save();

  std::unique_ptr<uxl::TUXLStringList> Data_;
  std::unique_ptr<uxl::TUXLImage> Image_;
  uxl::TUXLFormattedLabelControl* Maker_ = nullptr;
  uxl::TUXLFormattedLabelControl* MoreInfo_ = nullptr;
  uxl::TUXLCheckBox* Extensions_ = nullptr;  // "CB2"
  uxl::TUXLCheckBox* Shortcuts_ = nullptr;   // "CB3"
  uxl::TUXLCheckBox* Viewer_ = nullptr;      // "CB1"
};

}  // namespace installer
