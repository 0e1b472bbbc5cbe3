/*
 * Answers a parent's colour messages from the palette of one scheme and, in the dark scheme,
 * paints check boxes, radio buttons and push buttons itself through their NM_CUSTOMDRAW. SetScheme
 * builds the two brushes that Answer hands out; they stay owned here and are replaced by the next
 * SetScheme. Answer returns nothing for messages it leaves to the caller. DrawButton chooses
 * between the system's drawing and DrawCheckOrRadio or DrawPushButton, which read the button's
 * style, check state, font and text straight from its window.
 */
#include "uxl/ui/control_colors.h"

#include "uxl/ui/scaling.h"
#include "uxl/ui/theme_api.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace uxl {

namespace {

using win::SelectedObject;

// A window's theme data for one drawing; empty when the window is not themed.
class TThemeData {
 public:
  // TThemeApi::Get may give none; then no theme is opened and the object tests false.
  TThemeData(HWND window, const wchar_t* classes) : Api_(TThemeApi::Get()) {
    if (Api_) Theme_ = Api_->Open(window, classes);
  }
  TThemeData(const TThemeData&) = delete;
  TThemeData& operator=(const TThemeData&) = delete;
  // Closed only when one was opened, which implies Api_ is set.
  ~TThemeData() {
    if (Theme_) Api_->Close(Theme_);
  }
  explicit operator bool() const noexcept { return Theme_ != nullptr; }
  // Only to be called while the object tests true.
  const TThemeApi& Api() const noexcept { return *Api_; }
  HANDLE get() const noexcept { return Theme_; }

