/*
 * Gives the painted controls their window procedure. WM_PAINT goes through PaintBuffered: a memory
 * bitmap is filled with the palette's background, the control's font is selected, the derived
 * Paint draws, and the result is copied to the window at once. Caption, font and palette changes
 * call Changed, which repaints by default. The accessible object is made on the first WM_GETOBJECT
 * and released when the window is destroyed or the control goes.
 */
#include "uxl/ui/painted_control.h"

namespace uxl {

void PaintBuffered(HWND window, COLORREF background,
                   const std::function<void(HDC dc, const RECT& client)>& paint) {
  const win::PaintScope scope(window);
  RECT client{};
  ::GetClientRect(window, &client);
  // Nothing is drawn for an empty client area, so no zero-sized bitmap is made.
  if (::IsRectEmpty(&client)) return;
  const win::UniqueMemoryDC dc(::CreateCompatibleDC(scope.dc()));
  // The bitmap must match the window's DC: a new memory DC holds only a one-pixel monochrome
  // bitmap. The client origin is 0,0, so right and bottom are the width and height.
  const win::UniqueBitmap bitmap(::CreateCompatibleBitmap(scope.dc(), client.right, client.bottom));
  // Declared after the DC and the bitmap, so it is destroyed first and deselects the bitmap before
  // either is freed.
  const win::SelectedObject selectedBitmap(dc.get(), bitmap.get());
  const win::UniqueBrush brush(::CreateSolidBrush(background));
  ::FillRect(dc.get(), &client, brush.get());
  ::SetBkMode(dc.get(), TRANSPARENT);
  paint(dc.get(), client);
  ::BitBlt(scope.dc(), 0, 0, client.right, client.bottom, dc.get(), 0, 0, SRCCOPY);
}

TUXLPaintedControl::~TUXLPaintedControl() {
  // Derived controls destroy their window first, while their painting and
  // accessible object still exist; this is for one that did not.
  DestroyHandle();
  ReleaseAccessible(Accessible_);
}

void TUXLPaintedControl::CreateControl(std::u16string_view className, HWND parent, const RECT& bounds,
                                       UINT_PTR id, DWORD style) {
  CreateHandle(
      {className, CS_DBLCLKS, IDC_ARROW, 0},
      {.Caption = u"", .Style = WS_CHILD | WS_VISIBLE | style, .Bounds = bounds, .Parent = parent, .Id = id});
  // A font set before creation is kept. Otherwise the parent's font is used, and a parent without
  // one leads SetFont to the stock GUI font.
  if (!Font_) SetFont(reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0)));
}

std::u16string TUXLPaintedControl::Caption() const {
  const HWND window = Handle();
  // One extra character for the terminator; the text is then cut to the count actually copied.
  std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, win::W(text), static_cast<int>(text.size()))));
  return text;
}

void TUXLPaintedControl::SetCaption(std::u16string_view caption) {
  const std::u16string text(caption);
  ::SetWindowTextW(Handle(), win::W(text));
  ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TUXLPaintedControl::SetPalette(const TUXLPalette& palette) {
  Palette_ = palette;
  Changed();
}

void TUXLPaintedControl::SetFont(HFONT font) {
  // Font_ is never null afterwards; the font is not owned, so nothing is deleted here.
  Font_ = font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  Changed();
}

void TUXLPaintedControl::Invalidate() const noexcept {
  // FALSE because PaintBuffered fills the whole background anyway.
  if (Handle()) ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TUXLPaintedControl::Destroyed() noexcept {
  ReleaseAccessible(Accessible_);
}

LRESULT TUXLPaintedControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintBuffered(Handle(), Palette_.Background, [this](HDC dc, const RECT& client) {
        const win::SelectedObject font(dc, Font_);
        Paint(dc, client);
      });
      return 0;
    case WM_ERASEBKGND:
      // Claims the erase is done; erasing here as well would flicker before the buffered paint.
      return 1;
    case WM_SETTEXT: {
      // The default procedure stores the text first, so Changed already sees the new caption.
      const LRESULT result = DefaultProc(message, wParam, lParam);
      Changed();
      return result;
    }
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(Font_);
    case WM_ENABLE:
    case WM_SIZE:
      Invalidate();
      return 0;
    case WM_GETOBJECT:
      return AnswerAccessible(
          Accessible_, [this] { return MakeAccessible(); }, Handle(), wParam, lParam);
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace uxl
