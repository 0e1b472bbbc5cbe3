#include "uxl/ui/language_dialog.h"

#include "uxl/fileformats/ini_file.h"
#include "uxl/ui/accessible_name.h"
#include "uxl/ui/icon_file.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/toolkit.h"
#include "uxl/utils/exception.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace uxl {

using win::W;

namespace {

constexpr int ComboId = 100;
constexpr wchar_t DialogProperty[] = L"TUXLCustomLanguageDialog";
constexpr wchar_t DefaultProcProperty[] = L"TUXLCustomLanguageDialog.DefaultProc";

// The list's windows answer some messages here first, then as the system's
// combo boxes do.
void Subclass(HWND window, void* dialog, WNDPROC procedure) {
  ::SetPropW(window, DialogProperty, dialog);
  ::SetPropW(window, DefaultProcProperty,
             reinterpret_cast<HANDLE>(
                 ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure))));
}

void Unsubclass(HWND window) noexcept {
  if (!window || !::IsWindow(window)) return;
  if (const HANDLE previous = ::GetPropW(window, DefaultProcProperty))
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  ::RemovePropW(window, DefaultProcProperty);
  ::RemovePropW(window, DialogProperty);
}

// The image list calls of the common controls, which the program loads from
// System32 at start (never imports: see TUXLToolkit).
struct TImageListCalls {
  HIMAGELIST(WINAPI* Create)(int, int, UINT, int, int) = nullptr;
  int(WINAPI* ReplaceIcon)(HIMAGELIST, int, HICON) = nullptr;
  BOOL(WINAPI* Draw)(HIMAGELIST, int, HDC, int, int, UINT) = nullptr;

  static const TImageListCalls& Get() {
    static const TImageListCalls calls = [] {
      TImageListCalls c;
      const HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll");
      FindFunction(comctl, "ImageList_Create", c.Create);
      FindFunction(comctl, "ImageList_ReplaceIcon", c.ReplaceIcon);
      FindFunction(comctl, "ImageList_Draw", c.Draw);
      return c;
    }();
    return calls;
  }
};

