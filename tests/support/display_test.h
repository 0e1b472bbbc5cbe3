#pragma once
// Display tests: tests that need real top-level windows. Marked once where
// they are defined, they run only in the display run of their executable
// (VESK_WINE_DISPLAY=1: the display prefix, drawn on the build tree's Xvfb;
// see vesk_add_display_test) and are left out of every other run, whatever
// their names.
//
//   VESK_DISPLAY_TEST_F(CloseApplications, ClosesTheRunningPlayer) { ... }

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#define VESK_DISPLAY_TEST(suite, name) VESK_DISPLAY_MARK_(suite, name) TEST(suite, name)
#define VESK_DISPLAY_TEST_F(fixture, name) VESK_DISPLAY_MARK_(fixture, name) TEST_F(fixture, name)
#define VESK_DISPLAY_MARK_(suite, name)                                 \
  [[maybe_unused]] static const bool vesk_display_##suite##_##name##_ = \
      ::vesk_test::MarkDisplayTest(#suite "." #name);

namespace vesk_test {

// Records "Suite.Name" as a display test (the macros above call it).
bool MarkDisplayTest(const char* fullName);

// The GoogleTest filter for this run, made from the one given on the command
// line: in a display run only the marked tests it lets through, in any other
// run everything it lets through but the marked tests.
std::string DisplayRunFilter(std::string_view given, bool displayRun);

// Whether the filter lets "Suite.Name" through (GoogleTest's syntax:
// patterns with * and ?, joined by ":", negative ones after a "-").
bool FilterMatches(std::string_view filter, std::string_view fullName);

}  // namespace vesk_test
