#include "tests/support/display_test.h"
#include "tests/support/test_support.h"

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const bool displayRun = vesk_test::DisplayRun();
  GTEST_FLAG_SET(filter, vesk_test::DisplayRunFilter(GTEST_FLAG_GET(filter), displayRun));
  // The display run exists to show windows: without a display it fails.
  if (displayRun && !vesk_test::CanShowWindows()) {
    std::fputs("the display run has no display\n", stderr);
    return 1;
  }
  return RUN_ALL_TESTS();
}
