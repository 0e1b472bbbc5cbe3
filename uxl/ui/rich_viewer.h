#pragma once
// A read-only viewer of rich text (licences, summaries) on the system's rich
// edit control: RTF or plain text in, addresses in the text shown as links,
// a click on a link opens it, the text zoomed with the window's scale.
//
//   TUXLRichViewer licence;
//   licence.Create(page, {28, 22, 584, 260});
//   licence.SetPalette(form.Palette());
//   licence.LoadFromStream(Installer->Resources()->GetLicenseStream().get());
//   // on WM_DPICHANGED: licence.ChangeScale(newDpi, oldDpi);
//
// The viewer is a container window with the rich edit control as its only
// child, so that the control's notifications (links) reach the viewer itself
// and not its parent. Tab, Enter and Esc keep their dialog meaning: the text
// is read, not written, so a keyboard user passes through it as through a
// label with a scroll bar.

#include "uxl/sys/win32/handles.h"
#include "uxl/ui/color_scheme.h"
#include "uxl/ui/window.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace uxl {

class TStream;

// The rich edit control's zoom numerator (over 64) for a zoom of Percent:
// round(P × 0.63 + 1) up to 100 %, round(P × 0.64) above, halves to even;
// nothing when the control cannot show it (outside 2..4095).
std::optional<int> RichViewerZoomNumerator(int percent) noexcept;

class TUXLRichViewer : public TUXLWindow {
 public:
  // Sender, the link's text, Handled: a handler that sets Handled keeps the
  // link from being opened with OpenLink.
  using TLinkClickEvent =
      std::function<void(TUXLRichViewer& sender, std::u16string_view link, bool& handled)>;

  struct TOptions {
    bool VerticalScrollBar = true;
    bool Border = true;
  };

  ~TUXLRichViewer() override;

  // A child of `parent` at bounds (left, top, width, height) in pixels, with
  // the parent's font for text that names none.
  void Create(HWND parent, const RECT& bounds, const TOptions& options, UINT_PTR id = 0);
  void Create(HWND parent, const RECT& bounds, UINT_PTR id = 0) { Create(parent, bounds, TOptions{}, id); }

  // The rich edit control inside.
  HWND Inner() const noexcept { return Inner_.get(); }

  // Replaces the text with the stream's RTF from its position on; nothing
  // happens for no stream.
  void LoadFromStream(TStream* stream);
  void LoadRtf(std::string_view rtf);
  // Replaces the text with plain text.
  void SetText(std::u16string_view text);
  std::u16string Text() const;

  // What a screen reader calls the viewer (the page it stands on); the text
  // is its value. Without a name the system's object reads the text as the name.
  void SetAccessibleName(std::u16string_view name) { AccessibleName_ = name; }

  // The field and default text colours of the scheme's palette.
  void SetPalette(const TUXLPalette& palette);
  void SetFont(HFONT font);

  // Zooms the text to Percent when the control can show that zoom.
  void Zoom(int percent);
  int ZoomPercent() const noexcept { return ZoomPercent_; }
  // After the window's scale changed by M/D (DPI new/old): the zoom follows it.
  void ChangeScale(int multiplier, int divider);

  TLinkClickEvent OnLinkClick;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static LRESULT CALLBACK InnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // Streams the bytes `read` gives (EM_STREAMIN format) in place of the text.
  void Stream(UINT format, const std::function<size_t(void*, size_t)>& read);
  void ApplyTextColor();
  void LinkClicked(LONG start, LONG end);

  win::UniqueWindow Inner_;
  WNDPROC InnerBaseProc_ = nullptr;
  std::u16string AccessibleName_;
  TUXLPalette Palette_ = TUXLPalette::For(TColorScheme::Light);
  win::UniqueBrush Background_;
  int ZoomPercent_ = 100;
};

}  // namespace uxl
