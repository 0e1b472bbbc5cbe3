#pragma once
// The wizard's main window: a painted header with the current page's title,
// a strip of steps, the current page, and a footer with Back, Next, Cancel
// (until the run has finished) and the version. It walks the product's pages, follows the run's
// notifications, asks before it closes, and when it goes has the ticked programs started.

#include "installer/core/notify.h"
#include "installer/core/spawn.h"
#include "installer/ui/form_layout.h"
#include "installer/ui/form_resource.h"
#include "installer/ui/page_list.h"
#include "uxl/ui/button.h"
#include "uxl/ui/form.h"
#include "uxl/ui/label.h"

#include <memory>

namespace uxl {
class TUXLImage;
}

namespace installer {

class TInstallerForm : public uxl::TUXLForm, public IInstallerNotify {
 public:
  // Builds the window, its pages and texts, and shows the first page (the
  // window itself stays hidden until Show). Spawn starts the finish actions'
  // programs when the form goes.
  explicit TInstallerForm(TSpawnProgram spawn);
  ~TInstallerForm() override;

  void Show();
  void Notify(uint32_t kind, intptr_t param) override;

  TInstallerPageList& Pages() noexcept { return Pages_; }
  TInstallerCustomPage* CurrentPage() const noexcept { return Current_; }
  void SetActivePage(TInstallerCustomPage* page);
  void UpdateButtons();
  // Closes the window when the close query lets it.
  void Close();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ScaleChanged() override;
  void ColorSchemeChanged() override;

 private:
  void CreatePages();
  void LoadTexts();
  void bBackClick();
  void bNextClick();
  bool FormCloseQuery();
  // Gives the focus to Next or Cancel when no visible, enabled control of
  // the form has it.
  void KeepFocusUsable();
  // Asks whether to stop the setup (or the uninstallation); true to stop.
  bool AskToStop();
  void PlaceControls();
  void MakeFonts();
  void Paint(HDC dc, const RECT& client);
  TInstallerFormRects Rects() const;

  TSpawnProgram Spawn_;
  TInstallerFormLayout Layout_;
  TInstallerPageList Pages_;
  TInstallerCustomPage* Current_ = nullptr;
  TProgressStrip Strip_;
  std::unique_ptr<uxl::TUXLImage> Header_;
  std::unique_ptr<uxl::TUXLImage> HeaderDark_;
  uxl::TUXLLabel lbVerInfo;
  uxl::TUXLButton bBack;
  uxl::TUXLButton bNext;
  uxl::TUXLButton bCancel;
  uxl::win::UniqueFont TitleFont_;
  uxl::win::UniqueFont DescriptionFont_;
  uxl::win::UniqueBrush FooterBrush_;
  bool Listening_ = false;
};

}  // namespace installer
