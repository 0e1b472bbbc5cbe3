// vesk_gallery.exe: every control of the toolkit on one form, for the
// display tests and for people to look at. Not shipped. It starts in the
// user's colour scheme at the display's DPI, follows a live switch of the
// scheme and a WM_DPICHANGED, and ends when its window is closed.

#include "uxl/ui/form.h"
#include "uxl/ui/formatted_label.h"
#include "uxl/ui/image_view.h"
#include "uxl/ui/link_label.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/rich_viewer.h"
#include "uxl/ui/toolkit.h"
#include "uxl/ui/validation_label.h"

#include <commctrl.h>

#include <memory>
#include <vector>

namespace {

using namespace uxl;

// RTF shown read-only in the rich viewer; \fs18 is in half-points, so the text is 9 point, the
// same 9 the form passes to FontHeight for its own font.
const char kLicence[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Segoe UI;}}\\f0\\fs18 "
    "{\\b Licence agreement}\\par Vesk is free for personal use. The full terms are at "
    "https://vesk.example/terms.\\par}";

// An image of the gallery's resources (RCDATA).
std::unique_ptr<TUXLImage> LoadGalleryImage(const wchar_t* name) {
  // Resources of type 10 (RT_RCDATA) are looked up in the running executable; a missing resource
  // or a failed load gives null, otherwise the image is built from the locked bytes and their
  // size.
  const HMODULE module = ::GetModuleHandleW(nullptr);
  const HRSRC found = ::FindResourceW(module, name, MAKEINTRESOURCEW(10));
  const HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  if (!loaded) return nullptr;
  return std::make_unique<TUXLImage>(::LockResource(loaded), ::SizeofResource(module, found));
}

// The form owns ten standard Win32 controls, kept as raw handles in Standard_, and five toolkit
// controls held as members, and lays them all out again on every scale change.
class TGallery : public TUXLForm {
 public:
  // The form exists first, then every control is created at zero size; ScaleChanged places them
  // and ColorSchemeChanged colours them before the window is first shown.
  void Create() {
    CreateForm(u"TGalleryForm", u"Gallery", {600, 420});
    // Each handle is appended to Standard_, so creation order is the index that ScaleChanged pairs
    // with its places table and that makes Standard_[1] the edit box focused at the end.
    const auto make = [this](const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
      const HWND control =
          ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
      Standard_.push_back(control);
      return control;
    };
    make(L"STATIC", L"&Destination folder:", SS_LEFT, 100);
    make(L"EDIT", L"C:\\Program Files\\Vesk", WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 101);
    make(L"BUTTON", L"&Browse...", WS_TABSTOP | BS_PUSHBUTTON, 102);
    const HWND check = make(L"BUTTON", L"&Remember the folder", WS_TABSTOP | BS_AUTOCHECKBOX, 103);
    // WS_GROUP starts a new group here and again at the combo box, so the two radio buttons form
    // one group that the arrow keys move between.
    const HWND normal = make(L"BUTTON", L"&Normal", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 104);
    make(L"BUTTON", L"&Portable", BS_AUTORADIOBUTTON, 105);
    const HWND combo = make(WC_COMBOBOXEXW, L"", WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 106);
    const HWND progress = make(PROGRESS_CLASSW, L"", 0, 107);
    make(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    make(L"BUTTON", L"Cancel", WS_TABSTOP, IDCANCEL);
    ::SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(normal, BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(progress, PBM_SETPOS, 40, 0);
    // iItem -1 appends the item at the end; CB_SETCURSEL 0 then shows it as the chosen one.
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = -1;
    item.pszText = const_cast<wchar_t*>(L"English");
    ::SendMessageW(combo, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);

    // The toolkit controls start at a 1x1 placeholder and get their real places in ScaleChanged;
    // ids 110 to 114 follow the standard controls' 100 to 107.
    Label_.Create(Handle(), {0, 0, 1, 1}, 110);
    Label_.SetCaption(u"Read [B]more[/B] on [URL=https://vesk.example]our site[/URL].");
    Viewer_.Create(Handle(), {0, 0, 1, 1}, 111);
    Viewer_.LoadRtf(kLicence);
    Link_.Create(Handle(), {0, 0, 1, 1}, 112);
    Link_.SetCaption(u"Vesk home page");
    Link_.SetUrl(u"https://vesk.example");
    Warning_.Create(Handle(), {0, 0, 1, 1}, 113);
    Warning_.SetCaption(u"The folder is not empty.");
    // Both images are loaded once here; ColorSchemeChanged only switches which one the view shows.
    LightImage_ = LoadGalleryImage(L"GALLERY_LIGHT");
    DarkImage_ = LoadGalleryImage(L"GALLERY_DARK");
    Image_.Create(Handle(), {0, 0, 1, 1}, 114);
    Image_.SetFit(TUXLImageView::TFit::Proportional);
    Image_.SetCaption(u"Vesk");

    // Calling both overrides once applies the starting DPI and scheme through the same code that
    // later follows live changes.
    ScaleChanged();
    ColorSchemeChanged();
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
    ::SetFocus(Standard_[1]);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_COMMAND:
        // OK and Cancel end the gallery with their id as its exit code.
        if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
          // IDOK is 1 and IDCANCEL 2, and WM_DESTROY posts this value as the quit code; closing
          // from the title bar leaves Result_ at 0.
          Result_ = LOWORD(wParam);
          ::DestroyWindow(Handle());
          return 0;
        }
        break;
      case WM_DPICHANGED: {
        // Dpi() is read before and after the form's own handling so the viewer gets both the old
        // and the new value.
        const int old = Dpi();
        const LRESULT result = TUXLForm::WindowProc(message, wParam, lParam);
        Viewer_.ChangeScale(Dpi(), old);
        return result;
      }
      case WM_DESTROY:
        ::PostQuitMessage(Result_);
        return 0;
    }
    return TUXLForm::WindowProc(message, wParam, lParam);
  }

