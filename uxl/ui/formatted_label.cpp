/*
 * Shows markup as a label. SetCaption imports the text into a layout of blocks, parallel styles
 * and links. Relayout measures each block in its style's font and gets placed rows from
 * LayoutRows, and Paint draws those rows through PaintBuffered. Styled fonts are derived from the
 * base font and cached by style bits until SetFont replaces the base. Mouse, key and focus
 * messages map points and keys to link indexes through LinkAt and FocusLink, and TLabelAccessible
 * presents the same links, child id n standing for link n - 1.
 */
#include "uxl/ui/formatted_label.h"

#include "uxl/ui/accessible.h"
#include "uxl/ui/markup/text_importer.h"
#include "uxl/ui/open_link.h"
#include "uxl/ui/painted_control.h"
#include "uxl/ui/toolkit.h"

#include <algorithm>

namespace uxl {

namespace {

using win::SelectedObject;
using win::W;

// Runs a link the accessibility client asked for once its call has returned:
// a handler may show a window, which must not happen inside another
// process's COM call.
constexpr UINT kExecuteLinkMessage = WM_USER + 0x200;

// The bits form the font cache key; bold with underline is 1 | 4 = 5, so at most 16 fonts are
// made.
constexpr unsigned kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8;

unsigned StyleBits(const TUXLSpanStyle& s) {
  return (s.Bold ? kBold : 0) | (s.Italic ? kItalic : 0) | (s.Underline ? kUnderline : 0) |
         (s.StrikeOut ? kStrikeOut : 0);
}

// With the system flag set, the low byte is the index for GetSysColor; any other value is taken as
// a COLORREF as it stands.
COLORREF Resolve(uint32_t color) {
  return IsSystemColor(color) ? ::GetSysColor(static_cast<int>(color & 0xFF)) : static_cast<COLORREF>(color);
}

// The casts to short sign-extend, so a point left of or above the client area keeps its negative
// coordinate.
POINT ClientPoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

// What screen readers see of the label: a text whose children are its links.
class TLabelAccessible final : public TUXLAccessible {
 public:
  // Child ids are link indexes plus one; CHILDID_SELF is the label itself.
  explicit TLabelAccessible(TUXLFormattedLabel* label) : TUXLAccessible(label->Handle()), Label_(label) {}

 protected:
  long ChildCount() override { return static_cast<long>(Label_->Links_.size()); }
  long Role(long id) override { return id == CHILDID_SELF ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_LINK; }
  std::u16string Name(long id) override {
    return id == CHILDID_SELF ? Label_->Layout_.PlainText() : Link(id).Text;
  }
  std::u16string Value(long id) override { return id == CHILDID_SELF ? u"" : Link(id).Target; }
  long State(long id) override {
    return id == CHILDID_SELF ? STATE_SYSTEM_READONLY : STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE;
  }
  std::u16string DefaultAction(long id) override { return id == CHILDID_SELF ? u"" : u"Jump"; }
  // Only posted here; WindowProc runs link id - 1 when kExecuteLinkMessage arrives, and
  // ExecuteLink ignores an index out of range.
  bool DoDefaultAction(long id) override {
    if (id == CHILDID_SELF) return false;
    ::PostMessageW(Window(), kExecuteLinkMessage, static_cast<WPARAM>(id - 1), 0);
    return true;
  }
  RECT Location(long id) override {
    // A link's location is its first word's rectangle; LinkRect gives an empty RECT when it has
    // none.
    return id == CHILDID_SELF ? TUXLAccessible::Location(id) : Label_->LinkRect(static_cast<size_t>(id - 1));
  }
  long HitTest(POINT p) override {
    const std::optional<size_t> link = Label_->LinkAt(p);
    return link ? static_cast<long>(*link + 1) : CHILDID_SELF;
  }
  long FocusedChild() override {
    return Label_->FocusedLink_ ? static_cast<long>(*Label_->FocusedLink_ + 1) : CHILDID_SELF;
  }
  void Focus(long id) override { Label_->FocusLink(static_cast<size_t>(id - 1)); }

 private:
  const TUXLLink& Link(long id) const { return Label_->Links_[static_cast<size_t>(id - 1)]; }

