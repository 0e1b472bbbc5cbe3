#pragma once
// A wizard page: a child control of the installer form, made once, kept in
// the form's page list and shown while it is the current page. Its component
// name is its class name without "TInstaller" and names its section of the
// language file ("PageWelcome").

#include "installer/core/product_info.h"
#include "uxl/ui/control.h"

#include <functional>
#include <string>

namespace uxl {
class TUXLLabel;
class TUXLCheckBox;
class TUXLRadioBox;
}  // namespace uxl

namespace installer {

class TInstallerCustomPage : public uxl::TUXLCustomControl {
 public:
  TInstallerCustomPage();

  std::u16string Description;
  std::u16string Title;

  // The share of the page's work done (0..100), drawn in the form's strip.
  virtual int GetProgress() { return 0; }
  // Whether the user may leave the page backwards / forwards now.
  virtual bool CanGoBack() { return true; }
  virtual bool CanGoNext() { return true; }
  // An unavailable page stays in the list and is skipped both ways.
  virtual bool IsAvailable() { return true; }
  // Each time the page becomes current, after it got its bounds, before it shows.
  virtual void Prepare() {}
  // Right after the page became visible: where the focus goes first.
  virtual void Shown() {}
  // Covers the form's header and strip.
  virtual bool IsFullScreen() const noexcept { return false; }
  // After construction, once: the page builds its controls and loads its texts.
  virtual void Initialize() {}

  // Tells the installer's listeners (the form) that the page's input changed.
  void Changed();
};

class TInstallerPage : public TInstallerCustomPage {
 public:
  void Initialize() override;
  // Text(page name, Key) of the installer's resources.
  std::u16string Text(std::u16string_view key) const;

 protected:
  // Once, from Initialize: the page's controls.
  virtual void CreateControls() {}
  // Once, after CreateControls: title, description and every named control's
  // caption, the page's own controls depth first.
  virtual void Localize();

  // A control of the page at Bounds (96 DPI) with the component name Name.
  template <typename T>
  T& CreateControl(const RECT& bounds, std::u16string_view name) {
    T& control = Add<T>();
    control.SetBounds(bounds);
    control.SetName(name);
    return control;
  }
  uxl::TUXLLabel& CreateLabel(const RECT& bounds, std::u16string_view name, bool wordWrap);
  // A label in the heading font (11 pt), on one line.
  uxl::TUXLLabel& CreateHeadingLabel(const RECT& bounds, std::u16string_view name);
  uxl::TUXLCheckBox& CreateCheckBox(const RECT& bounds, std::u16string_view name,
                                    std::function<void()> onClick);
  uxl::TUXLRadioBox& CreateRadioButton(const RECT& bounds, std::u16string_view name,
                                       std::function<void()> onClick);
};

// Every captioned control with a name below Root, Root first and then depth
// first in creation order, gets Caption := Text(its name).
void LocalizeControls(uxl::TUXLControl& root, const std::function<std::u16string(std::u16string_view)>& text);

}  // namespace installer
