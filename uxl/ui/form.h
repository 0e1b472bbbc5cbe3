#pragma once
// A top-level window of the toolkit holding real controls: dialog keyboard
// navigation, the colour scheme of the system (followed live), the window's
// own scale factor (followed on WM_DPICHANGED), and, as dialogs do, the
// focused control kept while another window is active and given back when
// the form is active again (after a message box, a folder browser, a switch
// to another program, a minimize).

#include "uxl/ui/color_scheme.h"
#include "uxl/ui/control_colors.h"
#include "uxl/ui/scaling.h"
#include "uxl/ui/window.h"

namespace uxl {

class TUXLForm : public TUXLWindow {
 public:
  // Creates the window with a client area of ClientSize (pixels at 96 DPI).
  void CreateForm(std::u16string_view className, std::u16string_view caption, SIZE clientSize);

  TColorScheme ColorScheme() const noexcept { return Colors_.Scheme(); }
  const TUXLPalette& Palette() const noexcept { return Colors_.Palette(); }
  // The palette on the form's controls; pages that hold controls answer with it too.
  const TUXLControlColors& ControlColors() const noexcept { return Colors_; }
  TScaleFactor ScaleFactor() const noexcept { return TScaleFactor::ForDpi(Dpi_); }
  int Dpi() const noexcept { return Dpi_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // After the DPI changed: lay the controls out and make fonts for the new DPI.
  virtual void ScaleChanged() {}
  // After the scheme changed; the form repaints itself and its controls.
  virtual void ColorSchemeChanged() {}

 private:
  void RememberFocus() noexcept;
  // False when no control of the form can take the focus.
  bool RestoreFocus() noexcept;

  TUXLControlColors Colors_;
  int Dpi_ = 96;
  HWND Focused_ = nullptr;  // the control that had the focus when the form was last left
};

}  // namespace uxl
