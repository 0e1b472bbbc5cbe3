/*
 * Builds a one-line edit, with an optional push button beside it on the right of the same bounds.
 * The bounds come as left, top, width and height, with width and height stored in the right and
 * bottom fields. EditRect and ButtonRect split them each time the window is made or placed. The
 * button is a sibling created without an id, so CommandFrom recognises its notifications by
 * handle. HandleCreated gives it the edit's font.
 */
#include "uxl/ui/edit.h"

namespace uxl {

using win::W;

TUXLEdit::~TUXLEdit() = default;

TUXLControl::TWindowKind TUXLEdit::WindowKind() const {
  // Clipping its siblings: the edit never paints over its button.
  return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE};
}

std::u16string TUXLEdit::Text() const {
  if (!Handle()) return Caption();
  // GetWindowTextW needs room for the terminator and returns the count copied without it, so the
  // resize drops the extra null.
  std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(Handle())) + 1, u'\0');
  text.resize(static_cast<size_t>(
      ::GetWindowTextW(Handle(), reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
  return text;
}

void TUXLEdit::SetText(std::u16string_view text) {
  SetCaption(text);
  // Without a window no EN_CHANGE comes.
  if (!Handle() && OnChange) OnChange();
}

void TUXLEdit::SetButton(std::u16string_view caption, int width, std::function<void()> onClick) {
  ButtonCaption_ = caption;
  ButtonWidth_ = width;
  OnButtonClick_ = std::move(onClick);
}

void TUXLEdit::SetButtonCaption(std::u16string_view caption) {
  ButtonCaption_ = caption;
  if (Button_) ::SetWindowTextW(Button_.get(), W(ButtonCaption_));
}

// A width of zero or less means no button, and the edit takes the whole bounds.
RECT TUXLEdit::EditRect(const RECT& pixels) const {
  if (ButtonWidth_ <= 0) return pixels;
  const RECT button = ButtonRect(pixels);
  // At scale 1, bounds {10, 20, 300, 23} with a 100-pixel button put the button at x 210. The
  // edit's width is then 210 - 4 - 10 = 196, which leaves a 4-pixel gap.
  return {pixels.left, pixels.top, button.left - Scale().Apply(4) - pixels.left, pixels.bottom};
}

RECT TUXLEdit::ButtonRect(const RECT& pixels) const {
  const int width = Scale().Apply(ButtonWidth_);
  // A button a little higher than the edit, as dialogs have them.
  return {pixels.left + pixels.right - width, pixels.top - Scale().Apply(1), width,
          pixels.bottom + Scale().Apply(2)};
}

HWND TUXLEdit::MakeWindow(HWND parent, const RECT& pixels, int id) {
  const HWND edit = TUXLControl::MakeWindow(parent, EditRect(pixels), id);
  // The button is made only if the edit was. It starts visible, hidden, enabled or disabled as the
  // control is.
  if (edit && ButtonWidth_ > 0) {
    const RECT r = ButtonRect(pixels);
    const DWORD style =
        WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (Visible() ? WS_VISIBLE : 0) | (Enabled() ? 0 : WS_DISABLED);
    // Made after the edit: next in the tab order.
    Button_.reset(::CreateWindowExW(0, L"BUTTON", W(ButtonCaption_), style, r.left, r.top, r.right, r.bottom,
                                    parent, nullptr, nullptr, nullptr));
  }
  return edit;
}

void TUXLEdit::HandleCreated() {
  if (Button_) ::SendMessageW(Button_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
}

void TUXLEdit::Place(const RECT& pixels, TScaleFactor scale) {
  // The base takes the new scale (and font) first; the split depends on it.
  TUXLControl::Place(pixels, scale);
  // Without a button, the base's placement of the edit over the whole bounds stands.
  if (!Button_) return;
  const RECT e = EditRect(pixels);
  ::SetWindowPos(Handle(), nullptr, e.left, e.top, e.right, e.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT r = ButtonRect(pixels);
  ::SetWindowPos(Button_.get(), nullptr, r.left, r.top, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  // The font is sent again so the button takes the font for the new scale.
  HandleCreated();
}

void TUXLEdit::Command(WORD code) {
  if (code == EN_CHANGE) {
    if (OnChange) OnChange();
  }
}

bool TUXLEdit::CommandFrom(HWND window, WORD code) {
  // Every command from the button ends here, clicks or not, so the base never handles it as the
  // edit's.
  if (Button_ && window == Button_.get()) {
    if (code == BN_CLICKED && OnButtonClick_) OnButtonClick_();
    return true;
  }
  return TUXLControl::CommandFrom(window, code);
}

void TUXLEdit::WindowDestroyed() noexcept {
  // release, not reset: the handle is given up without a destroy call, and ButtonHandle returns
  // null afterwards.
  Button_.release();
  TUXLControl::WindowDestroyed();
}

}  // namespace uxl
