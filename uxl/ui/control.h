#pragma once
// The toolkit's child controls: a C++ object that keeps its state (name,
// caption, bounds at 96 DPI, font, colours) and a real window of the system
// made from it. The object exists first and its window when its parent
// creates it, so pages build and localise their controls before they have a
// parent; every setting made before is applied then.
//
//   auto& box = page.Add<TUXLCheckBox>();
//   box.SetName(u"CB1");
//   box.SetBounds({210, 120, 320, 17});

#include "uxl/sys/win32/handles.h"
#include "uxl/ui/control_colors.h"
#include "uxl/ui/scaling.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

// How a control is placed in its parent: at its bounds, or docked.
enum class TAlign { None, Bottom, Client };

struct TMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The rectangle of a docked control inside Remaining (pixels), which then
// shrinks by what the control took: a bottom-aligned control of Height takes
// the bottom row, a client-aligned one all that is left. Margins and Height
// are already scaled. An undocked control leaves Remaining unchanged.
RECT AlignRect(RECT& remaining, TAlign align, const TMargins& margins, int height) noexcept;

class TUXLControl {
 public:
  TUXLControl() = default;
  TUXLControl(const TUXLControl&) = delete;
  TUXLControl& operator=(const TUXLControl&) = delete;
  virtual ~TUXLControl() = default;

  // The component name: identifies the control to its page's texts; may be empty.
  const std::u16string& Name() const noexcept { return Name_; }
  void SetName(std::u16string_view name) { Name_ = name; }
  // The window text: what the control shows and what a screen reader reads
  // as its name.
  const std::u16string& Caption() const noexcept { return Caption_; }
  void SetCaption(std::u16string_view caption);
  // Drawn over its parent's background instead of a fill of its own.
  virtual bool Transparent() const noexcept { return false; }
  // Whether a caption is shown at all (a progress bar has none).
  virtual bool HasCaption() const noexcept { return true; }

  // Left, top, width, height in pixels at 96 DPI, in the parent's client area.
  const RECT& Bounds() const noexcept { return Bounds_; }
  void SetBounds(const RECT& bounds);
  TAlign Align() const noexcept { return Align_; }
  const TMargins& Margins() const noexcept { return Margins_; }
  void SetAlign(TAlign align, const TMargins& margins = {});

  bool Visible() const noexcept { return Visible_; }
  void SetVisible(bool visible);
  bool Enabled() const noexcept { return Enabled_; }
  void SetEnabled(bool enabled);
  // The font in points at the window's DPI ("Segoe UI" 8 pt unless set).
  void SetFont(int points, bool bold = false);
  int FontPoints() const noexcept { return FontPoints_; }
  // The text colour; the parent's text colour unless set.
  std::optional<COLORREF> FontColor() const noexcept { return FontColor_; }
  void SetFontColor(COLORREF color);
  // Secondary text (a hint under an option): drawn softer than the parent's
  // text but enabled, so that a screen reader does not call it unavailable.
  bool Secondary() const noexcept { return Secondary_; }
  void SetSecondary(bool secondary) { Secondary_ = secondary; }

  HWND Handle() const noexcept { return Handle_.get(); }
  // Makes the window as a child of Parent, placed at Scale; the control's id
  // is for the dialog manager (IDOK for the button Enter presses).
  virtual void CreateHandle(HWND parent, TScaleFactor scale, int id = 0);
  // Places the window at Rect (pixels) with its font for Scale.
  virtual void Place(const RECT& pixels, TScaleFactor scale);
  TScaleFactor Scale() const noexcept { return Scale_; }
  void SetFocus() noexcept;
  // The parent's window went and took this one with it: forget the handle.
  virtual void WindowDestroyed() noexcept { Handle_.release(); }
  // The height a docked control takes at Scale (its bounds' height unless it sizes itself).
  virtual int AlignHeight(TScaleFactor scale) const;

  // The parent's colours changed (a switch of the colour scheme).
  virtual void ColorsChanged() {}
  // The control's notifications to its parent: WM_COMMAND's code, WM_NOTIFY.
  virtual void Command(WORD code) { static_cast<void>(code); }
  // WM_COMMAND from Window: true when it is this control's (or one of the
  // windows it made beside its own), which then handled it.
  virtual bool CommandFrom(HWND window, WORD code);
  virtual bool Notify(NMHDR& header, LRESULT& result);

