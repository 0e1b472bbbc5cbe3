#pragma once
// The base of the small controls the toolkit paints itself (link label,
// validation label, image): a child window painted in one pass through a
// memory bitmap (no flicker), the palette's colours, the parent's font, and
// an accessible object for screen readers.

#include "uxl/sys/win32/handles.h"
#include "uxl/ui/accessible.h"
#include "uxl/ui/color_scheme.h"
#include "uxl/ui/window.h"

#include <functional>
#include <string>
#include <string_view>

namespace uxl {

// WM_PAINT through a memory bitmap, in one pass without flicker: the client
// area filled with Background, then Paint draws on it (text transparent).
void PaintBuffered(HWND window, COLORREF background,
                   const std::function<void(HDC dc, const RECT& client)>& paint);

class TUXLPaintedControl : public TUXLWindow {
 public:
  ~TUXLPaintedControl() override;

  // The caption is the window's text: what WM_GETTEXT answers and what a
  // screen reader reads as the name.
  std::u16string Caption() const;
  void SetCaption(std::u16string_view caption);
  void SetPalette(const TUXLPalette& palette);
  const TUXLPalette& Palette() const noexcept { return Palette_; }
  // The font of the text (not owned; the parent's font by default).
  void SetFont(HFONT font);
  HFONT Font() const noexcept { return Font_; }

 protected:
  // A child of `parent` at bounds (left, top, width, height) in pixels, with
  // the parent's font; `style` adds to WS_CHILD | WS_VISIBLE (WS_TABSTOP).
  void CreateControl(std::u16string_view className, HWND parent, const RECT& bounds, UINT_PTR id,
                     DWORD style);
  // Paints the whole client area (already filled with the background).
  virtual void Paint(HDC dc, const RECT& client) = 0;
  // The control's accessible object, made on the first request.
  virtual TUXLAccessible* MakeAccessible() = 0;
  // After the caption, font or palette changed.
  virtual void Changed() { Invalidate(); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Destroyed() noexcept override;
  void Invalidate() const noexcept;

 private:
  TUXLPalette Palette_ = TUXLPalette::For(TColorScheme::Light);
  HFONT Font_ = nullptr;
  win::ComPtr<TUXLAccessible> Accessible_;
};

}  // namespace uxl