// Sizes the window so that its client area is Client, whatever its frame.
void SetClientSize(HWND window, SIZE client) {
  RECT outer;
  RECT inner;
  ::GetWindowRect(window, &outer);
  ::GetClientRect(window, &inner);
  const int frameX = (outer.right - outer.left) - inner.right;
  const int frameY = (outer.bottom - outer.top) - inner.bottom;
  ::SetWindowPos(window, nullptr, 0, 0, client.cx + frameX, client.cy + frameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOnScreen(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  RECT r;
  ::GetWindowRect(window, &r);
  const RECT& work = monitor.rcWork;
  const int left = work.left + ((work.right - work.left) - (r.right - r.left)) / 2;
  const int top = work.top + ((work.bottom - work.top) - (r.bottom - r.top)) / 2;
  ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveTo(HWND control, const RECT& r) {
  ::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The selected item's colours in the dark scheme, which the system's lists
// draw only in light colours.
constexpr COLORREF DarkSelection = RGB(0x1F, 0x5F, 0x9F);
constexpr COLORREF DarkSelectionText = RGB(0xFF, 0xFF, 0xFF);

}  // namespace

TLanguageDialogLayout LanguageDialogLayout(TScaleFactor scale) noexcept {
  // 220 × 75 at 96 DPI: the list at the top with margins of 8, OK and Cancel
  // side by side at the bottom, centred, 76 wide and 25 high, 8 above the edge.
  TLanguageDialogLayout layout{};
  layout.Client = scale.Apply(SIZE{220, 75});
  layout.Combo = scale.Apply(RECT{8, 8, 212, 8 + 160});
  layout.Ok = scale.Apply(RECT{32, 75 - 8 - 25, 108, 75 - 8});
  layout.Cancel = scale.Apply(RECT{112, 75 - 8 - 25, 188, 75 - 8});
  layout.IconSize = scale.Apply(16);
  return layout;
}

TUXLCustomLanguageDialog::~TUXLCustomLanguageDialog() {
  // Their procedure reaches this object: put the system's back first.
  for (const HWND control : {ComboInner_, Combo_}) Unsubclass(control);
}

void TUXLCustomLanguageDialog::Populate() {
  TUXLIniFile ini;
  EnumLanguages(ini, [this, &ini](int index) { List_.AddFile(ini, index); });
  SelectDefault();
}

void TUXLCustomLanguageDialog::SelectDefault() {
  List_.SelectDefault(static_cast<int32_t>(::GetUserDefaultUILanguage()));
}

bool TUXLCustomLanguageDialog::ShowModal() {
  Done_ = false;
  Chosen_ = false;
  CreateForm(u"TUXLLanguageDialog", u"Select Language", LanguageDialogLayout({}).Client);
  const HWND window = Handle();
  // A dialog frame without minimize box or icon. It is the program's first
  // window and has its taskbar button; it stays an ordinary window, which
  // others may cover, as any program's.
  ::SetWindowLongPtrW(window, GWL_STYLE,
                      ::GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_MINIMIZEBOX));
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, ::GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
  CreateControls();
  CentreOnScreen(window);
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  ::SetFocus(Combo_);
  RunModalLoop([this] { return Done_ || !Handle(); });
  DestroyHandle();
  Combo_ = ComboInner_ = Ok_ = Cancel_ = nullptr;
  return Chosen_;
}

void TUXLCustomLanguageDialog::CreateControls() {
  Combo_ = ::CreateWindowExW(
      0, WC_COMBOBOXEXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 0,
      Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(ComboId)), nullptr, nullptr);
  if (!Combo_) RaiseLastOSError();
  // Its items, and in the dark scheme its frame, are drawn here.
  ComboInner_ = reinterpret_cast<HWND>(::SendMessageW(Combo_, CBEM_GETCOMBOCONTROL, 0, 0));
  Subclass(Combo_, this, &ComboProc);
  if (ComboInner_) Subclass(ComboInner_, this, &ComboProc);
  Ok_ = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0,
                          0, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
  if (!Ok_) RaiseLastOSError();
  Cancel_ = ::CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                              0, 0, 0, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)),
                              nullptr, nullptr);
  if (!Cancel_) RaiseLastOSError();
  LoadFontAndFlags();
  FillComboBox();
  Layout();
}

void TUXLCustomLanguageDialog::LoadFontAndFlags() {
  // The flags at the window's scale, each from the image of its icon file
  // that suits that size best; a flag that does not load is left out.
  const int size = LanguageDialogLayout(ScaleFactor()).IconSize;
  const TImageListCalls& calls = TImageListCalls::Get();
  win::UniqueImageList flags(calls.Create ? calls.Create(size, size, ILC_COLOR32 | ILC_MASK, List_.Count(), 1)
                                          : nullptr);
  FlagIndex_.assign(static_cast<size_t>(List_.Count()), -1);
  for (int i = 0; i < List_.Count() && flags; ++i) {
    const win::UniqueIcon icon = IconFromIconFile(List_.Items(i).Icon, size);
    if (icon) FlagIndex_[static_cast<size_t>(i)] = calls.ReplaceIcon(flags.get(), -1, icon.get());
  }
  // The list lets go of the old flags before they go.
  ::SendMessageW(Combo_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(flags.get()));
  Flags_ = std::move(flags);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  font.lfHeight = FontHeight(9, Dpi());
  font.lfWidth = 0;
  win::UniqueFont scaled(::CreateFontIndirectW(&font));
  // After the flags: the list measures its items by the font and the flags' size.
  ::SendMessageW(Combo_, WM_SETFONT, reinterpret_cast<WPARAM>(scaled.get()), FALSE);
  ::SendMessageW(Ok_, WM_SETFONT, reinterpret_cast<WPARAM>(scaled.get()), FALSE);
  ::SendMessageW(Cancel_, WM_SETFONT, reinterpret_cast<WPARAM>(scaled.get()), FALSE);
  Font_ = std::move(scaled);
}

