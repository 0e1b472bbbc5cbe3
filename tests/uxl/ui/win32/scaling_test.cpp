// Scaling of layout values by DPI / 96 with the system's MulDiv rounding.

#include "uxl/ui/scaling.h"

#include <gtest/gtest.h>

using namespace uxl;

// MulDiv rounds halves away from zero, for example 2 x 120 / 96 = 2.5 gives 3 and -1 x 144 / 96 =
// -1.5 gives -2. 1000000000 x 144 overflows 32 bits, so the product must be kept in 64.
TEST(Scaling, RoundsHalvesAwayFromZero) {
  struct {
    int Dpi, Value, Scaled;
  } const cases[] = {
      {96, 53, 53},
      {96, -7, -7},
      {120, 10, 13},
      {120, 2, 3},
      {144, 1, 2},
      {144, 53, 80},
      {144, -3, -5},
      {144, -1, -2},
      {144, 0, 0},
      {192, 44, 88},
      {144, 10, 15},
      {120, -2, -3},
      {144, 1000000000, 1500000000},  // the product needs 64 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TScaleFactor::ForDpi(c.Dpi).Apply(c.Value), c.Scaled) << c.Dpi << " " << c.Value;
    EXPECT_EQ(TScaleFactor::ForDpi(c.Dpi).Apply(c.Value), ::MulDiv(c.Value, c.Dpi, 96))
        << c.Dpi << " " << c.Value;
  }
  // Rectangles by 1.5 at 144 DPI.
  const RECT r = TScaleFactor::ForDpi(144).Apply(RECT{10, 53, 497, 313});
  // Each edge is scaled on its own: 497 x 1.5 = 745.5 gives 746, and 313 x 1.5 = 469.5 gives 470.
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right, 746);
  EXPECT_EQ(r.bottom, 470);
}

// Heights are negative, meaning character height, and equal points x DPI / 72 rounded. For
// example, 11 pt at 96 DPI is 14.67, which gives -15.
TEST(Scaling, FontPointsToHeight) {
  struct {
    int Points, Dpi, Height;
  } const cases[] = {{9, 96, -12}, {9, 144, -18}, {11, 96, -15}, {11, 120, -18}, {8, 144, -16}};
  for (const auto& c : cases)
    EXPECT_EQ(FontHeight(c.Points, c.Dpi), c.Height) << c.Points << "pt at " << c.Dpi;
}
