/*
 * Copies a screen rectangle into a top-down array of 0x00RRGGBB pixels and writes such an array
 * out as a PNG file. CaptureScreen blits the screen into a compatible memory bitmap and reads it
 * back as 32-bit DIB rows. CaptureWindow and CaptureClient only choose the rectangle: the whole
 * window with its frame, or the client area mapped to the screen. At and Crop read the pixel array
 * within its bounds. EncodePng builds the PNG signature, an IHDR chunk, one zlib-compressed IDAT
 * chunk and an IEND chunk, each framed by PutChunk, and SavePng writes the result.
 */
#include "tests/support/win32/ui_screenshot.h"

#include "uxl/sys/file.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

namespace vesk_test::ui {

namespace {

// The screen's device context and the memory copy of it, freed in reverse
// order of creation.
struct ScreenDc {
  // GetDC can return null; the destructor then releases nothing.
  HDC Dc = ::GetDC(nullptr);
  ScreenDc() = default;
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() {
    if (Dc) ::ReleaseDC(nullptr, Dc);
  }
};
struct DcDeleter {
  void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
};
struct ObjectDeleter {
  void operator()(HGDIOBJ object) const noexcept { ::DeleteObject(object); }
};

// PNG stores lengths and sizes most significant byte first: 300 is written as 00 00 01 2C.
void PutBigEndian(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char (&type)[5],
              const std::vector<unsigned char>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the four type bytes and the data but not the length, which is why start is
  // taken only after the length has been written.
  const uLong crc = ::crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}

}  // namespace

COLORREF TScreenshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return CLR_INVALID;
  // Rows follow each other: in a 100-wide shot, (3,2) reads Pixels[203]. Red sits in bits 16 to
  // 23, the order GetDIBits stores, and RGB() repacks it as a COLORREF.
  const uint32_t p = Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

TScreenshot TScreenshot::Crop(const RECT& r) const {
  TScreenshot out;
  // Edges are clamped into the shot, and right and bottom never fall below left and top, so a
  // rectangle that reaches outside gives a smaller or empty crop: {-5,0,10,4} on an 8x8 shot gives
  // 8x4. Adding the parent's Left and Top keeps the crop's screen position.
  const int left = std::clamp<int>(r.left, 0, Width), right = std::clamp<int>(r.right, left, Width);
  const int top = std::clamp<int>(r.top, 0, Height), bottom = std::clamp<int>(r.bottom, top, Height);
  out.Left = Left + left;
  out.Top = Top + top;
  out.Width = right - left;
  out.Height = bottom - top;
  for (int y = top; y < bottom; ++y) {
    const auto row = Pixels.begin() + static_cast<std::ptrdiff_t>(y) * Width;
    out.Pixels.insert(out.Pixels.end(), row + left, row + right);
  }
  return out;
}

TScreenshot CaptureScreen(const RECT& screen) {
  TScreenshot shot;
  shot.Left = screen.left;
  shot.Top = screen.top;
  shot.Width = std::max<int>(0, screen.right - screen.left);
  shot.Height = std::max<int>(0, screen.bottom - screen.top);
  // An empty or inverted rectangle returns a shot with no pixels without touching GDI.
  if (!shot.Width || !shot.Height) return shot;
  const ScreenDc screenDc;
  const std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> memory(::CreateCompatibleDC(screenDc.Dc));
  const std::unique_ptr<std::remove_pointer_t<HBITMAP>, ObjectDeleter> bitmap(
      ::CreateCompatibleBitmap(screenDc.Dc, shot.Width, shot.Height));
  // This failure, or a short GetDIBits below, returns a default-constructed TScreenshot rather
  // than a partly filled one.
  if (!memory || !bitmap) return {};
  // The bitmap is selected only for the blit and deselected before GetDIBits, which needs it not
  // to be selected into a DC.
  const HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
  ::BitBlt(memory.get(), 0, 0, shot.Width, shot.Height, screenDc.Dc, screen.left, screen.top, SRCCOPY);
  ::SelectObject(memory.get(), old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.Width;
  info.bmiHeader.biHeight = -shot.Height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  shot.Pixels.resize(static_cast<size_t>(shot.Width) * static_cast<size_t>(shot.Height));
  if (::GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(shot.Height), shot.Pixels.data(), &info,
                  DIB_RGB_COLORS) != shot.Height)
    return {};
  // The fourth byte is cleared so every pixel reads 0x00RRGGBB and equal colours compare equal.
  for (uint32_t& p : shot.Pixels) p &= 0xFFFFFF;
  return shot;
}

TScreenshot CaptureWindow(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return CaptureScreen(r);
}

TScreenshot CaptureClient(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return CaptureScreen(r);
}

std::vector<unsigned char> EncodePng(const TScreenshot& shot) {
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBigEndian(header, static_cast<uint32_t>(shot.Width));
  PutBigEndian(header, static_cast<uint32_t>(shot.Height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);
  // Each row: filter type 0, then R G B per pixel.
  std::vector<unsigned char> raw;
  // Each row is one filter byte plus three bytes per pixel: a 100x50 shot needs 50 * 301 = 15050
  // bytes.
  raw.reserve(static_cast<size_t>(shot.Height) * (static_cast<size_t>(shot.Width) * 3 + 1));
  for (int y = 0; y < shot.Height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < shot.Width; ++x) {
      const uint32_t p =
          shot.Pixels[static_cast<size_t>(y) * static_cast<size_t>(shot.Width) + static_cast<size_t>(x)];
      raw.insert(raw.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                             static_cast<unsigned char>(p)});
    }
  }
  // compressBound is the largest output compress can produce, so a single call is enough; size
  // then holds the real length.
  uLongf size = ::compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(size);
  if (::compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return {};
  packed.resize(size);
  PutChunk(out, "IDAT", packed);
  // An empty IEND still gets its length and CRC.
  PutChunk(out, "IEND", {});
  return out;
}

bool SavePng(const TScreenshot& shot, std::u16string_view path) {
  const std::vector<unsigned char> png = EncodePng(shot);
  // An empty result means compression failed, and no file is created then.
  if (png.empty()) return false;
  uxl::sys::File file;
  if (!file.Open(path, uxl::sys::FileAccess::Write, uxl::sys::FileDisposition::CreateAlways,
                 uxl::sys::shNone))
    return false;
  try {
    // A short write and an exception from Write both come back as false.
    return file.Write(png.data(), png.size()) == png.size();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vesk_test::ui