void TUXLCustomLanguageDialog::FillComboBox() {
  ::SendMessageW(Combo_, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < List_.Count(); ++i) {
    std::u16string name = List_.Items(i).Name;
    const int flag = FlagIndex_[static_cast<size_t>(i)];
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    item.iItem = i;
    item.pszText = W(name);
    // -1 would ask for the image by callback.
    item.iImage = item.iSelectedImage = flag < 0 ? I_IMAGENONE : flag;
    item.lParam = List_.Items(i).Data;
    ::SendMessageW(Combo_, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  ::SendMessageW(Combo_, CB_SETCURSEL, static_cast<WPARAM>(List_.ItemIndex()), 0);
}

void TUXLCustomLanguageDialog::Layout() {
  const TLanguageDialogLayout layout = LanguageDialogLayout(ScaleFactor());
  SetClientSize(Handle(), layout.Client);
  MoveTo(Combo_, layout.Combo);
  // A combo box takes its height as that of its field and dropped-down list
  // together (the ComboBoxEx keeps its inner one only as high as the field):
  // room for every language up to the layout's height, no empty rows below.
  if (ComboInner_) {
    const int field =
        static_cast<int>(::SendMessageW(ComboInner_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int item = static_cast<int>(::SendMessageW(ComboInner_, CB_GETITEMHEIGHT, 0, 0));
    const int frame = 2 * ScaleFactor().Apply(4);
    const int height = std::min<int>(layout.Combo.bottom - layout.Combo.top,
                                     field + frame + std::max(1, List_.Count()) * item + 2);
    ::SetWindowPos(ComboInner_, nullptr, 0, 0, layout.Combo.right - layout.Combo.left, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  MoveTo(Ok_, layout.Ok);
  MoveTo(Cancel_, layout.Cancel);
}

void TUXLCustomLanguageDialog::ScaleChanged() {
  if (!Combo_) return;
  LoadFontAndFlags();
  FillComboBox();
  Layout();
}

void TUXLCustomLanguageDialog::ColorSchemeChanged() {
  if (Combo_) ::InvalidateRect(Combo_, nullptr, TRUE);
}

LRESULT TUXLCustomLanguageDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        List_.SetItemIndex(static_cast<int>(::SendMessageW(Combo_, CB_GETCURSEL, 0, 0)));
        Chosen_ = true;
        Done_ = true;
        return 0;
      }
      if (LOWORD(wParam) == ComboId && HIWORD(wParam) == CBN_SELCHANGE) {
        List_.SetItemIndex(static_cast<int>(::SendMessageW(Combo_, CB_GETCURSEL, 0, 0)));
        return 0;
      }
      // Cancel and Esc leave without a language.
      if (LOWORD(wParam) == IDCANCEL) Done_ = true;
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
      // The close box and Alt+F4: as Cancel.
      Done_ = true;
      return 0;
    default:
      break;
  }
  return TUXLForm::WindowProc(message, wParam, lParam);
}

LRESULT CALLBACK TUXLCustomLanguageDialog::ComboProc(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) noexcept {
  const auto previous = reinterpret_cast<WNDPROC>(::GetPropW(window, DefaultProcProperty));
  auto* self = static_cast<TUXLCustomLanguageDialog*>(::GetPropW(window, DialogProperty));
  if (!previous) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    Unsubclass(window);
    return ::CallWindowProcW(previous, window, message, wParam, lParam);
  }
  try {
    // The system's combo box swallows Alt+F4 while it has the focus; the
    // window closes as it does from anywhere else.
    if (self && message == WM_SYSKEYDOWN && wParam == VK_F4) {
      ::PostMessageW(self->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    }
    if (self && window == self->Combo_) {
      // Without a label beside it the list would have no name for a screen reader.
      LRESULT result = 0;
      if (message == WM_GETOBJECT && AnswerWithAccessibleName(window, wParam, lParam, u"Language", result))
        return result;
      // The dropped-down list's background, below its items.
      if (message == WM_CTLCOLORLISTBOX)
        if (const auto answer = self->ControlColors().Answer(message, wParam, lParam)) return *answer;
      if (message == WM_DRAWITEM) {
        self->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
    }
    if (self && window == self->ComboInner_ && message == WM_PAINT &&
        self->ColorScheme() == TColorScheme::Dark) {
      const LRESULT result = ::CallWindowProcW(previous, window, message, wParam, lParam);
      self->DrawComboFrame();
      return result;
    }
  } catch (...) {
    HandleCurrentException();
  }
  return ::CallWindowProcW(previous, window, message, wParam, lParam);
}

void TUXLCustomLanguageDialog::DrawComboFrame() const {
  // The system draws the frame and the drop-down button in light colours
  // only: drawn over here, around the item the list drew itself.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!::GetComboBoxInfo(ComboInner_, &info)) return;
  const win::WindowDC dc(ComboInner_);
  if (!dc) return;
  RECT client;
  ::GetClientRect(ComboInner_, &client);
  const TScaleFactor scale = ScaleFactor();
  const int line = std::max(1, scale.Apply(1));
  ::ExcludeClipRect(dc.get(), info.rcItem.left, info.rcItem.top, info.rcItem.right, info.rcItem.bottom);
  const win::UniqueBrush background(::CreateSolidBrush(Palette().Field));
  ::FillRect(dc.get(), &client, background.get());
  const win::UniqueBrush face(::CreateSolidBrush(Palette().Control));
  ::FillRect(dc.get(), &info.rcButton, face.get());
  const win::UniquePen border(::CreatePen(PS_INSIDEFRAME, line, Palette().Border));
  const win::UniquePen arrow(::CreatePen(PS_SOLID, line, Palette().Text));
  {
    const win::SelectedObject pen(dc.get(), border.get());
    const win::SelectedObject noFill(dc.get(), ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc.get(), client.left, client.top, client.right, client.bottom);
  }
  // A chevron in the middle of the button.
  const RECT& b = info.rcButton;
  const int half = scale.Apply(4);
  const int x = (b.left + b.right) / 2;
  const int y = (b.top + b.bottom) / 2 + half / 2;
  const POINT chevron[] = {{x - half, y - half}, {x, y}, {x + half + 1, y - half - 1}};
  const win::SelectedObject pen(dc.get(), arrow.get());
  ::Polyline(dc.get(), chevron, 3);
}

void TUXLCustomLanguageDialog::DrawItem(const DRAWITEMSTRUCT& item) const {
  const HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  const bool dark = ColorScheme() == TColorScheme::Dark;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF back = selected ? (dark ? DarkSelection : ::GetSysColor(COLOR_HIGHLIGHT))
                                 : (dark ? Palette().Field : ::GetSysColor(COLOR_WINDOW));
  const COLORREF text = selected ? (dark ? DarkSelectionText : ::GetSysColor(COLOR_HIGHLIGHTTEXT))
                                 : (dark ? Palette().Text : ::GetSysColor(COLOR_WINDOWTEXT));
  const win::UniqueBrush brush(::CreateSolidBrush(back));
  ::FillRect(dc, &r, brush.get());
  const int index = static_cast<int>(item.itemID);
  if (index < 0 || index >= List_.Count()) return;

  const TScaleFactor scale = ScaleFactor();
  const int size = LanguageDialogLayout(scale).IconSize;
  const int flag = FlagIndex_[static_cast<size_t>(index)];
  const int iconLeft = r.left + scale.Apply(2);
  if (flag >= 0 && TImageListCalls::Get().Draw)
    TImageListCalls::Get().Draw(Flags_.get(), flag, dc, iconLeft, r.top + ((r.bottom - r.top) - size) / 2,
                                ILD_TRANSPARENT);
  // Names line up whether their language has a flag or not.
  RECT textRect = r;
  textRect.left = iconLeft + size + scale.Apply(4);
  std::u16string name = List_.Items(index).Name;
  const win::SelectedObject font(dc, Font_.get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, text);
  ::DrawTextW(dc, W(name), static_cast<int>(name.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) ::DrawFocusRect(dc, &r);
}

}  // namespace uxl
