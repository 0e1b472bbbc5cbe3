// The toolkit's controls as a person uses them: a gallery form of real
// Common Controls 6 controls, driven by real keyboard input. Needs a display (runs under Xvfb as
// uxl_ui_display_tests; skips without one).

#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/ui/form.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/toolkit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

using namespace uxl;

namespace {

class TGallery : public TUXLForm {
 public:
  HWND Button = nullptr, Check = nullptr, Radio1 = nullptr, Radio2 = nullptr, Edit = nullptr;
  HWND Progress = nullptr, Combo = nullptr, Memo = nullptr, Ok = nullptr, Cancel = nullptr;
  int Pressed = 0;  // the id of the last pressed push button

  void Create() {
    CreateForm(u"TGalleryForm", u"Gallery", {420, 300});
    const auto make = [this](const wchar_t* cls, const wchar_t* text, DWORD style, int id, RECT r) {
      const RECT s = ScaleFactor().Apply(r);
      return ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, s.left, s.top, s.right - s.left,
                               s.bottom - s.top, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               nullptr, nullptr);
    };
    Button = make(L"BUTTON", L"&Browse...", WS_TABSTOP | BS_PUSHBUTTON, 100, {16, 16, 116, 42});
    Check = make(L"BUTTON", L"&Remember the folder", WS_TABSTOP | BS_AUTOCHECKBOX, 101, {16, 52, 216, 74});
    Radio1 = make(L"BUTTON", L"&Normal", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 102, {16, 80, 216, 102});
    Radio2 = make(L"BUTTON", L"&Portable", BS_AUTORADIOBUTTON, 103, {16, 104, 216, 126});
    Edit = make(L"EDIT", L"C:\\Program Files\\Vesk", WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 104,
                {16, 134, 404, 158});
    Progress = make(PROGRESS_CLASSW, L"", 0, 105, {16, 166, 404, 180});
    Combo = make(WC_COMBOBOXEXW, L"", WS_TABSTOP | CBS_DROPDOWNLIST, 106, {232, 16, 404, 200});
    Memo = make(L"RICHEDIT20W", L"Licence text", WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY, 107,
                {16, 188, 404, 250});
    Ok = make(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, {224, 262, 308, 288});
    Cancel = make(L"BUTTON", L"Cancel", WS_TABSTOP, IDCANCEL, {320, 262, 404, 288});
    ::SendMessageW(Progress, PBM_SETPOS, 40, 0);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = -1;
    item.pszText = const_cast<wchar_t*>(L"English");
    ::SendMessageW(Combo, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ::SendMessageW(Combo, CB_SETCURSEL, 0, 0);
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
    ::SetFocus(Button);
    ::UpdateWindow(Handle());
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 100)) {
      Pressed = LOWORD(wParam);
      return 0;
    }
    return TUXLForm::WindowProc(message, wParam, lParam);
  }
};

// Real key strokes through the system's input queue, then the form's loop
// runs until the condition holds (at most 5 s).
template <typename Condition>
bool Type(std::vector<WORD> keys, Condition done, bool alt = false) {
  std::vector<INPUT> inputs;
  const auto key = [&](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  if (alt) key(VK_MENU, false);
  for (WORD vk : keys) key(vk, false), key(vk, true);
  if (alt) key(VK_MENU, true);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  const ULONGLONG until = ::GetTickCount64() + 5000;
  // A thread timer wakes the loop to look at the condition again.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, nullptr);
  RunModalLoop([&] { return done() || ::GetTickCount64() > until; });
  ::KillTimer(nullptr, timer);
  return done();
}

VESK_DISPLAY_TEST(GalleryDisplay, KeyboardOnly) {
  const TUXLToolkit toolkit(u"Gallery");
  TGallery gallery;
  gallery.Create();
  ASSERT_TRUE(Type({}, [&] { return ::GetForegroundWindow() == gallery.Handle(); }));

  // Tab order follows creation: the push button, then the check box.
  ASSERT_TRUE(Type({VK_TAB}, [&] { return ::GetFocus() == gallery.Check; })) << "Tab";
  // Space toggles the check box.
  EXPECT_TRUE(Type({VK_SPACE}, [&] {
    return ::SendMessageW(gallery.Check, BM_GETCHECK, 0, 0) == BST_CHECKED;
  })) << "Space";
  // A mnemonic selects its radio button.
  EXPECT_TRUE(Type(
      {'P'}, [&] { return ::SendMessageW(gallery.Radio2, BM_GETCHECK, 0, 0) == BST_CHECKED; }, true))
      << "Alt+P";
  // Enter presses the default button, Esc the cancel one.
  ::SetFocus(gallery.Edit);
  EXPECT_TRUE(Type({VK_RETURN}, [&] { return gallery.Pressed == IDOK; })) << "Enter";
  EXPECT_TRUE(Type({VK_ESCAPE}, [&] { return gallery.Pressed == IDCANCEL; })) << "Esc";
}

}  // namespace