 protected:
  struct TWindowKind {
    const wchar_t* ClassName;
    DWORD Style;
    DWORD ExStyle = 0;
  };
  virtual TWindowKind WindowKind() const = 0;
  // Makes the window at Pixels (left, top, width, height) from WindowKind;
  // a control around another toolkit window makes that one instead.
  virtual HWND MakeWindow(HWND parent, const RECT& pixels, int id);
  // After the window exists and has its caption, font and state.
  virtual void HandleCreated() {}
  // For controls that make their window themselves (a custom control).
  void AdoptHandle(HWND window) noexcept { Handle_.reset(window); }
  HWND ReleaseHandle() noexcept { return Handle_.release(); }
  HFONT Font() const noexcept { return Font_.get(); }

 private:
  void MakeFont();

  std::u16string Name_;
  std::u16string Caption_;
  RECT Bounds_{0, 0, 0, 0};
  TAlign Align_ = TAlign::None;
  TMargins Margins_;
  bool Visible_ = true;
  bool Enabled_ = true;
  int FontPoints_ = 8;
  bool Bold_ = false;
  std::optional<COLORREF> FontColor_;
  bool Secondary_ = false;
  TScaleFactor Scale_;
  win::UniqueFont Font_;
  win::UniqueWindow Handle_;
};

// A control around a toolkit window that makes and owns its window itself
// (rich viewer, link label): placed, docked and scaled as the others.
template <typename TWindow>
class TUXLWindowControl : public TUXLControl {
 public:
  ~TUXLWindowControl() override {
    // The inner object destroys the window with itself.
    ReleaseHandle();
  }
  TWindow& Window() noexcept { return Window_; }
  const TWindow& Window() const noexcept { return Window_; }

 protected:
  TWindowKind WindowKind() const override { return {L"", 0}; }

  TWindow Window_;
};

// Text and background of the controls of one parent.
struct TControlColors {
  COLORREF Text = 0x000000;
  COLORREF Background = 0xFFFFFF;
  HBRUSH BackgroundBrush = nullptr;
  COLORREF SecondaryText = 0x555555;  // between the two, readable on the background
};

// The colour of secondary text over Background where the text is Text.
COLORREF SecondaryTextColor(COLORREF text, COLORREF background) noexcept;

// A parent's handling of its controls' messages: commands, notifications and
// the colour questions of static texts, buttons and edits. True when Message
// was one of them; Result is then the answer.
bool HandleControlMessage(const std::vector<TUXLControl*>& controls, const TControlColors& colors,
                          UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A child window that hosts controls (pages are these): the dialog manager
// moves the focus through its children as through the form's own.
class TUXLCustomControl : public TUXLControl {
 public:
  TUXLCustomControl();
  ~TUXLCustomControl() override;

  // A host shows no text of its own.
  bool HasCaption() const noexcept override { return false; }
  // Creates a control owned by this one, in creation (and tab) order.
  template <typename T>
  T& Add() {
    auto control = std::make_unique<T>();
    T& result = *control;
    Controls_.push_back(std::move(control));
    if (Handle()) Controls_.back()->CreateHandle(Handle(), Scale());
    return result;
  }
  // The owned controls in creation order.
  std::vector<TUXLControl*> Controls() const;
  // Destroys an owned control and its window.
  void Remove(const TUXLControl& control);
  // The room docked children keep from the client area's edges (96 DPI).
  void SetAlignPadding(const TMargins& padding) { AlignPadding_ = padding; }
  // The colours of the background and of the children's texts.
  void SetColors(COLORREF text, COLORREF background);
  const TControlColors& Colors() const noexcept { return Colors_; }

  void CreateHandle(HWND parent, TScaleFactor scale, int id = 0) override;
  void Place(const RECT& pixels, TScaleFactor scale) override;
  // Lays the children out in the client area: at their bounds, or docked.
  void Realign();
  void WindowDestroyed() noexcept override;

 protected:
  TWindowKind WindowKind() const override;
  // The window's messages; may throw (the application's handler shows it).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void Paint(HDC dc, const RECT& client);

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  std::vector<std::unique_ptr<TUXLControl>> Controls_;
  TControlColors Colors_;
  TMargins AlignPadding_;
  // The scheme's drawing of check boxes, radio buttons and push buttons.
  TUXLControlColors SchemeColors_;
  win::UniqueBrush Brush_;
};

}  // namespace uxl