  TUXLFormattedLabel* Label_;
};

TUXLFormattedLabel::TUXLFormattedLabel() = default;

// The window goes first, then the accessible object it answered with.
TUXLFormattedLabel::~TUXLFormattedLabel() {
  DestroyHandle();
  ReleaseAccessible(Accessible_);
}

void TUXLFormattedLabel::Create(HWND parent, const RECT& bounds, UINT_PTR id) {
  CreateHandle(
      {u"TUXLFormattedLabel", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW, 0},
      {.Caption = u"", .Style = WS_CHILD | WS_VISIBLE, .Bounds = bounds, .Parent = parent, .Id = id});
  // The parent's font is used only if none was set; a null answer falls back to DEFAULT_GUI_FONT
  // in SetFont.
  if (!Font_) SetFont(reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0)));
  Relayout();
}

void TUXLFormattedLabel::SetCaption(std::u16string_view text) {
  // The text is imported again even when it is unchanged if the layout has no blocks.
  if (text == Caption_ && !Layout_.Blocks().empty()) return;
  Caption_ = text;
  Layout_ = TUXLTextImporter(kFormattedLabelImport).Import(Caption_);
  Links_ = Layout_.Links();
  // The old indexes may not exist in the new link list, so the focused and pressed links are
  // dropped.
  FocusedLink_.reset();
  PressedLink_.reset();
  if (const HWND window = Handle()) {
    // The plain text is the window's text (what WM_GETTEXT answers); only a
    // label with links is a stop of the Tab key.
    ::SetWindowTextW(window, W(Layout_.PlainText()));
    LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    style = Links_.empty() ? style & ~static_cast<LONG_PTR>(WS_TABSTOP) : style | WS_TABSTOP;
    ::SetWindowLongPtrW(window, GWL_STYLE, style);
  }
  Relayout();
}

void TUXLFormattedLabel::SetAlignment(TUXLAlignment alignment) {
  Alignment_ = alignment;
  Relayout();
}

void TUXLFormattedLabel::SetWordWrap(bool wordWrap) {
  WordWrap_ = wordWrap;
  Relayout();
}