  // Every control at its place for the form's DPI (rectangles at 96 DPI),
  // with the form's font made for that DPI.
  void ScaleChanged() override {
    // One entry per standard control, in creation order; the loop indexes this table by position
    // in Standard_, so a control added in Create needs a matching entry here.
    static const RECT places[] = {
        {16, 16, 300, 34},     // label
        {16, 36, 360, 60},     // edit
        {368, 35, 464, 61},    // browse
        {16, 72, 250, 94},     // check box
        {16, 100, 200, 122},   // radio buttons
        {16, 124, 200, 146},   //
        {260, 72, 464, 200},   // combo box and its list
        {16, 156, 464, 172},   // progress bar
        {288, 380, 372, 406},  // OK
        {380, 380, 464, 406},  // Cancel
    };
    const TScaleFactor scale = ScaleFactor();
    LOGFONTW lf{};
    lf.lfHeight = FontHeight(9, Dpi());
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(lf.lfFaceName, L"Segoe UI");
    // The new font stays owned by this local until every control has been sent it.
    win::UniqueFont font(::CreateFontIndirectW(&lf));
    const auto place = [&](HWND control, const RECT& at) {
      const RECT r = scale.Apply(at);
      ::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    };
    for (size_t i = 0; i < Standard_.size(); ++i) place(Standard_[i], places[i]);
    place(Label_.Handle(), {16, 182, 464, 214});
    place(Viewer_.Handle(), {16, 220, 464, 330});
    place(Link_.Handle(), {16, 336, 250, 356});
    place(Warning_.Handle(), {16, 360, 380, 380});
    place(Image_.Handle(), {480, 16, 584, 256});
    Font_ = std::move(font);  // the old one after the controls let go of it
  }

  void ColorSchemeChanged() override {
    const TUXLPalette& p = Palette();
    Label_.SetColors(
        {.Text = p.Text, .Link = p.Link, .DisabledText = p.DisabledText, .Background = p.Background});
    Viewer_.SetPalette(p);
    Link_.SetPalette(p);
    Warning_.SetPalette(p);
    Image_.SetPalette(p);
    // A resource that failed to load passes a null image here.
    Image_.SetImage(ColorScheme() == TColorScheme::Dark ? DarkImage_.get() : LightImage_.get());
  }

 private:
  int Result_ = 0;
  std::vector<HWND> Standard_;
  TUXLFormattedLabel Label_;
  TUXLRichViewer Viewer_;
  TUXLLinkLabel Link_;
  TUXLValidationLabel Warning_;
  // Declared before Image_, so both images are destroyed after the view that shows them, members
  // going in reverse order.
  std::unique_ptr<TUXLImage> LightImage_, DarkImage_;
  TUXLImageView Image_;
  win::UniqueFont Font_;
};

}  // namespace

int wmain() {
  // The toolkit object lives until wmain returns, after the message loop and the form's window
  // have ended.
  const TUXLToolkit toolkit(u"Gallery");
  TGallery gallery;
  gallery.Create();
  return RunMessageLoop();
}
