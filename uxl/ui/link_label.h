#pragma once
// A label that is one link: its caption in the palette's link colour,
// underlined, opened by a click or, once it has the focus (Tab), by Enter or
// Space. Screen readers see a link with the caption as its name, the address
// as its value and "Jump" as its action.
//
//   TUXLLinkLabel home;
//   home.Create(page, {210, 380, 400, 18});
//   home.SetUrl(u"https://vesk.example");
//   home.SetCaption(Text(u"L3"));
//   home.SetAlignment(TUXLAlignment::Center);

#include "uxl/ui/markup/row_layout.h"
#include "uxl/ui/painted_control.h"

#include <functional>
#include <string>
#include <string_view>

namespace uxl {

class TUXLLinkLabel : public TUXLPaintedControl {
 public:
  // Sender, Handled: a handler that sets Handled keeps the link from being
  // opened with OpenLink.
  using TClickEvent = std::function<void(TUXLLinkLabel& sender, bool& handled)>;

  ~TUXLLinkLabel() override;

  void Create(HWND parent, const RECT& bounds, UINT_PTR id = 0);

  // The address the link opens; the caption when empty.
  const std::u16string& Url() const noexcept { return Url_; }
  void SetUrl(std::u16string_view url);
  void SetAlignment(TUXLAlignment alignment);
  // The size the caption needs with its focus rectangle, in pixels.
  SIZE IdealSize() const;

  // Opens the link as a click does: the handler first, else OpenLink.
  void Execute();

  TClickEvent OnClick;

 protected:
  void Paint(HDC dc, const RECT& client) override;
  TUXLAccessible* MakeAccessible() override;
  void Changed() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class TLinkLabelAccessible;

  // Where the caption is drawn in the client area.
  RECT TextRect() const;

  std::u16string Url_;
  TUXLAlignment Alignment_ = TUXLAlignment::Left;
  win::UniqueFont Underlined_;
  HFONT UnderlinedFrom_ = nullptr;
  bool Pressed_ = false;
};

}  // namespace uxl
