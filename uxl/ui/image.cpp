/*
 * Decodes image bytes through the system's imaging component into a premultiplied 32-bit top-down
 * DIB section, whose pixels TUXLImage then reads directly. Drawing at the image's own size uses
 * GdiAlphaBlend; scaled drawing goes through GDI+ flat calls, loaded and started once and shared
 * by every image. A failing decoding step raises EUXLImageError carrying the HRESULT in hex.
 */
#include "uxl/ui/image.h"

#include "uxl/ui/toolkit.h"
#include "uxl/utils/exception.h"

#include <wincodec.h>

#include <string>

namespace uxl {

namespace {

// Our own copies: the system's are defined in import libraries we do not link
// (the imaging component is reached through COM, never imported).
constexpr CLSID WicImagingFactory = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr GUID WicPixelFormat32bppPBGRA = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x10}};

// Writes HR as eight uppercase hex digits, most significant nibble first: E_INVALIDARG gives
// "80070057".
[[noreturn]] void RaiseImageError(HRESULT hr) {
  std::u16string code;
  for (int shift = 28; shift >= 0; shift -= 4)
    code += u"0123456789ABCDEF"[(static_cast<uint32_t>(hr) >> shift) & 0xF];
  throw EUXLImageError(u"Cannot read the image (error 0x" + code + u")");
}

// Every decoding step goes through Check, so the first failing HRESULT ends the constructor.
void Check(HRESULT hr) {
  if (FAILED(hr)) RaiseImageError(hr);
}

// GDI+ through its flat interface, loaded once from System32.
class TGdiPlus {
 public:
  using Startup = int(WINAPI*)(ULONG_PTR*, const void*, void*);
  using CreateFromHDC = int(WINAPI*)(HDC, void**);
  using CreateBitmapFromScan0 = int(WINAPI*)(INT, INT, INT, INT, BYTE*, void**);
  using SetMode = int(WINAPI*)(void*, int);
  using DrawImageRectI = int(WINAPI*)(void*, void*, INT, INT, INT, INT);
  using Dispose = int(WINAPI*)(void*);

  // The local static runs the constructor on the first call only; if any entry point is missing or
  // startup fails, every call returns null and Draw falls back to GdiAlphaBlend.
  static const TGdiPlus* Get() {
    static const TGdiPlus instance;
    return instance.Ready_ ? &instance : nullptr;
  }

  CreateFromHDC CreateGraphics = nullptr;
  CreateBitmapFromScan0 CreateBitmap = nullptr;
  SetMode SetInterpolationMode = nullptr;
  SetMode SetPixelOffsetMode = nullptr;
  DrawImageRectI DrawImage = nullptr;
  Dispose DisposeImage = nullptr;
  Dispose DeleteGraphics = nullptr;

 private:
  // All entry points are resolved before startup; a missing one returns early with Ready_ still
  // false.
  TGdiPlus() : Module_(LoadSystemLibrary(L"gdiplus.dll")) {
    const HMODULE m = Module_.get();
    Startup startup = nullptr;
    if (!FindFunction(m, "GdiplusStartup", startup) ||
        !FindFunction(m, "GdipCreateFromHDC", CreateGraphics) ||
        !FindFunction(m, "GdipCreateBitmapFromScan0", CreateBitmap) ||
        !FindFunction(m, "GdipSetInterpolationMode", SetInterpolationMode) ||
        !FindFunction(m, "GdipSetPixelOffsetMode", SetPixelOffsetMode) ||
        !FindFunction(m, "GdipDrawImageRectI", DrawImage) ||
        !FindFunction(m, "GdipDisposeImage", DisposeImage) ||
        !FindFunction(m, "GdipDeleteGraphics", DeleteGraphics))
      return;
    // GdiplusStartupInput: version 1, no debug callback, its own background thread.
    struct {
      UINT32 Version = 1;
      void* DebugEventCallback = nullptr;
      BOOL SuppressBackgroundThread = FALSE;
      BOOL SuppressExternalCodecs = TRUE;
    } input;
    // Startup reports success as zero and writes its token into Token_.
    Ready_ = startup(&Token_, &input, nullptr) == 0;
  }

  win::UniqueModule Module_;
  ULONG_PTR Token_ = 0;
  bool Ready_ = false;
};

