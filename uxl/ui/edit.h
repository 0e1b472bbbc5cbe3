#pragma once
// A one-line text input: the system's edit control, optionally with a push
// button at the right end of its bounds (Browse beside a folder). The button
// is a sibling window right after the edit in the tab order; the two share
// the control's bounds and never overlap, so each paints itself whole.
//
//   auto& path = page.Add<TUXLEdit>();
//   path.OnChange = [&] { UseFolder(path.Text()); };
//   path.SetButton(u"Browse...", 100, [&] { Browse(); });

#include "uxl/ui/control.h"

namespace uxl {

class TUXLEdit : public TUXLControl {
 public:
  ~TUXLEdit() override;

  // Localize leaves the text alone: an edit shows data, not a caption.
  bool HasCaption() const noexcept override { return false; }

  // After every change of the text, the user's and SetText's.
  std::function<void()> OnChange;

  // The text as it stands now.
  std::u16string Text() const;
  void SetText(std::u16string_view text);
  // The embedded button (width at 96 DPI); set before the window is made.
  void SetButton(std::u16string_view caption, int width, std::function<void()> onClick);
  void SetButtonCaption(std::u16string_view caption);
  HWND ButtonHandle() const noexcept { return Button_.get(); }

  void Place(const RECT& pixels, TScaleFactor scale) override;
  void Command(WORD code) override;
  bool CommandFrom(HWND window, WORD code) override;
  void WindowDestroyed() noexcept override;

 protected:
  TWindowKind WindowKind() const override;
  HWND MakeWindow(HWND parent, const RECT& pixels, int id) override;
  void HandleCreated() override;

 private:
  // The edit's and the button's rectangles (pixels, in the parent) when the
  // control takes Pixels.
  RECT EditRect(const RECT& pixels) const;
  RECT ButtonRect(const RECT& pixels) const;

  std::u16string ButtonCaption_;
  int ButtonWidth_ = 0;
  std::function<void()> OnButtonClick_;
  win::UniqueWindow Button_;
};

}  // namespace uxl
