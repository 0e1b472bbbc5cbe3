#pragma once
// A label that shows text with a small markup: [B] [I] [U] [S], [COLOR=..],
// [BACKCOLOR=..], [URL=..] links, line breaks (also a written "\n") and
// addresses found in the text. Links answer the mouse (hand cursor, click)
// and the keyboard: Tab moves from link to link, Enter or Space opens the
// focused one. Screen readers see a text with links as its children.
//
//   TUXLFormattedLabel offer;
//   offer.Create(form, {12, 12, 400, 80});
//   offer.SetCaption(u"Get [B]Vesk Extras[/B] from [URL=vesk.example]our site[/URL].");

#include "uxl/sys/win32/handles.h"
#include "uxl/ui/markup/color_value.h"
#include "uxl/ui/markup/row_layout.h"
#include "uxl/ui/markup/text_layout.h"
#include "uxl/ui/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

class TLabelAccessible;
class TUXLAccessible;

// The label's colours (COLORREF, or a system colour index with kSystemColorFlag).
struct TUXLLabelColors {
  uint32_t Text = kSystemColorFlag | COLOR_WINDOWTEXT;
  uint32_t Link = kSystemColorFlag | COLOR_HOTLIGHT;
  uint32_t DisabledText = kSystemColorFlag | COLOR_GRAYTEXT;
  uint32_t Background = kSystemColorFlag | COLOR_BTNFACE;
};

class TUXLFormattedLabel : public TUXLWindow {
 public:
  // Sender, the link's target, Handled: a handler that sets Handled keeps the
  // link from being opened with OpenLink.
  using TLinkExecuteEvent =
      std::function<void(TUXLFormattedLabel& sender, std::u16string_view link, bool& handled)>;

  TUXLFormattedLabel();
  ~TUXLFormattedLabel() override;

  // A child of `parent` at bounds (left, top, width, height).
  void Create(HWND parent, const RECT& bounds, UINT_PTR id = 0);

  const std::u16string& Caption() const noexcept { return Caption_; }
  // Parses and lays out the text again when it differs from the caption.
  void SetCaption(std::u16string_view text);
  void SetAlignment(TUXLAlignment alignment);
  void SetWordWrap(bool wordWrap);
  void SetColors(const TUXLLabelColors& colors);
  // The font the text starts from (not owned; the parent's font by default).
  void SetFont(HFONT font);

  TLinkExecuteEvent OnLinkExecute;

  const TUXLTextLayout& Layout() const noexcept { return Layout_; }
  const std::vector<TUXLLink>& Links() const noexcept { return Links_; }
  // The link that has the keyboard focus, if any.
  std::optional<size_t> FocusedLink() const noexcept { return FocusedLink_; }
  // The client rectangle of a link's first word.
  RECT LinkRect(size_t link) const;
  // Opens the link as a click does: the handler first, else OpenLink.
  void ExecuteLink(size_t link);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Destroyed() noexcept override;

 private:
  friend class TLabelAccessible;

  HFONT StyledFont(const TUXLSpanStyle& style);
  void Relayout();
  void Paint(HDC dc, const RECT& client);
  std::optional<size_t> LinkAt(POINT client) const;
  void FocusLink(std::optional<size_t> link);

  std::u16string Caption_;
  TUXLTextLayout Layout_;
  std::vector<TUXLLink> Links_;
  TUXLRows Rows_;
  TUXLAlignment Alignment_ = TUXLAlignment::Left;
  bool WordWrap_ = true;
  TUXLLabelColors Colors_;
  HFONT Font_ = nullptr;
  std::vector<std::pair<unsigned, win::UniqueFont>> Fonts_;  // by style bits
  std::optional<size_t> FocusedLink_;
  std::optional<size_t> PressedLink_;
  win::ComPtr<TUXLAccessible> Accessible_;
};

}  // namespace uxl