void TUXLFormattedLabel::SetColors(const TUXLLabelColors& colors) {
  Colors_ = colors;
  if (Handle()) ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TUXLFormattedLabel::SetFont(HFONT font) {
  // The cached fonts were derived from the old base, so they are cleared.
  Font_ = font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  Fonts_.clear();
  Relayout();
}

HFONT TUXLFormattedLabel::StyledFont(const TUXLSpanStyle& style) {
  const unsigned bits = StyleBits(style);
  // The search is linear, since the cache holds at most 16 entries.
  for (const auto& [key, font] : Fonts_)
    if (key == bits) return font.get();
  LOGFONTW base{};
  ::GetObjectW(Font_ ? Font_ : ::GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
  if (bits & kBold) base.lfWeight = FW_BOLD;
  if (bits & kItalic) base.lfItalic = TRUE;
  if (bits & kUnderline) base.lfUnderline = TRUE;
  if (bits & kStrikeOut) base.lfStrikeOut = TRUE;
  Fonts_.emplace_back(bits, win::UniqueFont(::CreateFontIndirectW(&base)));
  return Fonts_.back().second.get();
}

// Without a window nothing is measured; Create lays the text out once the window exists.
void TUXLFormattedLabel::Relayout() {
  const HWND window = Handle();
  if (!window) return;
  RECT client{};
  ::GetClientRect(window, &client);
  const win::WindowDC dc(window);
  const auto& blocks = Layout_.Blocks();
  const auto& styles = Layout_.Styles();
  TEXTMETRICW plain{};
  {
    // The scope restores the DC's font before the blocks are measured. StyledFont({}) is the
    // unstyled font, and its height goes to LayoutRows.
    const SelectedObject selected(dc.get(), StyledFont({}));
    ::GetTextMetricsW(dc.get(), &plain);
  }
  // Block i is measured in the font of styles[i], so the styles run parallel to the blocks. A
  // Space block is measured as one space whatever its text.
  Rows_ = LayoutRows(Layout_, client.right, WordWrap_, Alignment_, plain.tmHeight, [&](size_t i) {
    const SelectedObject selected(dc.get(), StyledFont(styles[i]));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    const std::u16string_view text = blocks[i].Kind == TUXLBlockKind::Space ? u" " : Layout_.Text(blocks[i]);
    SIZE size{};
    ::GetTextExtentPoint32W(dc.get(), reinterpret_cast<const wchar_t*>(text.data()),
                            static_cast<int>(text.size()), &size);
    return TUXLBlockSize{size.cx, metrics.tmHeight, metrics.tmAscent};
  });
  ::InvalidateRect(window, nullptr, FALSE);
}

void TUXLFormattedLabel::Paint(HDC dc, const RECT& client) {
  const bool enabled = ::IsWindowEnabled(Handle());
  const auto& blocks = Layout_.Blocks();
  const auto& styles = Layout_.Styles();
  for (const TUXLPlacedBlock& placed : Rows_.Blocks) {
    const TUXLSpanStyle& style = styles[placed.Block];
    const RECT box{placed.X, placed.Y, placed.X + placed.Width, placed.Y + placed.Height};
    if (style.HasFill) {
      const win::UniqueBrush fill(::CreateSolidBrush(Resolve(style.FillColor)));
      ::FillRect(dc, &box, fill.get());
    }
    // Colour precedence: the label's text or disabled colour first. An explicit colour applies
    // only while enabled. Link colour overrides both, and disabled links turn grey.
    COLORREF color = Resolve(enabled ? Colors_.Text : Colors_.DisabledText);
    if (style.Color == TUXLColorSource::Value && enabled) color = Resolve(style.TextColor);
    if (style.Color == TUXLColorSource::Link) color = Resolve(enabled ? Colors_.Link : Colors_.DisabledText);
    ::SetTextColor(dc, color);
    const SelectedObject font(dc, StyledFont(style));
    const std::u16string_view text =
        blocks[placed.Block].Kind == TUXLBlockKind::Space ? u" " : Layout_.Text(blocks[placed.Block]);
    ::TextOutW(dc, placed.X, placed.Y, reinterpret_cast<const wchar_t*>(text.data()),
               static_cast<int>(text.size()));
  }
  // Focus rectangles are drawn only while the label itself has the keyboard focus.
  if (FocusedLink_ && ::GetFocus() == Handle()) {
    // One focus rectangle per row the link runs through.
    std::optional<RECT> row;
    int rowNumber = -1;
    auto flush = [&] {
      if (row) ::DrawFocusRect(dc, &*row);
      row.reset();
    };
    for (const TUXLPlacedBlock& placed : Rows_.Blocks) {
      if (!styles[placed.Block].IsLink || styles[placed.Block].LinkBlock != Links_[*FocusedLink_].OpenBlock)
        continue;
      // A row's rectangle starts at the link's first text block, so leading spaces on a wrapped
      // row do not widen it.
      if (blocks[placed.Block].Kind != TUXLBlockKind::Text && !row) continue;
      // A link wrapped onto two rows gets two rectangles: a new row number flushes the previous
      // one.
      if (placed.Row != rowNumber) flush();
      rowNumber = placed.Row;
      const RECT box{placed.X, placed.Y, placed.X + placed.Width, placed.Y + placed.Height};
      if (row)
        ::UnionRect(&*row, &*row, &box);
      else
        row = box;
    }
    flush();
  }
}

std::optional<size_t> TUXLFormattedLabel::LinkAt(POINT client) const {
  const std::optional<size_t> block = BlockAt(Rows_, client.x, client.y);
  // A link block's style names its link's opening block, and that is matched against each link's
  // OpenBlock.
  if (!block || !Layout_.Styles()[*block].IsLink) return std::nullopt;
  const size_t open = Layout_.Styles()[*block].LinkBlock;
  for (size_t i = 0; i < Links_.size(); ++i)
    if (Links_[i].OpenBlock == open) return i;
  return std::nullopt;
}

RECT TUXLFormattedLabel::LinkRect(size_t link) const {
  // The result is empty for an index out of range, a link without text, or a first word that was
  // not placed.
  if (link < Links_.size() && !Links_[link].TextBlocks.empty())
    for (const TUXLPlacedBlock& placed : Rows_.Blocks)
      if (placed.Block == Links_[link].TextBlocks.front())
        return RECT{placed.X, placed.Y, placed.X + placed.Width, placed.Y + placed.Height};
  return RECT{};
}

void TUXLFormattedLabel::ExecuteLink(size_t link) {
  if (link >= Links_.size()) return;
  const std::u16string target = Links_[link].Target;  // the handler may change the caption
  bool handled = false;
  // When the handler leaves handled false, OpenLink opens the target.
  if (OnLinkExecute) OnLinkExecute(*this, target, handled);
  if (!handled) OpenLink(target);
}

void TUXLFormattedLabel::FocusLink(std::optional<size_t> link) {
  FocusedLink_ = link;
  if (Handle()) ::InvalidateRect(Handle(), nullptr, FALSE);
  // Screen readers are told the new focus as child id index + 1; clearing the focus only repaints.
  if (link) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, static_cast<LONG>(*link + 1));
}

void TUXLFormattedLabel::Destroyed() noexcept {
  ReleaseAccessible(Accessible_);
}

LRESULT TUXLFormattedLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintBuffered(Handle(), Resolve(Colors_.Background),
                    [this](HDC dc, const RECT& client) { Paint(dc, client); });
      return 0;
    case WM_ERASEBKGND:
      // Erasing is left to WM_PAINT, which gives PaintBuffered the background colour.
      return 1;
    case WM_SIZE:
      // The rows depend on the client width.
      Relayout();
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(Font_);
    case WM_ENABLE:
      ::InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_SETCURSOR: {
      POINT p{};
      ::GetCursorPos(&p);
      ::ScreenToClient(Handle(), &p);
      // The hand cursor shows only in the client area over a link; anywhere else default handling
      // sets the cursor.
      if (LOWORD(lParam) == HTCLIENT && LinkAt(p)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      // A click runs only if the release lands on the link that was pressed. For example, pressing
      // link 0 and releasing over link 1 runs nothing, since the exchange clears the press either
      // way.
      PressedLink_ = LinkAt(ClientPoint(lParam));
      if (PressedLink_) {
        ::SetFocus(Handle());
        FocusLink(PressedLink_);
      }
      return 0;
    case WM_LBUTTONUP: {
      const std::optional<size_t> pressed = std::exchange(PressedLink_, std::nullopt);
      if (pressed && LinkAt(ClientPoint(lParam)) == pressed) ExecuteLink(*pressed);
      return 0;
    }
    case WM_GETDLGCODE: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (!msg || msg->message != WM_KEYDOWN || !FocusedLink_) return 0;
      if (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE) return DLGC_WANTMESSAGE;
      // Tab stays inside while there is another link in its direction.
      if (msg->wParam == VK_TAB) {
        const bool back = ::GetKeyState(VK_SHIFT) < 0;
        // The dialog manager keeps Tab only while another link lies that way. With three links and
        // the last focused, Tab returns 0 and the focus leaves the label.
        if (back ? *FocusedLink_ > 0 : *FocusedLink_ + 1 < Links_.size()) return DLGC_WANTTAB;
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (FocusedLink_ && wParam == VK_TAB) {
        const bool back = ::GetKeyState(VK_SHIFT) < 0;
        if (back && *FocusedLink_ > 0) FocusLink(*FocusedLink_ - 1);
        if (!back && *FocusedLink_ + 1 < Links_.size()) FocusLink(*FocusedLink_ + 1);
        return 0;
      }
      if (FocusedLink_ && (wParam == VK_RETURN || wParam == VK_SPACE)) {
        ExecuteLink(*FocusedLink_);
        return 0;
      }
      break;
    case WM_CHAR:
      // Enter and Space were taken as keys: no beep for their characters.
      if (FocusedLink_ && (wParam == L'\r' || wParam == L' ')) return 0;
      break;
    case WM_SETFOCUS:
      // Entering with Shift+Tab focuses the last link, otherwise the first; a link already focused
      // is kept.
      if (!Links_.empty() && !FocusedLink_) FocusLink(::GetKeyState(VK_SHIFT) < 0 ? Links_.size() - 1 : 0);
      ::InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      // The link focus is dropped, so the next entry picks its link again by the Shift key.
      FocusedLink_.reset();
      ::InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_GETOBJECT:
      return AnswerAccessible(
          Accessible_, [this] { return new TLabelAccessible(this); }, Handle(), wParam, lParam);
    case kExecuteLinkMessage:
      // This runs the link that DoDefaultAction posted, after the accessibility call has returned.
      ExecuteLink(static_cast<size_t>(wParam));
      return 0;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace uxl
