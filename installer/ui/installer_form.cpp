#include "installer/ui/installer_form.h"

#include "installer/core/installer.h"
#include "installer/core/installer_thread.h"
#include "installer/core/product_info.h"
#include "installer/core/resource_image.h"
#include "installer/core/resources.h"
#include "installer/ui/page_finish.h"
#include "installer/ui/page_install.h"
#include "installer/ui/palette.h"
#include "uxl/ui/folder_browser.h"
#include "uxl/ui/image.h"
#include "uxl/ui/message_dialogs.h"

namespace installer {

using uxl::win::W;

TInstallerForm::TInstallerForm(TSpawnProgram spawn) : Spawn_(std::move(spawn)), Layout_(LoadFormLayout()) {
  UpdatePalette();
  CreateForm(u"TInstallerForm", u"", Layout_.ClientSize);
  // A fixed dialog that can be put aside: a minimize box, no maximize box.
  const HWND window = Handle();
  ::SetWindowLongPtrW(window, GWL_STYLE,
                      (::GetWindowLongPtrW(window, GWL_STYLE) | WS_MINIMIZEBOX) & ~WS_MAXIMIZEBOX);
  RECT frame;
  ::GetWindowRect(window, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  ::SetWindowPos(window, nullptr, work.left + (work.right - work.left - (frame.right - frame.left)) / 2,
                 work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  Header_ = LoadImage(Installer->Resources(), u"header.png");
  HeaderDark_ = LoadImage(Installer->Resources(), u"header_dark.png");
  lbVerInfo.SetBounds(Layout_.VerInfo);
  lbVerInfo.SetFontColor(installer::Palette().VersionText);
  // On the footer's fill: the form clips its children, nothing shows through.
  lbVerInfo.SetTransparent(false);
  bBack.SetBounds(Layout_.Back);
  bBack.OnClick = [this] { bBackClick(); };
  bNext.SetBounds(Layout_.Next);
  bNext.SetDefault(true);
  bNext.OnClick = [this] { bNextClick(); };
  bCancel.SetBounds(Layout_.Cancel);
  // Esc comes here too (the dialog manager names this button with IDCANCEL):
  // after the run it does nothing, as the hidden button.
  bCancel.OnClick = [this] {
    if (Installer->State() != isFinished) Close();
  };
  // Tab order: Back, Next, Cancel; the dialog manager's Enter goes to IDOK,
  // its Esc to IDCANCEL.
  lbVerInfo.CreateHandle(window, ScaleFactor());
  bBack.CreateHandle(window, ScaleFactor());
  bNext.CreateHandle(window, ScaleFactor(), IDOK);
  bCancel.CreateHandle(window, ScaleFactor(), IDCANCEL);
  MakeFonts();

  // Registered before the pages, so that the install page hears of the
  // run's end first and the form moves on after it.
  Installer->AddListener(this);
  try {
    CreatePages();
    LoadTexts();
    UpdateButtons();
    SetActivePage(Pages_.First());
  } catch (...) {
    // No destructor runs for a form that was not made: nothing may keep it.
    Installer->RemoveListener(this);
    throw;
  }
  Listening_ = true;
}

TInstallerForm::~TInstallerForm() {
  if (Listening_) {
    Installer->RunFinishActions(Spawn_);
    Installer->RemoveListener(this);
  }
}

void TInstallerForm::Show() {
  ::ShowWindow(Handle(), SW_SHOW);
  ::SetForegroundWindow(Handle());
  ::UpdateWindow(Handle());
}

void TInstallerForm::CreatePages() {
  const auto adder = [this](TInstallerPageClass pageClass) {
    if (pageClass) Pages_.AddPage(pageClass);
  };
  if (!Installer->HasOption(ioAuto)) Installer->ProductInfo().PopulatePages(adder);
  if (Installer->Mode() == imUninstall) {
    adder(TInstallerPageClass::Of<TInstallerPageUninstall>());
    adder(TInstallerPageClass::Of<TInstallerPageUninstallFinish>());
  } else {
    adder(TInstallerPageClass::Of<TInstallerPageInstall>());
    adder(TInstallerPageClass::Of<TInstallerPageFinish>());
  }
}

void TInstallerForm::LoadTexts() {
  TInstallerResources& texts = Installer->Resources();
  ::SetWindowTextW(Handle(), W(texts.GetText(u"Common", u"Caption")));
  bBack.SetCaption(texts.GetText(u"Common", u"bBack"));
  bNext.SetCaption(texts.GetText(u"Common", u"bNext"));
  bCancel.SetCaption(texts.GetText(u"Common", u"lCancel"));
  uxl::MsgDlgButtonCaption(uxl::mbcCancel) = texts.GetText(u"Common", u"lCancel");
  uxl::MsgDlgButtonCaption(uxl::mbcOK) = texts.GetText(u"Common", u"lOk");
  uxl::FolderBrowserTexts() = {texts.GetText(u"Common", u"lBrowse"), texts.GetText(u"Common", u"lNewFolder")};
  lbVerInfo.SetCaption(Installer->ProductInfo().GetFullVersion());
}

TInstallerFormRects TInstallerForm::Rects() const {
  RECT client;
  ::GetClientRect(Handle(), &client);
  return FormRects(client, ScaleFactor());
}

void TInstallerForm::SetActivePage(TInstallerCustomPage* page) {
  if (page == Current_) return;
  if (Current_) Current_->SetVisible(false);
  Current_ = page;
  if (page) {
    RECT client;
    ::GetClientRect(Handle(), &client);
    const RECT bounds = PageBounds(Rects(), client, page->IsFullScreen(), ScaleFactor());
    if (!page->Handle()) page->CreateHandle(Handle(), ScaleFactor());
    // First in the tab order: the page's controls, then Back and Next.
    ::SetWindowPos(page->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    page->Place({bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top},
                ScaleFactor());
    page->Prepare();
    page->SetVisible(true);
    page->Shown();
  }
  UpdateButtons();
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TInstallerForm::KeepFocusUsable() {
  const HWND focus = ::GetFocus();
  // A box of the form's own has it: the form gets it back when the box goes.
  if (focus && focus != Handle() && !::IsChild(Handle(), focus)) return;
  if (focus && focus != Handle() && ::IsWindowVisible(focus) && ::IsWindowEnabled(focus)) return;
  // A control hidden or disabled with the focus (Next while installing)
  // leaves it nowhere, and then no key reaches the wizard: Next takes it
  // when it may be pressed, else Cancel.
  if (::IsWindowVisible(bNext.Handle()) && ::IsWindowEnabled(bNext.Handle()))
    bNext.SetFocus();
  else if (::IsWindowVisible(bCancel.Handle()))
    bCancel.SetFocus();
}

void TInstallerForm::UpdateButtons() {
  bBack.SetVisible(Pages_.CanGoBack(Current_));
  // Once the run has finished there is nothing left to cancel.
  bCancel.SetVisible(Installer->State() != isFinished);
  bNext.SetEnabled(Pages_.CanGoNext(Current_) || (Current_ && Current_ == Pages_.Last()));
  bNext.SetCaption(Installer->Resources().GetText(u"Common", NextCaptionKey(Pages_.GetNextPage(Current_))));
  if (Installer->State() == isFinished)
    ::EnableMenuItem(::GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  Strip_.Calculate(Rects().Strip, Pages_.Count(), ScaleFactor());
  KeepFocusUsable();
}

void TInstallerForm::bBackClick() {
  if (Pages_.CanGoBack(Current_)) SetActivePage(Pages_.GetPrevPage(Current_));
}

void TInstallerForm::bNextClick() {
  if (Pages_.CanGoNext(Current_))
    SetActivePage(Pages_.GetNextPage(Current_));
  else if (Current_ && Current_ == Pages_.Last())
    Close();
}

void TInstallerForm::Close() {
  if (Handle() && FormCloseQuery()) ::DestroyWindow(Handle());
}

bool TInstallerForm::FormCloseQuery() {
  if (Installer->State() == isFinished) return true;
  // Nothing is written while the user decides: the run holds still at its
  // next safe point until the answer.
  TInstallerThread* thread = Installer->State() == isRunning ? Installer->Thread() : nullptr;
  if (thread) thread->Pause();
  if (!AskToStop()) {
    if (thread) thread->Resume();
    return false;
  }
  if (Installer->State() == isIdle) return true;
  // The run ended while the question was up: its finish page shows now.
  if (Installer->State() == isFinished) return false;
  // The run is cancelled, not waited for here: this query may run inside a
  // progress notification (the install page lets messages through while the
  // worker is blocked sending it), and a wait for the worker there would
  // never end. The worker stops at its next step and sends NotifyFinished
  // cancelled; the installer adds "E4" and the form moves to the finish
  // page, whose Finish closes it.
  if (thread) thread->Terminate();
  return false;
}

bool TInstallerForm::AskToStop() {
  TInstallerResources& texts = Installer->Resources();
  const bool uninstalling = Installer->Mode() == imUninstall;
  std::u16string caption(::GetWindowTextLengthW(Handle()), u'\0');
  ::GetWindowTextW(Handle(), W(caption), static_cast<int>(caption.size()) + 1);
  // The buttons say what they do; Esc and the close box keep the run going.
  const std::vector<uxl::TMessageButton> buttons = {
      {uxl::mbcOK, IDOK, texts.GetText(u"Common", uninstalling ? u"bStopUninstall" : u"bStopSetup")},
      {uxl::mbcCancel, IDCANCEL, texts.GetText(u"Common", u"bContinue")}};
  const std::u16string question = texts.GetText(u"Common", uninstalling ? u"QMU" : u"QM");
  return uxl::ShowChoice(Handle(), question, caption, buttons, 1) == IDOK;
}

void TInstallerForm::Notify(uint32_t kind, intptr_t param) {
  static_cast<void>(param);
  switch (kind) {
    case NotifyFinished:
      if (Installer->HasOption(ioAuto) && !Installer->HasErrors())
        Close();
      else
        bNextClick();
      break;
    case NotifyStateChanged:
      UpdateButtons();
      break;
    case NotifyRepaint:
      ::InvalidateRect(Handle(), nullptr, FALSE);
      break;
    default:
      break;
  }
}

void TInstallerForm::MakeFonts() {
  const auto font = [this](int points) {
    return uxl::win::UniqueFont(::CreateFontW(
        uxl::FontHeight(points, Dpi()), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
  };
  TitleFont_ = font(11);
  DescriptionFont_ = font(Layout_.FontSize);
  bBack.SetFont(Layout_.FontSize);
  bNext.SetFont(Layout_.FontSize);
  bCancel.SetFont(Layout_.FontSize);
  lbVerInfo.SetFont(Layout_.FontSize);
  FooterBrush_.reset(::CreateSolidBrush(installer::Palette().Accent));
}

void TInstallerForm::PlaceControls() {
  const uxl::TScaleFactor scale = ScaleFactor();
  for (uxl::TUXLControl* control :
       {static_cast<uxl::TUXLControl*>(&lbVerInfo), static_cast<uxl::TUXLControl*>(&bBack),
        static_cast<uxl::TUXLControl*>(&bNext), static_cast<uxl::TUXLControl*>(&bCancel)})
    control->Place(scale.Apply(control->Bounds()), scale);
  RECT client;
  ::GetClientRect(Handle(), &client);
  for (int i = 0; i < Pages_.Count(); ++i) {
    TInstallerCustomPage* page = Pages_.Items(i);
    if (!page->Handle()) continue;
    const RECT r = PageBounds(Rects(), client, page->IsFullScreen(), scale);
    page->Place({r.left, r.top, r.right - r.left, r.bottom - r.top}, scale);
  }
}

void TInstallerForm::ScaleChanged() {
  MakeFonts();
  PlaceControls();
  Strip_.Calculate(Rects().Strip, Pages_.Count(), ScaleFactor());
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TInstallerForm::ColorSchemeChanged() {
  UpdatePalette();
  lbVerInfo.SetFontColor(installer::Palette().VersionText);
  FooterBrush_.reset(::CreateSolidBrush(installer::Palette().Accent));
  for (int i = 0; i < Pages_.Count(); ++i)
    Pages_.Items(i)->SetColors(installer::Palette().Text, installer::Palette().PageBackground1);
}

void TInstallerForm::Paint(HDC dc, const RECT& client) {
  const TInstallerPalette& palette = installer::Palette();
  const TInstallerFormRects rects = FormRects(client, ScaleFactor());
  const auto fill = [dc](const RECT& r, COLORREF color) {
    const uxl::win::UniqueBrush brush(::CreateSolidBrush(color));
    ::FillRect(dc, &r, brush.get());
  };
  fill(client, palette.PageBackground1);
  fill(rects.Footer, palette.Accent);
  fill({rects.Footer.left, rects.Footer.top, rects.Footer.right, rects.Footer.top + 2}, palette.Accent);
  const bool dark = ColorScheme() == uxl::TColorScheme::Dark;
  (dark ? HeaderDark_ : Header_)->Draw(dc, rects.Header);
  fill({rects.Header.left, rects.Header.bottom - 1, rects.Header.right, rects.Header.bottom}, palette.Accent);

  if (Current_) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, palette.HeaderText);
    const auto drawText = [&](HFONT font, const std::u16string& text, bool fromTop) {
      const uxl::win::SelectedObject selected(dc, font);
      RECT measured = rects.HeaderText;
      ::DrawTextW(dc, W(text), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      const int height = measured.bottom - measured.top;
      RECT band = rects.HeaderText;
      if (fromTop)
        band.bottom = band.top + height;
      else
        band.top = band.bottom - height;
      ::DrawTextW(dc, W(text), -1, &band, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    };
    drawText(TitleFont_.get(), Current_->Title, true);
    drawText(DescriptionFont_.get(), Current_->Description, false);
  }

  fill(Strip_.Bounds, palette.StripBackground);
  const int index = Pages_.IndexOf(Current_);
  if (index >= 0) {
    const TProgressStrip::TParts parts = Strip_.Parts(index, Current_->GetProgress());
    for (const RECT& dot : parts.Dots) fill(dot, palette.Accent);
    fill(parts.Fill, palette.Accent);
  }
}

LRESULT TInstallerForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  const uxl::TControlColors footer{installer::Palette().VersionText, installer::Palette().Accent,
                                   FooterBrush_.get()};
  if (HandleControlMessage({&lbVerInfo, &bBack, &bNext, &bCancel}, footer, message, wParam, lParam, result))
    return result;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      const uxl::win::PaintScope paint(Handle());
      RECT client;
      ::GetClientRect(Handle(), &client);
      // One pass into a memory bitmap, copied at once: no flicker.
      const uxl::win::UniqueMemoryDC memory(::CreateCompatibleDC(paint.dc()));
      const uxl::win::UniqueBitmap bitmap(::CreateCompatibleBitmap(paint.dc(), client.right, client.bottom));
      const uxl::win::SelectedObject selected(memory.get(), bitmap.get());
      Paint(memory.get(), client);
      ::BitBlt(paint.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
      return 0;
    }
    case WM_COMMAND:
      // Enter and Esc of the dialog manager: Next when it may be pressed;
      // Esc asks as the close box does, until the run finished.
      if (LOWORD(wParam) == IDOK) {
        if (::IsWindowEnabled(bNext.Handle())) bNextClick();
        return 0;
      }
      if (LOWORD(wParam) == IDCANCEL && Installer->State() != isFinished) {
        Close();
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      for (int i = 0; i < Pages_.Count(); ++i) Pages_.Items(i)->WindowDestroyed();
      lbVerInfo.WindowDestroyed();
      bBack.WindowDestroyed();
      bNext.WindowDestroyed();
      bCancel.WindowDestroyed();
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return TUXLForm::WindowProc(message, wParam, lParam);
}

}  // namespace installer
