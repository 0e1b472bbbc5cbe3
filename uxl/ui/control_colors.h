#pragma once
// The palette's colours on the standard controls of one parent window:
// labels, check boxes, radio buttons, push buttons, edits and lists.
//
// Standard controls ask their parent for colours (WM_CTLCOLOR*) and, under
// Common Controls 6, offer it their painting (NM_CUSTOMDRAW). The colour
// messages suffice for labels and edits; themed check boxes, radio buttons
// and push buttons ignore them on Windows and draw the light theme's text
// and face, so in the dark scheme the parent draws those itself: the theme's
// glyph, then the caption in the palette's text colour.
//
// A parent of controls (a form, a wizard page) keeps one object, gives it
// the scheme whenever the scheme changes, and lets it answer first:
//
//   LRESULT TMyPage::WindowProc(UINT m, WPARAM w, LPARAM l) {
//     if (const auto answer = Colors_.Answer(m, w, l)) return *answer;
//     ...
//   }
//   // when the scheme changed: Colors_.SetScheme(CurrentColorScheme()), then repaint
//
// A page inside a TUXLForm may answer with the form's object instead:
// Form.ControlColors().Answer(m, w, l).

#include "uxl/sys/win32/handles.h"

#include <commctrl.h>
#include "uxl/ui/color_scheme.h"

#include <optional>

namespace uxl {

class TUXLControlColors {
 public:
  explicit TUXLControlColors(TColorScheme scheme = TColorScheme::Light);

  void SetScheme(TColorScheme scheme);
  TColorScheme Scheme() const noexcept { return Scheme_; }
  const TUXLPalette& Palette() const noexcept { return Palette_; }
  // The parent's own background, for its WM_ERASEBKGND.
  HBRUSH BackgroundBrush() const noexcept { return Background_.get(); }

  // The answer to a control's colour message or custom-draw notification
  // sent to the parent; nothing for every other message (the parent goes on
  // with it).
  std::optional<LRESULT> Answer(UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  // The custom-draw answer for a button; nothing when the system draws it.
  std::optional<LRESULT> DrawButton(const NMCUSTOMDRAW& draw) const;
  void DrawCheckOrRadio(const NMCUSTOMDRAW& draw, bool radio) const;
  void DrawPushButton(const NMCUSTOMDRAW& draw) const;

  TColorScheme Scheme_;
  TUXLPalette Palette_;
  win::UniqueBrush Background_;
  win::UniqueBrush Field_;
};

}  // namespace uxl