constexpr int PixelFormat32bppPARGB = 0xE200B;
constexpr int InterpolationModeHighQualityBicubic = 7;
constexpr int PixelOffsetModeHalf = 4;

}  // namespace

TUXLImage::TUXLImage(const void* data, size_t size) {
  // Declared before the COM pointers, so it is destroyed after them: they are released while COM
  // is still initialised.
  const win::ScopedComInit com;
  win::ComPtr<IWICImagingFactory> factory;
  Check(::CoCreateInstance(WicImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                           factory.put_void()));
  win::ComPtr<IWICStream> stream;
  Check(factory->CreateStream(stream.put()));
  Check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(size)));
  win::ComPtr<IWICBitmapDecoder> decoder;
  Check(
      factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()));
  win::ComPtr<IWICBitmapFrameDecode> frame;
  // Only the first frame is decoded; a file with several images shows its first.
  Check(decoder->GetFrame(0, frame.put()));
  win::ComPtr<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(converter.put()));
  // Premultiplied BGRA is the layout both GdiAlphaBlend with AC_SRC_ALPHA and GDI+'s PARGB bitmap
  // take.
  Check(converter->Initialize(frame.get(), WicPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                              WICBitmapPaletteTypeCustom));
  UINT width = 0, height = 0;
  Check(converter->GetSize(&width, &height));
  // At most 16384 per side keeps stride * height at 2^30 bytes or less, within the UINT passed to
  // CopyPixels.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) RaiseImageError(E_INVALIDARG);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  // With a negative height row 0 is the top row, the order CopyPixels writes and Pixel indexes.
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The DIB section owns the pixel memory; Bits_ points into it and is valid only while Bitmap_
  // lives.
  Bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!Bitmap_) RaiseLastOSError();
  // 32-bit pixels need no row padding: width 10 gives a stride of 40 bytes.
  const UINT stride = width * 4;
  Check(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)));
  Width_ = static_cast<int>(width);
  Height_ = static_cast<int>(height);
  Bits_ = static_cast<uint32_t*>(bits);
}

uint32_t TUXLImage::Pixel(int x, int y) const noexcept {
  // Outside the image the result is 0, fully transparent.
  if (x < 0 || y < 0 || x >= Width_ || y >= Height_) return 0;
  // Row-major in size_t: (3, 2) in a 10-wide image is index 2 * 10 + 3 = 23.
  return Bits_[static_cast<size_t>(y) * static_cast<size_t>(Width_) + static_cast<size_t>(x)];
}

void TUXLImage::Draw(HDC dc, const RECT& dest) const {
  const int width = dest.right - dest.left, height = dest.bottom - dest.top;
  if (width <= 0 || height <= 0) return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const TGdiPlus* gdiPlus = TGdiPlus::Get();
  // At equal size nothing is resampled; without GDI+ GdiAlphaBlend also does the stretching,
  // without filtering.
  if ((width == Width_ && height == Height_) || !gdiPlus) {
    // At its own size (or without GDI+) the system blends it directly.
    const win::UniqueMemoryDC source(::CreateCompatibleDC(dc));
    const win::SelectedObject selected(source.get(), Bitmap_.get());
    ::GdiAlphaBlend(dc, dest.left, dest.top, width, height, source.get(), 0, 0, Width_, Height_, blend);
    return;
  }
  void* graphics = nullptr;
  // A non-zero status is a failure and nothing is drawn.
  if (gdiPlus->CreateGraphics(dc, &graphics) != 0) return;
  void* image = nullptr;
  // GDI+ is given the DIB's own rows, with stride Width_ * 4, as premultiplied pixels like the
  // DIB's.
  if (gdiPlus->CreateBitmap(Width_, Height_, Width_ * 4, PixelFormat32bppPARGB,
                            reinterpret_cast<BYTE*>(Bits_), &image) == 0) {
    gdiPlus->SetInterpolationMode(graphics, InterpolationModeHighQualityBicubic);
    gdiPlus->SetPixelOffsetMode(graphics, PixelOffsetModeHalf);
    gdiPlus->DrawImage(graphics, image, dest.left, dest.top, width, height);
    gdiPlus->DisposeImage(image);
  }
  // The graphics object is deleted whether or not the bitmap was made.
  gdiPlus->DeleteGraphics(graphics);
}

}  // namespace uxl
