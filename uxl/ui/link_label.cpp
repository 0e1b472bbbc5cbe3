/*
 * Draws and runs the link label. The caption is measured and painted in an underlined copy of the
 * control's font, inside a text rectangle that also decides hit tests, the hand cursor and the
 * accessible location. Mouse clicks, Enter and Space on the focused label, and a screen reader's
 * default action all end in Execute, which offers the click to OnClick before opening the address.
 * Underlined_ is rebuilt in Changed, so measuring and painting use the font the last Changed saw.
 */
#include "uxl/ui/link_label.h"

#include "uxl/ui/open_link.h"
#include "uxl/ui/scaling.h"

#include <algorithm>
#include <utility>

namespace uxl {

namespace {

// Runs the link a screen reader asked for once its call has returned: a
// handler may show a window, which must not happen inside another
// process's COM call.
constexpr UINT kExecuteMessage = WM_USER + 0x201;

// Draws one line from the top left of the given rectangle; DT_NOPREFIX draws an ampersand as
// itself instead of underlining the next letter.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_NOPREFIX | DT_TOP | DT_LEFT;

}  // namespace

// Describes the label to screen readers. Its name, value and location are read from the label at
// each call, so they follow changes to the caption, the address and the layout.
class TLinkLabelAccessible final : public TUXLAccessible {
 public:
  explicit TLinkLabelAccessible(TUXLLinkLabel* label) : TUXLAccessible(label->Handle()), Label_(label) {}

 protected:
  long Role(long) override { return ROLE_SYSTEM_LINK; }
  std::u16string Name(long) override { return Label_->Caption(); }
  // The same target Execute opens: the address, or the caption when no address is set.
  std::u16string Value(long) override { return Label_->Url_.empty() ? Label_->Caption() : Label_->Url_; }
  long State(long) override { return STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED; }
  std::u16string DefaultAction(long) override { return u"Jump"; }
  // Reports success at once; the link runs later, when the posted message reaches WindowProc.
  bool DoDefaultAction(long) override {
    ::PostMessageW(Window(), kExecuteMessage, 0, 0);
    return true;
  }
  RECT Location(long) override { return Label_->TextRect(); }

