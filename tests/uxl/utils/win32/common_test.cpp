// Version flags, processes and utility windows.

#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace uxl;

// 5.1 is XP and 6.0 is Vista. IsWindows7 holds only for 6.1. 6.3 counts as 8 or later. 10.0 counts
// as 11 or later only from build 22000, so 19045 does not.
TEST(WindowsVersion, FlagsFromVersionNumbers) {
  struct Case {
    uint32_t Major, Minor, Build;
    bool Vista, Seven, Eight, XP, Only7, Ten, Eleven;
  };
  const Case cases[] = {
      {5, 1, 2600, false, false, false, true, false, false, false},
      {6, 0, 6002, true, false, false, false, false, false, false},
      {6, 1, 7601, true, true, false, false, true, false, false},
      {6, 3, 9600, true, true, true, false, false, false, false},
      {10, 0, 19045, true, true, true, false, false, true, false},
      {10, 0, 22000, true, true, true, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Major << "." << c.Minor << "." << c.Build);
    const auto f = TWindowsVersionFlags::FromVersion(c.Major, c.Minor, c.Build);
    EXPECT_EQ(f.IsWindowsVistaOrLater, c.Vista);
    EXPECT_EQ(f.IsWindows7OrLater, c.Seven);
    EXPECT_EQ(f.IsWindows8OrLater, c.Eight);
    EXPECT_EQ(f.IsWindowsXP, c.XP);
    EXPECT_EQ(f.IsWindows7, c.Only7);
    EXPECT_EQ(f.IsWindows10OrLater, c.Ten);
    EXPECT_EQ(f.IsWindows11OrLater, c.Eleven);
  }
}

// Runs in the Windows 10 prefix and again in the Windows 7 prefix (see
// tests/CMakeLists.txt), which tells it the version to expect.
TEST(WindowsVersion, ReportsThePrefixVersion) {
  // When the variable is unset or holds anything other than "win7", Windows 10 or later is
  // expected.
  const char* expected = std::getenv("VESK_WINE_VERSION");
  const bool seven = expected && std::string(expected) == "win7";
  EXPECT_EQ(WindowsVersion().IsWindows7, seven);
  EXPECT_EQ(WindowsVersion().IsWindows10OrLater, !seven);
  EXPECT_TRUE(WindowsVersion().IsWindows7OrLater);
}

TEST(ProcessHelper, RunsAndWaitsWithExitCodeAndOutput) {
  uint32_t exitCode = 0;
  // The exit code of the child process comes back through the last pointer: "exit 3" gives 3.
  EXPECT_TRUE(TProcessHelper::Execute(u"cmd.exe /c exit 3", 3, nullptr, nullptr, nullptr, &exitCode));
  EXPECT_EQ(exitCode, 3u);

  TMemoryStream out;
  EXPECT_TRUE(TProcessHelper::Execute(u"cmd.exe /c echo hello", 1, &out, nullptr, nullptr, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_NE(out.View().find("hello"), std::string_view::npos);

  // A program that cannot be started makes Execute return false.
  EXPECT_FALSE(TProcessHelper::Execute(u"no-such-program-vesk.exe", 3, nullptr, nullptr, nullptr, nullptr));
}

// The callback returns true when it has handled a message and sets result. Here WM_USER with 21
// answers 21 * 2 = 42.
TEST(UtilityWindow, RoutesMessagesAndRefusesOtherThreads) {
  UINT seen = 0;
  win::UniqueWindow window = CreateUtilityWindow(u"VeskTestUtilityWindow", u"", true,
                                                 [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
                                                   if (message != WM_USER) return false;
                                                   seen = message;
                                                   result = static_cast<LRESULT>(wParam * 2);
                                                   return true;
                                                 });
  ASSERT_TRUE(window);
  EXPECT_EQ(::SendMessageW(window.get(), WM_USER, 21, 0), 42);
  EXPECT_EQ(seen, static_cast<UINT>(WM_USER));
  // An unknown class name gives nullptr.
  EXPECT_EQ(FindWindowByClass(u"NoSuchClassVesk"), nullptr);

  bool refused = false;
  // CreateUtilityWindow called from a thread other than the main one throws EInvalidOperation with
  // this exact message.
  std::thread([&] {
    try {
      CreateUtilityWindow(u"VeskTestUtilityWindow2", u"", true, nullptr);
    } catch (const EInvalidOperation& e) {
      refused = e.Message() == u"Cannot create window in non-main thread";
    }
  }).join();
  EXPECT_TRUE(refused);
}
