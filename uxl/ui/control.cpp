/*
 * Implements the child controls declared beside it and the host that owns them. A TUXLControl
 * keeps its settings in fields; once CreateHandle has made its window, most setters pass their
 * change on to that window at once, and before that they only store it. TUXLCustomControl owns its
 * children and creates their windows after its own. In Realign it lays them out with AlignRect on
 * every resize or rescale. It answers their WM_COMMAND, WM_NOTIFY and colour messages through
 * HandleControlMessage before its scheme colours get a turn, and its window reaches the object
 * through GWLP_USERDATA, set at WM_NCCREATE and cleared at WM_NCDESTROY or in the destructor.
 */
#include "uxl/ui/control.h"

#include "uxl/ui/window.h"
#include "uxl/utils/exception.h"

namespace uxl {

using win::W;

// Example: Remaining {0,0,400,300}, margins 8 on every side, Height 23, Bottom gives
// {8,269,392,292} and Remaining.bottom becomes 261; a Client control after it then gets
// {8,8,392,253} and Remaining is left empty (top = bottom = 261). The result holds right and
// bottom, not width and height.
RECT AlignRect(RECT& remaining, TAlign align, const TMargins& margins, int height) noexcept {
  RECT r{};
  switch (align) {
    // None gives an all-zero rectangle and leaves Remaining as it was.
    case TAlign::None:
      return r;
    case TAlign::Bottom:
      r = {remaining.left + margins.Left, remaining.bottom - margins.Bottom - height,
           remaining.right - margins.Right, remaining.bottom - margins.Bottom};
      remaining.bottom = r.top - margins.Top;
      break;
    case TAlign::Client:
      r = {remaining.left + margins.Left, remaining.top + margins.Top, remaining.right - margins.Right,
           remaining.bottom - margins.Bottom};
      // Client takes all that is left, so any docked control after it gets no height.
      remaining.top = remaining.bottom;
      break;
  }
  // Margins wider than the room left would give a negative width or height; the clamps make it
  // zero instead and keep Remaining from turning inside out.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  if (remaining.bottom < remaining.top) remaining.bottom = remaining.top;
  return r;
}

void TUXLControl::SetCaption(std::u16string_view caption) {
  Caption_ = caption;
  // Without a window the caption waits in Caption_; MakeWindow passes it to CreateWindowExW.
  if (!Handle()) return;
  ::SetWindowTextW(Handle(), W(Caption_));
  // The old text of a transparent control is only gone once its parent has
  // painted the background under it again.
  if (Transparent()) {
    RECT r;
    ::GetWindowRect(Handle(), &r);
    // The window rectangle is in screen coordinates; mapping its two corners into the parent's
    // client area gives the region to repaint there, children included.
    const HWND parent = ::GetParent(Handle());
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    ::RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

void TUXLControl::SetBounds(const RECT& bounds) {
  Bounds_ = bounds;
  // Bounds_ stays at 96 DPI and only the window gets the scaled rectangle, so each rescale starts
  // again from the stored values.
  if (Handle()) Place(Scale_.Apply(Bounds_), Scale_);
}

// Only stored: the parent's next Realign places the control by it.
void TUXLControl::SetAlign(TAlign align, const TMargins& margins) {
  Align_ = align;
  Margins_ = margins;
}

void TUXLControl::SetVisible(bool visible) {
  Visible_ = visible;
  // SW_SHOWNA shows the window without activating it.
  if (Handle()) ::ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

void TUXLControl::SetEnabled(bool enabled) {
  Enabled_ = enabled;
  if (Handle()) ::EnableWindow(Handle(), enabled);
}

void TUXLControl::SetFont(int points, bool bold) {
  FontPoints_ = points;
  Bold_ = bold;
  if (Handle()) MakeFont();
}

void TUXLControl::SetFontColor(COLORREF color) {
  FontColor_ = color;
  if (Handle()) ::InvalidateRect(Handle(), nullptr, TRUE);
}

// Builds the font for Scale_: Apply(96) gives the DPI the current scale stands for.
void TUXLControl::MakeFont() {
  const int dpi = Scale_.Apply(96);
  win::UniqueFont font(::CreateFontW(FontHeight(FontPoints_, dpi), 0, 0, 0, Bold_ ? FW_BOLD : FW_NORMAL,
                                     FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
  ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  // Font_ is replaced only after WM_SETFONT, so the old font is deleted once the window no longer
  // uses it.
  Font_ = std::move(font);
}

void TUXLControl::CreateHandle(HWND parent, TScaleFactor scale, int id) {
  Scale_ = scale;
  // Scale_ is set first so that MakeFont below builds the font for this scale.
  const HWND window = MakeWindow(parent, scale.Apply(Bounds_), id);
  if (!window) RaiseLastOSError();
  // A custom control took its handle already while it was being created.
  if (Handle() != window) Handle_.reset(window);
  // Font and HandleCreated come after the handle is stored, so an override of HandleCreated can
  // use Handle().
  MakeFont();
  HandleCreated();
}

// Pixels carries width and height in right and bottom. The object goes as the creation parameter,
// which StaticWindowProc picks up at WM_NCCREATE.
HWND TUXLControl::MakeWindow(HWND parent, const RECT& pixels, int id) {
  const TWindowKind kind = WindowKind();
  const DWORD style = WS_CHILD | kind.Style | (Visible_ ? WS_VISIBLE : 0) | (Enabled_ ? 0 : WS_DISABLED);
  return ::CreateWindowExW(kind.ExStyle, kind.ClassName, W(Caption_), style, pixels.left, pixels.top,
                           pixels.right, pixels.bottom, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, this);
}

// Pixels is left, top, width, height, as SetWindowPos takes them.
void TUXLControl::Place(const RECT& pixels, TScaleFactor scale) {
  // Scales are compared as fractions by cross-multiplying, so 3/2 and 6/4 count as equal and the
  // font is not remade.
  if (scale.Numerator * Scale_.Denominator != Scale_.Numerator * scale.Denominator) {
    Scale_ = scale;
    MakeFont();
  }
  ::SetWindowPos(Handle(), nullptr, pixels.left, pixels.top, pixels.right, pixels.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TUXLControl::SetFocus() noexcept {
  if (Handle()) ::SetFocus(Handle());
}

// Bounds_.bottom holds the height at 96 DPI, so the docked height is that height scaled.
int TUXLControl::AlignHeight(TScaleFactor scale) const {
  return scale.Apply(static_cast<int>(Bounds_.bottom));
}

// A null window (a command from a menu or accelerator) is never a control's.
bool TUXLControl::CommandFrom(HWND window, WORD code) {
  if (!window || window != Handle()) return false;
  Command(code);
  return true;
}

// The base control handles no notifications; false lets the parent fall back to its default.
bool TUXLControl::Notify(NMHDR& header, LRESULT& result) {
  static_cast<void>(header);
  static_cast<void>(result);
  return false;
}

bool HandleControlMessage(const std::vector<TUXLControl*>& controls, const TControlColors& colors,
                          UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The first control whose window is Window; none for a null window.
  const auto find = [&](HWND window) -> TUXLControl* {
    if (!window) return nullptr;
    for (TUXLControl* control : controls)
      if (control->Handle() == window) return control;
    return nullptr;
  };
  switch (message) {
    case WM_COMMAND:
      // Every control is asked, not only the one whose handle matches, because a control may claim
      // commands of windows it made beside its own.
      for (TUXLControl* control : controls) {
        if (control->CommandFrom(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) {
          result = 0;
          return true;
        }
      }
      return false;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // A null header is not followed.
      TUXLControl* control = header ? find(header->hwndFrom) : nullptr;
      return control && control->Notify(*header, result);
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: {
      TUXLControl* control = find(reinterpret_cast<HWND>(lParam));
      if (!control) return false;
      // The control's own colour wins; otherwise secondary text or the parent's text.
      const HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(
          dc, control->FontColor().value_or(control->Secondary() ? colors.SecondaryText : colors.Text));
      ::SetBkColor(dc, colors.Background);
      // A transparent control gets no brush and no background fill, so the background the parent
      // painted shows under its text.
      if (control->Transparent()) {
        ::SetBkMode(dc, TRANSPARENT);
        result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
      } else {
        result = reinterpret_cast<LRESULT>(colors.BackgroundBrush);
      }
      return true;
    }
    default:
      return false;
  }
}

// Example: black text on white gives per channel 255 + (0 − 255) × 2 / 3 = 85, so 0x555555, the
// default SecondaryText; white text on 0x202020 gives 32 + 223 × 2 / 3 = 180 per channel.
COLORREF SecondaryTextColor(COLORREF text, COLORREF background) noexcept {
  // Two thirds of the way from the background to the text: softer than the
  // text, still well over 4.5:1 against a white or a near-black background.
  const auto mix = [&](int shift) {
    const int t = static_cast<int>((text >> shift) & 0xFF);
    const int b = static_cast<int>((background >> shift) & 0xFF);
    return static_cast<COLORREF>((b + (t - b) * 2 / 3) & 0xFF) << shift;
  };
  // Each channel is masked to its own byte, so one channel never carries into the next.
  return mix(0) | mix(8) | mix(16);
}

TUXLCustomControl::TUXLCustomControl() {
  // Black on white until the owner sets other colours; this also makes Brush_, so Colors_ has a
  // brush from the start.
  SetColors(0x000000, 0xFFFFFF);
}

TUXLCustomControl::~TUXLCustomControl() {
  // The children go first, while this window still exists as their parent.
  Controls_.clear();
  // The window goes without this object's procedure: what derived from it is gone.
  if (const HWND window = ReleaseHandle()) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    ::DestroyWindow(window);
  }
}

// Raw pointers for callers; each stays valid until Remove or the host's destruction.
std::vector<TUXLControl*> TUXLCustomControl::Controls() const {
  std::vector<TUXLControl*> result;
  result.reserve(Controls_.size());
  for (const auto& control : Controls_) result.push_back(control.get());
  return result;
}

// A control this host does not own matches nothing and is left alone; the layout is redone either
// way.
void TUXLCustomControl::Remove(const TUXLControl& control) {
  // Erasing the object destroys its window.
  std::erase_if(Controls_, [&](const auto& owned) { return owned.get() == &control; });
  Realign();
}

void TUXLCustomControl::SetColors(COLORREF text, COLORREF background) {
  // The brush is replaced before Colors_ refers to it; Brush_ owns it for as long as Colors_ hands
  // it out.
  Brush_.reset(::CreateSolidBrush(background));
  Colors_ = {text, background, Brush_.get(), SecondaryTextColor(text, background)};
  // The scheme is read again here, so a scheme switch that calls SetColors also updates the
  // drawing of buttons.
  SchemeColors_.SetScheme(CurrentColorScheme());
  for (const auto& control : Controls_) control->ColorsChanged();
  if (Handle()) ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

TUXLControl::TWindowKind TUXLCustomControl::WindowKind() const {
  // Registered once, on the first call, through the static's one-time initialisation.
  static const ATOM atom =
      RegisterWindowClass({u"TUXLCustomControl", CS_DBLCLKS, IDC_ARROW, 0}, &StaticWindowProc);
  static_cast<void>(atom);
  // Not clipping its children: labels are drawn over the background it paints.
  return {L"TUXLCustomControl", WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
}

void TUXLCustomControl::CreateHandle(HWND parent, TScaleFactor scale, int id) {
  TUXLControl::CreateHandle(parent, scale, id);
  // Children added before the host had a window get theirs now, in creation order, which is also
  // the tab order.
  for (const auto& control : Controls_) control->CreateHandle(Handle(), scale);
  Realign();
}

void TUXLCustomControl::Place(const RECT& pixels, TScaleFactor scale) {
  // Decided before the base Place, which updates Scale().
  const bool rescaled = scale.Numerator * Scale().Denominator != Scale().Numerator * scale.Denominator;
  TUXLControl::Place(pixels, scale);
  // Undocked children move to their 96 DPI bounds at the new scale; docked ones are left to
  // Realign.
  if (rescaled)
    for (const auto& control : Controls_)
      if (control->Align() == TAlign::None) control->Place(scale.Apply(control->Bounds()), scale);
  Realign();
}

void TUXLCustomControl::Realign() {
  if (!Handle()) return;
  // The padding is taken off the client area before any docked child gets room.
  RECT remaining;
  ::GetClientRect(Handle(), &remaining);
  const TScaleFactor scale = Scale();
  remaining.left += scale.Apply(AlignPadding_.Left);
  remaining.top += scale.Apply(AlignPadding_.Top);
  remaining.right -= scale.Apply(AlignPadding_.Right);
  remaining.bottom -= scale.Apply(AlignPadding_.Bottom);
  // Docked controls in creation order: the bottom ones first take their rows.
  for (TAlign pass : {TAlign::Bottom, TAlign::Client}) {
    // Controls without a window are skipped; CreateHandle calls Realign once they have one. Each
    // bottom control stacks above the one placed before it.
    for (const auto& control : Controls_) {
      if (control->Align() != pass || !control->Handle()) continue;
      const TMargins& m = control->Margins();
      // Margins are stored at 96 DPI, so each control's are scaled here.
      const TMargins scaled{scale.Apply(m.Left), scale.Apply(m.Top), scale.Apply(m.Right),
                            scale.Apply(m.Bottom)};
      const RECT r = AlignRect(remaining, pass, scaled, control->AlignHeight(scale));
      // AlignRect gives right and bottom; Place wants width and height.
      control->Place({r.left, r.top, r.right - r.left, r.bottom - r.top}, scale);
    }
  }
}

// Children first: their windows went with this one.
void TUXLCustomControl::WindowDestroyed() noexcept {
  for (const auto& control : Controls_) control->WindowDestroyed();
  TUXLControl::WindowDestroyed();
}

void TUXLCustomControl::Paint(HDC dc, const RECT& client) {
  ::FillRect(dc, &client, Colors_.BackgroundBrush);
}

// The owned controls' messages come first, so their own colours take precedence over the scheme's
// answers.
LRESULT TUXLCustomControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleControlMessage(Controls(), Colors_, message, wParam, lParam, result)) return result;
  // Themed buttons ignore the colour answers: in the dark scheme they are drawn.
  if (const auto answer = SchemeColors_.Answer(message, wParam, lParam)) return *answer;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      const win::PaintScope paint(Handle());
      RECT client;
      ::GetClientRect(Handle(), &client);
      // Drawn off screen and copied in one go: no flicker of the background.
      const win::UniqueMemoryDC memory(::CreateCompatibleDC(paint.dc()));
      // client.right and client.bottom are the width and height, as the client rectangle starts at
      // 0,0.
      const win::UniqueBitmap bitmap(::CreateCompatibleBitmap(paint.dc(), client.right, client.bottom));
      {
        // The bitmap is deselected at the end of this block, before the bitmap and the memory DC
        // are destroyed.
        const win::SelectedObject selected(memory.get(), bitmap.get());
        Paint(memory.get(), client);
        ::BitBlt(paint.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
      }
      return 0;
    }
    case WM_SIZE:
      // Docked children follow every resize; DefWindowProc still runs afterwards.
      Realign();
      break;
    case WM_DESTROY:
      // The children's windows go with this one.
      for (const auto& control : Controls_) control->WindowDestroyed();
      break;
    default:
      break;
  }
  return ::DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT CALLBACK TUXLCustomControl::StaticWindowProc(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) noexcept {
  // Zero until WM_NCCREATE stores the object, so earlier messages go to DefWindowProc.
  auto* self = reinterpret_cast<TUXLCustomControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    // CreateHandle passes the control (as TUXLControl*) in the creation data.
    auto* control = static_cast<TUXLControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self = static_cast<TUXLCustomControl*>(control);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // The object holds the window from here on, so CreateHandle finds its handle already set.
    self->AdoptHandle(window);
  }
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  // After this message the window is gone: clearing the slot and releasing the handle stops later
  // messages from reaching the object and keeps it from destroying the window a second time.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->ReleaseHandle();
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  // The procedure is noexcept and called by the system; any exception stops here and the message
  // gets default handling.
  try {
    return self->WindowProc(message, wParam, lParam);
  } catch (...) {
    HandleCurrentException();
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace uxl
