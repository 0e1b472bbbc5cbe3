#include "uxl/ui/rich_viewer.h"

#include "uxl/text/stream.h"
#include "uxl/ui/accessible_name.h"
#include "uxl/ui/open_link.h"
#include "uxl/ui/scaling.h"
#include "uxl/ui/toolkit.h"
#include "uxl/utils/exception.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace uxl {

namespace {

using win::W;

constexpr const wchar_t* kViewerProperty = L"TUXLRichViewer";
constexpr int kZoomDenominator = 64;

// The rounded quotient of Numerator / 100 with halves to the even neighbour
// (exact: no binary fraction of 0.63 in the way).
int64_t RoundHundredthsHalfEven(int64_t hundredths) noexcept {
  int64_t quotient = hundredths / 100;
  int64_t rest = hundredths % 100;
  if (rest < 0) rest += 100, --quotient;  // floor for negative values
  if (rest > 50 || (rest == 50 && (quotient & 1))) ++quotient;
  return quotient;
}

// Where EM_STREAMIN reads from: a byte source and the first error it raised,
// which must not unwind through the control.
struct TStreamSource {
  std::function<size_t(void*, size_t)> Read;
  std::exception_ptr Error;
};

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG requested, LONG* done) noexcept {
  auto& source = *reinterpret_cast<TStreamSource*>(cookie);
  *done = 0;
  try {
    *done = static_cast<LONG>(source.Read(buffer, static_cast<size_t>(requested)));
    return 0;
  } catch (...) {
    source.Error = std::current_exception();
    return 1;
  }
}

bool IsDark(const TUXLPalette& palette) noexcept {
  const COLORREF c = palette.Field;
  return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 < 128 * 1000;
}

}  // namespace

std::optional<int> RichViewerZoomNumerator(int percent) noexcept {
  const int64_t p = percent;
  const int64_t n = p <= 100 ? RoundHundredthsHalfEven(p * 63 + 100) : RoundHundredthsHalfEven(p * 64);
  if (n < 2 || n > 4095) return std::nullopt;
  return static_cast<int>(n);
}

TUXLRichViewer::~TUXLRichViewer() {
  DestroyHandle();
  (void)Inner_.release();  // destroyed with its parent
}

void TUXLRichViewer::Create(HWND parent, const RECT& bounds, const TOptions& options, UINT_PTR id) {
  // No redraw of the whole window on every size step: the control repaints
  // what it needs, and the container has nothing of its own to show.
  CreateHandle({u"TUXLRichViewer", CS_DBLCLKS, IDC_ARROW, 0},
               {.Caption = u"",
                .Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                .ExStyle = WS_EX_CONTROLPARENT,
                .Bounds = bounds,
                .Parent = parent,
                .Id = id});
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
  // Scroll bars shown disabled rather than hidden: the text does not reflow
  // when it grows past the window.
  if (options.VerticalScrollBar) style |= WS_VSCROLL | ES_DISABLENOSCROLL;
  LoadRichEdit();
  Inner_.reset(::CreateWindowExW(options.Border ? WS_EX_CLIENTEDGE : 0, L"RICHEDIT20W", L"", style, 0, 0,
                                 bounds.right, bounds.bottom, Handle(), nullptr, ::GetModuleHandleW(nullptr),
                                 nullptr));
  if (!Inner_) RaiseLastOSError();
  ::SetPropW(Inner_.get(), kViewerProperty, this);
  InnerBaseProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(Inner_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InnerProc)));

  const HWND inner = Inner_.get();
  ::SendMessageW(inner, EM_SETREADONLY, TRUE, 0);
  ::SendMessageW(inner, EM_SETEVENTMASK, 0,
                 ENM_CHANGE | ENM_REQUESTRESIZE | ENM_SELCHANGE | ENM_PROTECTED | ENM_LINK);
  ::SendMessageW(inner, EM_AUTOURLDETECT, TRUE, 0);
  ::SendMessageW(inner, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  // A font before any text: RTF streamed into a control without one comes
  // out all bold.
  SetFont(reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0)));
  SetPalette(Palette_);
}

void TUXLRichViewer::LoadFromStream(TStream* stream) {
  if (!stream) return;
  Stream(SF_RTF, [stream](void* buffer, size_t count) { return stream->Read(buffer, count); });
}

void TUXLRichViewer::LoadRtf(std::string_view rtf) {
  Stream(SF_RTF, [&rtf](void* buffer, size_t count) {
    const size_t n = std::min(count, rtf.size());
    std::memcpy(buffer, rtf.data(), n);
    rtf.remove_prefix(n);
    return n;
  });
}

void TUXLRichViewer::SetText(std::u16string_view text) {
  // Streamed as plain text: a text that happens to start like RTF stays text.
  std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  Stream(SF_TEXT | SF_UNICODE, [&bytes](void* buffer, size_t count) {
    const size_t n = std::min(count, bytes.size());
    std::memcpy(buffer, bytes.data(), n);
    bytes.remove_prefix(n);
    return n;
  });
}