 private:
  TUXLLinkLabel* Label_;
};

TUXLLinkLabel::~TUXLLinkLabel() {
  DestroyHandle();
}

void TUXLLinkLabel::Create(HWND parent, const RECT& bounds, UINT_PTR id) {
  CreateControl(u"TUXLLinkLabel", parent, bounds, id, WS_TABSTOP);
}

void TUXLLinkLabel::SetUrl(std::u16string_view url) {
  Url_ = url;
}

void TUXLLinkLabel::SetAlignment(TUXLAlignment alignment) {
  Alignment_ = alignment;
  Invalidate();
}

// Re-derives the underlined font only when the control's font handle differs from the one it was
// made from, so a change to the caption alone reuses it; every change repaints.
void TUXLLinkLabel::Changed() {
  if (Font() != UnderlinedFrom_) {
    LOGFONTW font{};
    ::GetObjectW(Font(), sizeof font, &font);
    font.lfUnderline = TRUE;
    Underlined_.reset(::CreateFontIndirectW(&font));
    UnderlinedFrom_ = Font();
  }
  Invalidate();
}

// Measures with the underlined font, the one Paint draws with, so the size matches what is drawn.
SIZE TUXLLinkLabel::IdealSize() const {
  const win::WindowDC dc(Handle());
  const win::SelectedObject font(dc.get(), Underlined_.get());
  const std::u16string caption = Caption();
  RECT text{};
  ::DrawTextW(dc.get(), win::W(caption), static_cast<int>(caption.size()), &text, kTextFormat | DT_CALCRECT);
  // Room for the focus rectangle on every side.
  const int margin = TScaleFactor::ForDpi(WindowDpi(Handle())).Apply(2);
  // A caption measuring 80 by 16 with a margin of 2 gives an ideal size of 84 by 20.
  return {text.right + 2 * margin, text.bottom + 2 * margin};
}

// The width is the caption's but no wider than the client area inside the margins, so Paint's
// ellipsis cuts a long caption. For a client 200 wide, a caption 80 wide and a margin of 2, Left
// starts at 2, Center at 60 and Right at 118.
RECT TUXLLinkLabel::TextRect() const {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const int margin = TScaleFactor::ForDpi(WindowDpi(Handle())).Apply(2);
  const SIZE ideal = IdealSize();
  const int width = std::min<int>(ideal.cx - 2 * margin, client.right - 2 * margin);
  const int height = ideal.cy - 2 * margin;
  const int left = Alignment_ == TUXLAlignment::Left     ? margin
                   : Alignment_ == TUXLAlignment::Center ? (client.right - width) / 2
                                                         : client.right - margin - width;
  // Centred vertically; when the client is shorter than the text, the top stays at 0 and the text
  // runs past the bottom.
  const int top = std::max(0, static_cast<int>(client.bottom - height) / 2);
  return {left, top, left + width, top + height};
}

void TUXLLinkLabel::Paint(HDC dc, const RECT&) {
  // Uses the same font, format and rectangle as TextRect and IdealSize, so the drawn text, the
  // hit-test area and the focus rectangle coincide; a disabled window takes the palette's disabled
  // colour.
  const win::SelectedObject font(dc, Underlined_.get());
  ::SetTextColor(dc, ::IsWindowEnabled(Handle()) ? Palette().Link : Palette().DisabledText);
  const std::u16string caption = Caption();
  RECT text = TextRect();
  ::DrawTextW(dc, win::W(caption), static_cast<int>(caption.size()), &text, kTextFormat | DT_END_ELLIPSIS);
  // The focus rectangle is drawn only while this window has the focus and the UI state does not
  // hide focus cues; WM_UPDATEUISTATE repaints when that state changes.
  const LRESULT cues = ::SendMessageW(Handle(), WM_QUERYUISTATE, 0, 0);
  if (::GetFocus() == Handle() && !(cues & UISF_HIDEFOCUS)) {
    ::InflateRect(&text, 1, 1);
    ::SetTextColor(dc, Palette().Text);
    ::DrawFocusRect(dc, &text);
  }
}

TUXLAccessible* TUXLLinkLabel::MakeAccessible() {
  return new TLinkLabelAccessible(this);
}

void TUXLLinkLabel::Execute() {
  const std::u16string target = Url_.empty() ? Caption() : Url_;  // the handler may change them
  bool handled = false;
  // A handler that sets handled takes over; otherwise the target read before the call is opened.
  if (OnClick) OnClick(*this, handled);
  if (!handled) OpenLink(target);
}

LRESULT TUXLLinkLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Mouse coordinates are signed 16-bit values; the casts to short keep positions left of or above
  // the client area negative.
  const auto overText = [this](LPARAM point) {
    const POINT p{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    const RECT text = TextRect();
    return ::PtInRect(&text, p) != FALSE;
  };
  switch (message) {
    // Shows the hand only over the text rectangle inside the client area; elsewhere the default
    // cursor handling runs.
    case WM_SETCURSOR: {
      POINT p{};
      ::GetCursorPos(&p);
      ::ScreenToClient(Handle(), &p);
      const RECT text = TextRect();
      if (LOWORD(lParam) == HTCLIENT && ::PtInRect(&text, p)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      // A press counts only on the text; it also takes the focus, so Enter and Space work
      // afterwards.
      Pressed_ = overText(lParam);
      if (Pressed_) ::SetFocus(Handle());
      return 0;
    case WM_LBUTTONUP:
      // std::exchange clears the press on every release; the link runs only when both press and
      // release were on the text, so dragging off cancels it.
      if (std::exchange(Pressed_, false) && overText(lParam)) Execute();
      return 0;
    case WM_GETDLGCODE: {
      // Enter opens the focused link instead of pressing the default button.
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE))
        return DLGC_WANTMESSAGE;
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        Execute();
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r' || wParam == L' ') return 0;  // taken as keys: no beep
      break;
    // Repaints to show or hide the focus rectangle.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
      Invalidate();
      break;
    // Posted by the accessible object's default action.
    case kExecuteMessage:
      Execute();
      return 0;
  }
  return TUXLPaintedControl::WindowProc(message, wParam, lParam);
}

}  // namespace uxl
