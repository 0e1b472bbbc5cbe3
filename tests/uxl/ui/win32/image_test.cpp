// Images: PNG decoded into premultiplied pixels, blended with their alpha,
// scaled with filtering.

#include "uxl/ui/image.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace uxl;

namespace {

// A white 32-bit surface to draw on.
struct TSurface {
  // Height is passed negated so the bitmap is top-down, and row y of the picture starts at Bits[y
  // * Width]. Each pixel is then set to white with a zero alpha byte.
  TSurface(int width, int height) : Width(width) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    Bitmap.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    Bits = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) Bits[i] = 0xFFFFFF;
  }
  // Masks off the top byte, so the tests compare only the colour and ignore whatever alpha the
  // blend leaves behind.
  uint32_t At(int x, int y) const { return Bits[y * Width + x] & 0xFFFFFF; }
  int Width;
  uint32_t* Bits = nullptr;
  win::UniqueBitmap Bitmap;
  win::UniqueMemoryDC DC{::CreateCompatibleDC(nullptr)};
};

TEST(Image, DecodesIntoPremultipliedPixels) {
  const std::vector<unsigned char> png =
      vesk_test::ReadFileBytes(vesk_test::DataPath(u"images/alpha-2x2.png"));
  const TUXLImage image(png.data(), png.size());
  ASSERT_EQ(image.Width(), 2);
  ASSERT_EQ(image.Height(), 2);
  EXPECT_EQ(image.Pixel(0, 0), 0xFFFF0000u);  // opaque red
  // Premultiplied: alpha 0x80 times full green gives 0x80 in the green channel.
  EXPECT_EQ(image.Pixel(1, 0), 0x80008000u);  // half-transparent green, premultiplied
  EXPECT_EQ(image.Pixel(0, 1), 0x00000000u);  // transparent
  EXPECT_EQ(image.Pixel(1, 1), 0xFFFFFFFFu);

  // sizeof counts the terminating null, so 13 bytes reach the decoder.
  const unsigned char notAnImage[] = "not an image";
  EXPECT_THROW(TUXLImage(notAnImage, sizeof notAnImage), EUXLImageError);
}

TEST(Image, BlendsAtItsSizeAndFiltersWhenScaled) {
  const std::vector<unsigned char> png =
      vesk_test::ReadFileBytes(vesk_test::DataPath(u"images/alpha-2x2.png"));
  const TUXLImage image(png.data(), png.size());

  TSurface same(2, 2);
  {
    const win::SelectedObject selected(same.DC.get(), same.Bitmap.get());
    image.Draw(same.DC.get(), {0, 0, 2, 2});
  }
  EXPECT_EQ(same.At(0, 0), 0xFF0000u);
  EXPECT_EQ(same.At(0, 1), 0xFFFFFFu) << "a transparent pixel leaves the background";
  // Half alpha over white: red comes out near 255 × (1 − 128/255) ≈ 127. Green stays near 255,
  // since 128 plus 255 × 127/255 is 255.
  const uint32_t half = same.At(1, 0);  // green over white at half alpha
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 127, 2);
  EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 255, 2);

  // Scaled 2 -> 16: nearest-neighbour would give only the four blended colours.
  TSurface scaled(16, 16);
  {
    const win::SelectedObject selected(scaled.DC.get(), scaled.Bitmap.get());
    image.Draw(scaled.DC.get(), {0, 0, 16, 16});
  }
  std::set<uint32_t> colours;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) colours.insert(scaled.At(x, y));
  // Filtering between the four source pixels yields intermediate shades, so far more than four
  // distinct colours appear.
  EXPECT_GT(colours.size(), 8u);
  // The corner is still fully inside the opaque red pixel, so filtering does not change it.
  EXPECT_EQ(scaled.At(0, 0), 0xFF0000u);
}

}  // namespace