 private:
  const TThemeApi* Api_;
  HANDLE Theme_ = nullptr;
};

// Parts and states of the "BUTTON" theme class (vssym32.h).
constexpr int kRadioPart = 2, kCheckPart = 3;
// A state is a base plus an offset: checked and under the pointer is 5 + 1 = 6.
constexpr int kUncheckedNormal = 1, kCheckedNormal = 5,
              kMixedNormal = 9;  // + 1 hot, + 2 pressed, + 3 disabled
constexpr int kDrawSize = 2;     // TS_DRAW

// Compared without regard to case, on at most 31 characters of the class name.
bool IsClass(HWND window, const wchar_t* name) {
  wchar_t className[32] = {};
  ::GetClassNameW(window, className, 32);
  return ::_wcsicmp(className, name) == 0;
}

// DrawText flags for the keyboard cues the window shows now.
UINT CueFlags(HWND control, bool& showFocus) {
  // The window's keyboard-cue state: whether underlined access keys and the focus rectangle are
  // hidden now.
  const LRESULT state = ::SendMessageW(control, WM_QUERYUISTATE, 0, 0);
  showFocus = !(state & UISF_HIDEFOCUS);
  return (state & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
}

std::u16string WindowText(HWND window) {
  // One more than the length for the terminator; the resize then keeps only the characters copied,
  // so the string ends without it and is empty for a window without text.
  std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, win::W(text), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

// The members are set first; SetScheme then also makes the two brushes.
TUXLControlColors::TUXLControlColors(TColorScheme scheme)
    : Scheme_(scheme), Palette_(TUXLPalette::For(scheme)) {
  SetScheme(scheme);
}

void TUXLControlColors::SetScheme(TColorScheme scheme) {
  Scheme_ = scheme;
  Palette_ = TUXLPalette::For(scheme);
  // Resetting deletes the brushes of the previous scheme.
  Background_.reset(::CreateSolidBrush(Palette_.Background));
  Field_.reset(::CreateSolidBrush(Palette_.Field));
}

std::optional<LRESULT> TUXLControlColors::Answer(UINT message, WPARAM wParam, LPARAM lParam) const {
  const auto dc = reinterpret_cast<HDC>(wParam);
  const auto control = reinterpret_cast<HWND>(lParam);
  // Sets the DC's colours, with greyed text for a disabled control, and returns the brush that
  // fills the control's background.
  const auto paint = [&](COLORREF back, HBRUSH brush) -> LRESULT {
    ::SetTextColor(dc, ::IsWindowEnabled(control) ? Palette_.Text : Palette_.DisabledText);
    ::SetBkColor(dc, back);
    return reinterpret_cast<LRESULT>(brush);
  };
  switch (message) {
    case WM_CTLCOLORSTATIC:
      // Read-only and disabled edits ask as labels do; they keep their field.
      if (IsClass(control, L"Edit")) return paint(Palette_.Field, Field_.get());
      return paint(Palette_.Background, Background_.get());
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
      return paint(Palette_.Background, Background_.get());
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return paint(Palette_.Field, Field_.get());
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      // Only custom draw from windows of the Button class is taken; other notifications go back to
      // the caller.
      if (header.code != NM_CUSTOMDRAW || !IsClass(header.hwndFrom, L"Button")) return std::nullopt;
      return DrawButton(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> TUXLControlColors::DrawButton(const NMCUSTOMDRAW& draw) const {
  // Light and high contrast: the system's own look is the right one.
  if (Scheme_ != TColorScheme::Dark) return std::nullopt;
  // Only the prepaint stage is drawn here; other stages keep the default.
  if (draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
  const LONG_PTR style = ::GetWindowLongPtrW(draw.hdr.hwndFrom, GWL_STYLE);
  // Buttons that show a bitmap or an icon keep the system's drawing.
  if (style & (BS_BITMAP | BS_ICON)) return std::nullopt;
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      DrawCheckOrRadio(draw, false);
      // CDRF_SKIPDEFAULT: the button is fully drawn here and the system draws nothing over it.
      return CDRF_SKIPDEFAULT;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      DrawCheckOrRadio(draw, true);
      return CDRF_SKIPDEFAULT;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      DrawPushButton(draw);
      return CDRF_SKIPDEFAULT;
    default:
      return std::nullopt;  // group boxes, split buttons, command links, owner-drawn
  }
}

void TUXLControlColors::DrawCheckOrRadio(const NMCUSTOMDRAW& draw, bool radio) const {
  const HWND button = draw.hdr.hwndFrom;
  const HDC dc = draw.hdc;
  const RECT& bounds = draw.rc;
  const LONG_PTR style = ::GetWindowLongPtrW(button, GWL_STYLE);
  const LRESULT check = ::SendMessageW(button, BM_GETCHECK, 0, 0);
  // Disabled if either the window or the drawing state says so.
  const bool enabled = ::IsWindowEnabled(button) && !(draw.uItemState & CDIS_DISABLED);
  const bool pressed =
      (draw.uItemState & CDIS_SELECTED) || (::SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  const bool hot = draw.uItemState & CDIS_HOT;
  // Sizes follow the button's own DPI.
  const TScaleFactor scale = TScaleFactor::ForDpi(WindowDpi(button));

  ::FillRect(dc, &bounds, Background_.get());
  // The whole rectangle was just filled with the background; the button's font is selected for the
  // caption and restored at the end.
  const SelectedObject font(dc, reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));

  // The glyph: the theme's where there is one, else the classic frame.
  const TThemeData theme(button, L"BUTTON");
  // 13 × 13 at 96 DPI, unless the theme reports a size of its own.
  SIZE glyph{scale.Apply(13), scale.Apply(13)};
  const int part = radio ? kRadioPart : kCheckPart;
  const int base = check == BST_CHECKED         ? kCheckedNormal
                   : check == BST_INDETERMINATE ? kMixedNormal
                                                : kUncheckedNormal;
  // Disabled wins over pressed, and pressed over hot.
  const int state = base + (!enabled ? 3 : pressed ? 2 : hot ? 1 : 0);
  if (theme) theme.Api().PartSize(theme.get(), dc, part, state, nullptr, kDrawSize, &glyph);
  // The glyph is centred vertically in the button.
  const int top = bounds.top + (bounds.bottom - bounds.top - glyph.cy) / 2;
  RECT box{bounds.left, top, bounds.left + glyph.cx, top + glyph.cy};
  if (theme) {
    theme.Api().Draw(theme.get(), dc, part, state, &box, nullptr);
  } else {
    // Without a theme an indeterminate check box uses the three-state frame; any set check adds
    // DFCS_CHECKED.
    UINT frame = radio ? DFCS_BUTTONRADIO : check == BST_INDETERMINATE ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
    if (check != BST_UNCHECKED) frame |= DFCS_CHECKED;
    if (!enabled) frame |= DFCS_INACTIVE;
    if (pressed) frame |= DFCS_PUSHED;
    ::DrawFrameControl(dc, &box, DFC_BUTTON, frame);
  }

  // The caption beside it, in the palette's colours.
  bool showFocus = true;
  UINT flags = CueFlags(button, showFocus);
  flags |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  // The caption starts 4 pixels (at 96 DPI) to the right of the glyph.
  RECT text{box.right + scale.Apply(4), bounds.top, bounds.right, bounds.bottom};
  std::u16string caption = WindowText(button);
  // DT_CALCRECT only measures into Measured; its right edge also bounds the focus rectangle below.
  RECT measured = text;
  ::DrawTextW(dc, win::W(caption), static_cast<int>(caption.size()), &measured, flags | DT_CALCRECT);
  if (style & BS_MULTILINE) {
    // Word-wrapped text is centred by its measured height.
    const int height = measured.bottom - measured.top;
    // Example: a 40 pixel high rectangle with 30 pixels of text moves its top down by 5.
    text.top += (text.bottom - text.top - height) / 2;
    text.bottom = text.top + height;
  }
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, enabled ? Palette_.Text : Palette_.DisabledText);
  ::DrawTextW(dc, win::W(caption), static_cast<int>(caption.size()), &text, flags);
  if ((draw.uItemState & CDIS_FOCUS) && showFocus && !caption.empty()) {
    // One pixel wider than the text on each side, cut at the caption's right edge.
    RECT focus{text.left - 1, text.top, std::min(measured.right, text.right) + 1, text.bottom};
    // Single-line text is centred by DT_VCENTER, so the focus rectangle is centred the same way by
    // the measured height.
    if (!(style & BS_MULTILINE)) {
      const int height = measured.bottom - measured.top;
      focus.top = text.top + (text.bottom - text.top - height) / 2;
      focus.bottom = focus.top + height;
    }
    ::SetTextColor(dc, Palette_.Text);
    ::DrawFocusRect(dc, &focus);
  }
}

void TUXLControlColors::DrawPushButton(const NMCUSTOMDRAW& draw) const {
  const HWND button = draw.hdr.hwndFrom;
  const HDC dc = draw.hdc;
  const bool enabled = ::IsWindowEnabled(button) && !(draw.uItemState & CDIS_DISABLED);
  const bool pressed =
      (draw.uItemState & CDIS_SELECTED) || (::SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  const bool hot = draw.uItemState & CDIS_HOT;
  // Default either by the dialog's current default or by the button's style.
  const bool isDefault = (draw.uItemState & CDIS_DEFAULT) ||
                         (::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  const TScaleFactor scale = TScaleFactor::ForDpi(WindowDpi(button));

  ::FillRect(dc, &draw.rc, Background_.get());
  // Lighter under the pointer, darker while pressed; the default button's
  // frame in the link colour, as the light theme marks it in its accent.
  const auto shade = [](COLORREF c, int d) {
    // Channels clamp at 0 and 255: 0x333333 under the pointer becomes 0x434343, and white stays
    // white.
    const auto channel = [d](int v) { return std::clamp(v + d, 0, 255); };
    return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
  };
  const COLORREF face = !enabled  ? Palette_.Background
                        : pressed ? shade(Palette_.Control, -16)
                        : hot     ? shade(Palette_.Control, 16)
                                  : Palette_.Control;
  const win::UniqueBrush faceBrush(::CreateSolidBrush(face));
  // The enabled default button gets a 2 pixel frame (at 96 DPI) in the link colour; others get at
  // least 1 pixel. PS_INSIDEFRAME keeps the pen inside the rectangle.
  const win::UniquePen border(::CreatePen(PS_INSIDEFRAME,
                                          isDefault && enabled ? scale.Apply(2) : std::max(1, scale.Apply(1)),
                                          isDefault && enabled ? Palette_.Link : Palette_.Border));
  {
    // Both are deselected at the end of this block, before the brush and pen they refer to are
    // deleted.
    const SelectedObject brush(dc, faceBrush.get());
    const SelectedObject pen(dc, border.get());
    // Corners rounded by 4 pixels at 96 DPI.
    const int round = scale.Apply(4);
    ::RoundRect(dc, draw.rc.left, draw.rc.top, draw.rc.right, draw.rc.bottom, round, round);
  }

  const SelectedObject font(dc, reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));
  bool showFocus = true;
  // Push button text is always one line, centred both ways.
  const UINT flags = CueFlags(button, showFocus) | DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  std::u16string caption = WindowText(button);
  RECT text = draw.rc;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, enabled ? Palette_.Text : Palette_.DisabledText);
  ::DrawTextW(dc, win::W(caption), static_cast<int>(caption.size()), &text, flags);
  // Unlike the check box, the focus rectangle is drawn even for an empty caption, 3 pixels (at 96
  // DPI) inside the edge.
  if ((draw.uItemState & CDIS_FOCUS) && showFocus) {
    RECT focus = draw.rc;
    ::InflateRect(&focus, -scale.Apply(3), -scale.Apply(3));
    ::DrawFocusRect(dc, &focus);
  }
}

}  // namespace uxl
