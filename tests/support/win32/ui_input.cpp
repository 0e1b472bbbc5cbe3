/*
 * Turns key names, text and screen points into SendInput events. PressKeys parses a
 * space-separated list of chords, each made of "+"-joined names mapped by VirtualKey, and sends
 * nothing unless every name maps. Each chord is sent as its presses in order and its releases in
 * reverse, followed by a short pause. TypeText sends characters as Unicode key events, and the
 * mouse functions convert client or screen points into absolute coordinates before they move and
 * click. Every batch goes through Send, which empties its vector so it can be reused.
 */
#include "tests/support/win32/ui_input.h"

#include "tests/support/win32/ui_automation.h"

#include <chrono>
#include <string>
#include <vector>

namespace vesk_test::ui {

namespace {

// Only A to Z are folded, so key names match in any ASCII case; every other character must be
// identical.
bool SameAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

WORD VirtualKey(std::u16string_view name) {
  static constexpr struct {
    const char16_t* Name;
    WORD Key;
  } kNames[] = {
      {u"Tab", VK_TAB},       {u"Enter", VK_RETURN}, {u"Return", VK_RETURN},  {u"Escape", VK_ESCAPE},
      {u"Esc", VK_ESCAPE},    {u"Space", VK_SPACE},  {u"Backspace", VK_BACK}, {u"Delete", VK_DELETE},
      {u"Insert", VK_INSERT}, {u"Home", VK_HOME},    {u"End", VK_END},        {u"PageUp", VK_PRIOR},
      {u"PageDown", VK_NEXT}, {u"Up", VK_UP},        {u"Down", VK_DOWN},      {u"Left", VK_LEFT},
      {u"Right", VK_RIGHT},   {u"Shift", VK_SHIFT},  {u"Ctrl", VK_CONTROL},   {u"Control", VK_CONTROL},
      {u"Alt", VK_MENU},
  };
  for (const auto& k : kNames)
    if (SameAscii(name, k.Name)) return k.Key;
  // A letter maps to its uppercase virtual-key code, which equals its ASCII code, as do digits:
  // "n" and "N" both give 0x4E.
  if (name.size() == 1) {
    const char16_t c = name[0];
    if (c >= u'a' && c <= u'z') return static_cast<WORD>(c - u'a' + 'A');
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return static_cast<WORD>(c);
  }
  // Only F1 to F24: "F5" gives VK_F1 + 4, while "F0", "F25" or "Fx" fall through to 0, which
  // callers treat as an unknown name.
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == u'F' || name[0] == u'f')) {
    int n = 0;
    for (const char16_t c : name.substr(1)) {
      if (c < u'0' || c > u'9') return 0;
      n = n * 10 + (c - u'0');
    }
    if (n >= 1 && n <= 24) return static_cast<WORD>(VK_F1 + n - 1);
  }
  return 0;
}

INPUT KeyInput(WORD key, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // These navigation keys carry the extended flag; without it their scan codes name the
  // numeric-keypad keys that share them.
  if (key == VK_DELETE || key == VK_INSERT || key == VK_HOME || key == VK_END || key == VK_PRIOR ||
      key == VK_NEXT || key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT)
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return in;
}

void Send(std::vector<INPUT>& inputs) {
  if (inputs.empty()) return;
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  inputs.clear();
}

// Input is queued: give the receiving thread time to take it before the next
// chord, so that a key pressed after Tab lands on the newly focused control.
void LetItArrive() {
  ::Sleep(30);
}

}  // namespace

bool BringToFront(HWND window) {
  // SetForegroundWindow can be refused, so success is judged only by polling GetForegroundWindow
  // for up to five seconds.
  if (::GetForegroundWindow() != window) ::SetForegroundWindow(window);
  return WaitUntil([&] { return ::GetForegroundWindow() == window; }, std::chrono::seconds(5));
}

bool PressKeys(std::u16string_view keys) {
  std::vector<std::vector<WORD>> chords;
  size_t p = 0;
  while (p < keys.size()) {
    if (keys[p] == u' ') {
      ++p;
      continue;
    }
    size_t end = keys.find(u' ', p);
    if (end == std::u16string_view::npos) end = keys.size();
    std::vector<WORD> chord;
    const std::u16string_view text = keys.substr(p, end - p);
    size_t q = 0;
    // The search for "+" starts one past q, so a "+" at q becomes a name of its own. "Shift+Tab":
    // q=0 finds 5 and gives "Shift"; q=6 finds nothing and gives "Tab"; q=10 ends the loop.
    // "Ctrl++": "Ctrl", then the single "+" at 5 becomes VK_OEM_PLUS.
    while (q <= text.size()) {
      // "+" alone, or a trailing "+", is the plus key's name, not a separator.
      size_t plus = text.find(u'+', q + 1);
      if (plus == std::u16string_view::npos) plus = text.size();
      const WORD key = text.substr(q, plus - q) == u"+" ? VK_OEM_PLUS : VirtualKey(text.substr(q, plus - q));
      if (!key) return false;
      chord.push_back(key);
      q = plus + 1;
    }
    chords.push_back(chord);
    p = end;
  }
  std::vector<INPUT> inputs;
  for (const std::vector<WORD>& chord : chords) {
    for (const WORD key : chord) inputs.push_back(KeyInput(key, false));
    // Releases go in reverse, so in Alt+N the N is let go before Alt, as a person would release
    // them.
    for (auto k = chord.rbegin(); k != chord.rend(); ++k) inputs.push_back(KeyInput(*k, true));
    Send(inputs);
    LetItArrive();
  }
  return true;
}

void TypeText(std::u16string_view text) {
  std::vector<INPUT> inputs;
  for (const char16_t c : text) {
    for (const bool up : {false, true}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the UTF-16 unit travels in wScan and wVk stays 0; a surrogate pair
      // goes out as two separate units.
      in.ki.wScan = c;
      in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(in);
    }
  }
  Send(inputs);
  LetItArrive();
}

void MoveTo(POINT screen) {
  // Absolute coordinates run from 0 to 65535 across the primary screen; round
  // up so that scaling back lands on the pixel itself.
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Scaling by 65536 and rounding up: on a 1920-wide screen x=1 gives (65536+1919)/1920 = 35,
  // which maps back to pixel 1 rather than 0.
  in.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65536 + width - 1) / width);
  in.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65536 + height - 1) / height);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  std::vector<INPUT> inputs{in};
  Send(inputs);
  LetItArrive();
}

void ClickAt(POINT screen) {
  MoveTo(screen);
  // These button events carry no coordinates and no move flag, so they act where MoveTo has just
  // left the cursor.
  std::vector<INPUT> inputs(2);
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  Send(inputs);
  LetItArrive();
}

void Click(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  // Half the client width and height are client coordinates; the other overload turns them into
  // screen coordinates.
  Click(window, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

void Click(HWND window, int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(window, &p);
  ClickAt(p);
}

}  // namespace vesk_test::ui
