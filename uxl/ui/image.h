#pragma once
// An image of the toolkit: a PNG (or any format the system's imaging
// component reads) decoded into a premultiplied 32-bit bitmap, drawn with its
// alpha; scaled with bicubic filtering, so that a stretched header stays smooth.

#include "uxl/sys/win32/handles.h"
#include "uxl/utils/exception.h"

#include <cstddef>
#include <cstdint>

// The system's LoadImage macro would rename the resources' LoadImage.
#undef LoadImage

namespace uxl {

// Bytes that are not an image the system can read.
class EUXLImageError : public Exception {
 public:
  using Exception::Exception;
};

class TUXLImage {
 public:
  // Decodes the bytes; raises EUXLImageError when they are not an image.
  TUXLImage(const void* data, size_t size);

  int Width() const noexcept { return Width_; }
  int Height() const noexcept { return Height_; }
  HBITMAP Bitmap() const noexcept { return Bitmap_.get(); }
  // The premultiplied pixel at (x, y) as 0xAARRGGBB.
  uint32_t Pixel(int x, int y) const noexcept;

  // Blends the image into Dest of the DC: at its own size without
  // resampling, else scaled with filtering (half-pixel offset).
  void Draw(HDC dc, const RECT& dest) const;

 private:
  int Width_ = 0;
  int Height_ = 0;
  uint32_t* Bits_ = nullptr;  // owned by Bitmap_, top-down rows
  win::UniqueBitmap Bitmap_;
};

}  // namespace uxl
