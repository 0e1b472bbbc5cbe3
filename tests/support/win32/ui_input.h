#pragma once
// Keyboard and mouse input as a person gives it: SendInput puts the events in
// the system's input queue (under Wine the same path X input takes), so they
// go to the foreground window's focused control, move the focus with Tab and
// reach mnemonics and default buttons as typed keys do. Not messages posted to
// a window: those skip focus, activation and the dialog manager.
//
//   vesk_test::ui::BringToFront(form);
//   vesk_test::ui::PressKeys(u"Tab Alt+N Enter");
//   vesk_test::ui::Click(checkBox);

#include "uxl/sys/win32/win.h"

#include <string_view>

namespace vesk_test::ui {

// Makes the window the foreground window and waits until it is; false when
// it did not become it in time.
bool BringToFront(HWND window);

// Presses and releases keys one after the other, names separated by spaces;
// "+" holds modifiers: "Tab", "Shift+Tab", "Alt+N", "Enter", "Escape", "Space",
// "Up", "F1", "A", "5". False (nothing sent) for a name it does not know.
bool PressKeys(std::u16string_view keys);

// Types the text as Unicode characters into the focused control.
void TypeText(std::u16string_view text);

// Moves the mouse to a point on the screen and clicks the left button there.
void ClickAt(POINT screen);
// Clicks the middle of the window, or the point (x, y) of its client area.
void Click(HWND window);
void Click(HWND window, int x, int y);
// Moves the mouse without clicking (hover: cursor shape, hot tracking).
void MoveTo(POINT screen);

}  // namespace vesk_test::ui
