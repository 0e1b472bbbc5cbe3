/*
 * Base behaviour of the wizard pages. A page starts hidden in the current palette, builds its
 * controls and then localizes them from the resource section named after the page. Title and
 * Description feed the painted header and the page's own caption, and Changed asks the form to
 * refresh its buttons.
 */
#include "installer/ui/page.h"

#include "installer/core/installer.h"
#include "installer/core/notify.h"
#include "installer/core/resources.h"
#include "installer/ui/palette.h"
#include "uxl/ui/button.h"
#include "uxl/ui/label.h"

namespace installer {

TInstallerCustomPage::TInstallerCustomPage() {
  SetVisible(false);
  SetColors(Palette().Text, Palette().PageBackground1);
}

void TInstallerCustomPage::Changed() {
  // Sent to the installer's window on this same thread: the form has updated
  // its buttons when this returns.
  Installer->SendNotify(NotifyStateChanged, 0);
}

void TInstallerPage::Initialize() {
  // The controls must exist before Localize, which walks them to set their captions.
  CreateControls();
  Localize();
}

std::u16string TInstallerPage::Text(std::u16string_view key) const {
  // The page's Name selects the section of the texts, and the key selects the entry within it.
  return Installer->Resources().GetText(Name(), key);
}

void LocalizeControls(uxl::TUXLControl& root,
                      const std::function<std::u16string(std::u16string_view)>& text) {
  // Only named controls that have a caption get a text, keyed by their own name; containers are
  // walked recursively so that nested controls are reached too.
  if (root.HasCaption() && !root.Name().empty()) root.SetCaption(text(root.Name()));
  if (auto* host = dynamic_cast<uxl::TUXLCustomControl*>(&root))
    for (uxl::TUXLControl* control : host->Controls()) LocalizeControls(*control, text);
}

void TInstallerPage::Localize() {
  Title = Text(u"Title");
  Description = Text(u"Description");
  // The page's window text is what a screen reader says when the focus
  // enters it: the header's title and description, which are only painted.
  SetCaption(Description.empty() ? Title : Title + u": " + Description);
  LocalizeControls(*this, [this](std::u16string_view key) { return Text(key); });
}

uxl::TUXLLabel& TInstallerPage::CreateLabel(const RECT& bounds, std::u16string_view name, bool wordWrap) {
  auto& label = CreateControl<uxl::TUXLLabel>(bounds, name);
  label.SetWordWrap(wordWrap);
  return label;
}

uxl::TUXLLabel& TInstallerPage::CreateHeadingLabel(const RECT& bounds, std::u16string_view name) {
  auto& label = CreateLabel(bounds, name, false);
  label.SetFont(11);
  return label;
}

uxl::TUXLCheckBox& TInstallerPage::CreateCheckBox(const RECT& bounds, std::u16string_view name,
                                                  std::function<void()> onClick) {
  auto& box = CreateControl<uxl::TUXLCheckBox>(bounds, name);
  box.OnClick = std::move(onClick);
  return box;
}

uxl::TUXLRadioBox& TInstallerPage::CreateRadioButton(const RECT& bounds, std::u16string_view name,
                                                     std::function<void()> onClick) {
  auto& box = CreateControl<uxl::TUXLRadioBox>(bounds, name);
  box.OnClick = std::move(onClick);
  return box;
}

}  // namespace installer
