#include "uxl/ui/formatted_label.h"

#include "uxl/ui/markup/text_importer.h"
#include "uxl/ui/open_link.h"
#include "uxl/ui/toolkit.h"

#include <oleacc.h>

#include <algorithm>

namespace uxl {

namespace {

using win::PaintScope;
using win::SelectedObject;
using win::W;

// Runs a link the accessibility client asked for once its call has returned:
// a handler may show a window, which must not happen inside another
// process's COM call.
constexpr UINT kExecuteLinkMessage = WM_USER + 0x200;

constexpr unsigned kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8;

unsigned StyleBits(const TUXLSpanStyle& s) {
  return (s.Bold ? kBold : 0) | (s.Italic ? kItalic : 0) | (s.Underline ? kUnderline : 0) |
         (s.StrikeOut ? kStrikeOut : 0);
}

COLORREF Resolve(uint32_t color) {
  return IsSystemColor(color) ? ::GetSysColor(static_cast<int>(color & 0xFF)) : static_cast<COLORREF>(color);
}

// LresultFromObject of oleacc, loaded from System32 once and kept.
LRESULT ResultFromObject(WPARAM wParam, IUnknown* object) {
  using Function = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  static const win::UniqueModule oleacc = LoadSystemLibrary(L"oleacc.dll");
  static const auto function = oleacc ? reinterpret_cast<Function>(reinterpret_cast<void*>(
                                            ::GetProcAddress(oleacc.get(), "LresultFromObject")))
                                      : nullptr;
  return function ? function(IID_IAccessible, wParam, object) : 0;
}

POINT ClientPoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

BSTR MakeBstr(std::u16string_view text) {
  return ::SysAllocStringLen(W(std::u16string(text)), static_cast<UINT>(text.size()));
}

}  // namespace

// What screen readers see of the label: a text whose children are its links
// (simple elements, ids 1..n). It outlives the label when a client holds it,
// and then answers that it is no longer connected.
class TLabelAccessible final : public IAccessible {
 public:
  explicit TLabelAccessible(TUXLFormattedLabel* label) : Label_(label) {}
  void Disconnect() noexcept { Label_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(::InterlockedIncrement(&References_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = ::InterlockedDecrement(&References_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: clients use the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return Label_ ? S_FALSE : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    if (!Label_) return RPC_E_DISCONNECTED;
    *count = static_cast<long>(Label_->Links_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (!child) return E_POINTER;
    *child = nullptr;
    return S_FALSE;  // the links are simple elements
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Text(child, name, [&](long id) -> std::u16string {
      return id == CHILDID_SELF ? Label_->Layout_.PlainText()
                                : Label_->Links_[static_cast<size_t>(id - 1)].Text;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Text(child, value, [&](long id) -> std::u16string {
      return id == CHILDID_SELF ? u"" : Label_->Links_[static_cast<size_t>(id - 1)].Target;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (topic) *topic = 0;
    return NoText(file);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    long id = 0;
    if (const HRESULT hr = Check(child, role, id); hr != S_OK) return hr;
    role->vt = VT_I4;
    role->lVal = id == CHILDID_SELF ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_LINK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    long id = 0;
    if (const HRESULT hr = Check(child, state, id); hr != S_OK) return hr;
    const HWND window = Label_->Handle();
    const bool enabled = ::IsWindowEnabled(window);
    const bool focused = ::GetFocus() == window;
    long bits = enabled ? 0 : STATE_SYSTEM_UNAVAILABLE;
    if (!::IsWindowVisible(window)) bits |= STATE_SYSTEM_INVISIBLE;
    if (id == CHILDID_SELF) {
      bits |= STATE_SYSTEM_READONLY;
    } else {
      bits |= STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE;
      if (focused && Label_->FocusedLink_ == static_cast<size_t>(id - 1)) bits |= STATE_SYSTEM_FOCUSED;
    }
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    ::VariantInit(focus);
    if (!Label_) return RPC_E_DISCONNECTED;
    if (::GetFocus() != Label_->Handle()) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = Label_->FocusedLink_ ? static_cast<long>(*Label_->FocusedLink_ + 1) : CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    ::VariantInit(selection);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, [](long id) -> std::u16string { return id == CHILDID_SELF ? u"" : u"Jump"; });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    long id = 0;
    if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
    if (!(flags & SELFLAG_TAKEFOCUS)) return E_INVALIDARG;
    ::SetFocus(Label_->Handle());
    if (id != CHILDID_SELF) Label_->FocusLink(static_cast<size_t>(id - 1));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    long id = 0;
    if (!left || !top || !width || !height) return E_POINTER;
    if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
    RECT r{};
    if (id == CHILDID_SELF) {
      ::GetWindowRect(Label_->Handle(), &r);
    } else {
      r = Label_->LinkRect(static_cast<size_t>(id - 1));
      ::MapWindowPoints(Label_->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
    if (end) ::VariantInit(end);
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!Label_) return RPC_E_DISCONNECTED;
    POINT p{x, y};
    ::ScreenToClient(Label_->Handle(), &p);
    RECT client{};
    ::GetClientRect(Label_->Handle(), &client);
    if (!::PtInRect(&client, p)) return S_FALSE;
    const std::optional<size_t> link = Label_->LinkAt(p);
    child->vt = VT_I4;
    child->lVal = link ? static_cast<long>(*link + 1) : CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    long id = 0;
    if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
    if (id == CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
    ::PostMessageW(Label_->Handle(), kExecuteLinkMessage, static_cast<WPARAM>(id - 1), 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // The child id of a VT_I4 variant that names the label or one of its links.
  HRESULT Check(const VARIANT& child, VARIANT* out, long& id) const {
    if (out) ::VariantInit(out);
    if (!Label_) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > static_cast<long>(Label_->Links_.size()))
      return E_INVALIDARG;
    id = child.lVal;
    return S_OK;
  }
  template <typename F>
  HRESULT Text(const VARIANT& child, BSTR* out, F text) {
    if (!out) return E_POINTER;
    *out = nullptr;
    long id = 0;
    if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
    const std::u16string value = text(id);
    if (value.empty()) return S_FALSE;
    *out = MakeBstr(value);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT NoText(BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_FALSE;
  }

  LONG References_ = 1;
  TUXLFormattedLabel* Label_;
};

TUXLFormattedLabel::TUXLFormattedLabel() = default;

TUXLFormattedLabel::~TUXLFormattedLabel() {
  DestroyHandle();
  if (Accessible_) Accessible_->Disconnect();
}

void TUXLFormattedLabel::Create(HWND parent, const RECT& bounds, UINT_PTR id) {
  CreateHandle(
      {u"TUXLFormattedLabel", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW, 0},
      {.Caption = u"", .Style = WS_CHILD | WS_VISIBLE, .Bounds = bounds, .Parent = parent, .Id = id});
  if (!Font_) SetFont(reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0)));
  Relayout();
}

void TUXLFormattedLabel::SetCaption(std::u16string_view text) {
  if (text == Caption_ && !Layout_.Blocks().empty()) return;
  Caption_ = text;
  Layout_ = TUXLTextImporter(kFormattedLabelImport).Import(Caption_);
  Links_ = Layout_.Links();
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
  Font_ = font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  Fonts_.clear();
  Relayout();
}

HFONT TUXLFormattedLabel::StyledFont(const TUXLSpanStyle& style) {
  const unsigned bits = StyleBits(style);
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
    const SelectedObject selected(dc.get(), StyledFont({}));
    ::GetTextMetricsW(dc.get(), &plain);
  }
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

void TUXLFormattedLabel::Paint(HDC target, const RECT& client) {
  const win::UniqueMemoryDC dc(::CreateCompatibleDC(target));
  const win::UniqueBitmap bitmap(::CreateCompatibleBitmap(target, client.right, client.bottom));
  const SelectedObject selectedBitmap(dc.get(), bitmap.get());
  const win::UniqueBrush background(::CreateSolidBrush(Resolve(Colors_.Background)));
  ::FillRect(dc.get(), &client, background.get());
  ::SetBkMode(dc.get(), TRANSPARENT);
  const bool enabled = ::IsWindowEnabled(Handle());
  const auto& blocks = Layout_.Blocks();
  const auto& styles = Layout_.Styles();
  for (const TUXLPlacedBlock& placed : Rows_.Blocks) {
    const TUXLSpanStyle& style = styles[placed.Block];
    const RECT box{placed.X, placed.Y, placed.X + placed.Width, placed.Y + placed.Height};
    if (style.HasFill) {
      const win::UniqueBrush fill(::CreateSolidBrush(Resolve(style.FillColor)));
      ::FillRect(dc.get(), &box, fill.get());
    }
    COLORREF color = Resolve(enabled ? Colors_.Text : Colors_.DisabledText);
    if (style.Color == TUXLColorSource::Value && enabled) color = Resolve(style.TextColor);
    if (style.Color == TUXLColorSource::Link) color = Resolve(enabled ? Colors_.Link : Colors_.DisabledText);
    ::SetTextColor(dc.get(), color);
    const SelectedObject font(dc.get(), StyledFont(style));
    const std::u16string_view text =
        blocks[placed.Block].Kind == TUXLBlockKind::Space ? u" " : Layout_.Text(blocks[placed.Block]);
    ::TextOutW(dc.get(), placed.X, placed.Y, reinterpret_cast<const wchar_t*>(text.data()),
               static_cast<int>(text.size()));
  }
  if (FocusedLink_ && ::GetFocus() == Handle()) {
    // One focus rectangle per row the link runs through.
    std::optional<RECT> row;
    int rowNumber = -1;
    auto flush = [&] {
      if (row) ::DrawFocusRect(dc.get(), &*row);
      row.reset();
    };
    for (const TUXLPlacedBlock& placed : Rows_.Blocks) {
      if (!styles[placed.Block].IsLink || styles[placed.Block].LinkBlock != Links_[*FocusedLink_].OpenBlock)
        continue;
      if (blocks[placed.Block].Kind != TUXLBlockKind::Text && !row) continue;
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
  ::BitBlt(target, 0, 0, client.right, client.bottom, dc.get(), 0, 0, SRCCOPY);
}

std::optional<size_t> TUXLFormattedLabel::LinkAt(POINT client) const {
  const std::optional<size_t> block = BlockAt(Rows_, client.x, client.y);
  if (!block || !Layout_.Styles()[*block].IsLink) return std::nullopt;
  const size_t open = Layout_.Styles()[*block].LinkBlock;
  for (size_t i = 0; i < Links_.size(); ++i)
    if (Links_[i].OpenBlock == open) return i;
  return std::nullopt;
}

RECT TUXLFormattedLabel::LinkRect(size_t link) const {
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
  if (OnLinkExecute) OnLinkExecute(*this, target, handled);
  if (!handled) OpenLink(target);
}

void TUXLFormattedLabel::FocusLink(std::optional<size_t> link) {
  FocusedLink_ = link;
  if (Handle()) ::InvalidateRect(Handle(), nullptr, FALSE);
  if (link) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, static_cast<LONG>(*link + 1));
}

LRESULT TUXLFormattedLabel::AccessibleObject(WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT)
    return DefaultProc(WM_GETOBJECT, wParam, lParam);
  if (!Accessible_) *Accessible_.put() = new TLabelAccessible(this);
  return ResultFromObject(wParam, Accessible_.get());
}

void TUXLFormattedLabel::Destroyed() noexcept {
  if (Accessible_) Accessible_->Disconnect();
  Accessible_.reset();
}

LRESULT TUXLFormattedLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const PaintScope paint(Handle());
      RECT client{};
      ::GetClientRect(Handle(), &client);
      Paint(paint.dc(), client);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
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
      if (LOWORD(lParam) == HTCLIENT && LinkAt(p)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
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
      if (!Links_.empty() && !FocusedLink_) FocusLink(::GetKeyState(VK_SHIFT) < 0 ? Links_.size() - 1 : 0);
      ::InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      FocusedLink_.reset();
      ::InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_GETOBJECT:
      return AccessibleObject(wParam, lParam);
    case kExecuteLinkMessage:
      ExecuteLink(static_cast<size_t>(wParam));
      return 0;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace uxl
