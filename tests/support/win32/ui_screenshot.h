#pragma once
// What is on the screen where a window is, as a person sees it (other windows
// on top included), for pixel checks and PNG files to look at.
//
//   const auto shot = vesk_test::ui::CaptureWindow(form);
//   EXPECT_EQ(shot.At(10, 10), RGB(32, 32, 32));
//   vesk_test::ui::SavePng(shot, u"form-dark.png");

#include "uxl/sys/win32/win.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vesk_test::ui {

struct TScreenshot {
  int Left = 0;  // where the picture was taken, on the screen
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // rows top-down, 0x00RRGGBB

  // The colour at (x, y) of the picture as a COLORREF; CLR_INVALID outside it.
  COLORREF At(int x, int y) const;
  // The part of the picture in the rectangle (picture coordinates, clipped).
  TScreenshot Crop(const RECT& r) const;
};

// The screen inside the rectangle (screen coordinates).
TScreenshot CaptureScreen(const RECT& screen);
// The whole window (frame included), or only its client area.
TScreenshot CaptureWindow(HWND window);
TScreenshot CaptureClient(HWND window);

// Writes the picture as an 8-bit RGB PNG; false when the file cannot be written.
bool SavePng(const TScreenshot& shot, std::u16string_view path);
// The PNG file's bytes.
std::vector<unsigned char> EncodePng(const TScreenshot& shot);

}  // namespace vesk_test::ui