std::u16string TUXLRichViewer::Text() const {
  const int length = ::GetWindowTextLengthW(Inner_.get());
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(Inner_.get(), W(text), length + 1)));
  return text;
}

void TUXLRichViewer::Stream(UINT format, const std::function<size_t(void*, size_t)>& read) {
  TStreamSource source{read, nullptr};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &ReadStream;
  ::SendMessageW(Inner_.get(), EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
  if (source.Error) std::rethrow_exception(source.Error);
  ApplyTextColor();
}

void TUXLRichViewer::SetPalette(const TUXLPalette& palette) {
  Palette_ = palette;
  if (!Inner_) return;
  ::SendMessageW(Inner_.get(), EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(Palette_.Field));
  ApplyTextColor();
  ::InvalidateRect(Inner_.get(), nullptr, TRUE);
}

void TUXLRichViewer::SetFont(HFONT font) {
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (Inner_) ::SendMessageW(Inner_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TUXLRichViewer::ApplyTextColor() {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = Palette_.Text;
  ::SendMessageW(Inner_.get(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  // Rich text written for a white page keeps its black on a dark background:
  // in the dark all of it takes the palette's colour, or it cannot be read.
  if (IsDark(Palette_))
    ::SendMessageW(Inner_.get(), EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  Zoom(ZoomPercent_);
}

void TUXLRichViewer::Zoom(int percent) {
  const std::optional<int> numerator = RichViewerZoomNumerator(percent);
  if (!numerator) return;
  ZoomPercent_ = percent;
  if (Inner_) ::SendMessageW(Inner_.get(), EM_SETZOOM, static_cast<WPARAM>(*numerator), kZoomDenominator);
}

void TUXLRichViewer::ChangeScale(int multiplier, int divider) {
  Zoom(TScaleFactor{multiplier, divider}.Apply(ZoomPercent_));
}

void TUXLRichViewer::LinkClicked(LONG start, LONG end) {
  if (end <= start) return;
  std::u16string link(static_cast<size_t>(end - start) + 1, u'\0');
  TEXTRANGEW range{{start, end}, W(link)};
  link.resize(static_cast<size_t>(
      ::SendMessageW(Inner_.get(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
  if (link.empty()) return;
  bool handled = false;
  if (OnLinkClick) OnLinkClick(*this, link, handled);
  if (!handled) OpenLink(link);
}

LRESULT TUXLRichViewer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == Inner_.get() && header->code == EN_LINK) {
        const auto* link = reinterpret_cast<const ENLINK*>(lParam);
        if (link->msg == WM_LBUTTONUP) LinkClicked(link->chrg.cpMin, link->chrg.cpMax);
        return 0;
      }
      break;
    }
    case WM_SIZE:
      if (Inner_) ::MoveWindow(Inner_.get(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (Inner_) ::SetFocus(Inner_.get());
      return 0;
    case WM_SETFONT:
      // The rich text keeps its own fonts: a parent handing its font to every
      // control must not flatten the licence's bold headings.
      return 0;
    case WM_GETFONT:
      return Inner_ ? ::SendMessageW(Inner_.get(), WM_GETFONT, 0, 0) : 0;
    case WM_ERASEBKGND:
      return 1;  // the control covers the whole window
  }
  return DefaultProc(message, wParam, lParam);
}

LRESULT CALLBACK TUXLRichViewer::InnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* self = static_cast<TUXLRichViewer*>(::GetPropW(window, kViewerProperty));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  const WNDPROC base = self->InnerBaseProc_;
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    ::RemovePropW(window, kViewerProperty);
    return ::CallWindowProcW(base, window, message, wParam, lParam);
  }
  if (message == WM_GETOBJECT && !self->AccessibleName_.empty()) {
    LRESULT answer = 0;
    const auto text = [window] {
      std::u16string value(static_cast<size_t>(::GetWindowTextLengthW(window)), u'\0');
      value.resize(
          static_cast<size_t>(::GetWindowTextW(window, win::W(value), static_cast<int>(value.size() + 1))));
      return value;
    };
    if (AnswerWithAccessibleName(window, wParam, lParam, self->AccessibleName_, answer, text)) return answer;
  }
  LRESULT result = ::CallWindowProcW(base, window, message, wParam, lParam);
  if (message == WM_GETDLGCODE) {
    // Read-only text takes no Tab and no Enter or Esc: they move on, press
    // the default button, cancel. Nor is its text selected when Tab enters.
    result &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_HASSETSEL);
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key && key->message == WM_KEYDOWN &&
        (key->wParam == VK_TAB || key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
      result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
  }
  return result;
}

}  // namespace uxl
