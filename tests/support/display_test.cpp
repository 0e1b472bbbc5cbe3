/*
 * Keeps a process-wide list of the names of display tests and builds GoogleTest filters from it.
 * Each VESK_DISPLAY_TEST macro calls MarkDisplayTest from a static initializer, so every name is
 * in the list before main runs. DisplayRunFilter then either adds the marked names to the given
 * filter as negatives, or keeps only the marked names that the given filter lets through.
 * GlobMatches and AnyMatches do the matching with GoogleTest's * and ? patterns joined by ':'.
 */
#include "tests/support/display_test.h"

#include <vector>

namespace vesk_test {

namespace {

// Built on first use, so the list exists whichever test file's static initializer marks a test
// first.
std::vector<std::string>& Marked() {
  static std::vector<std::string> names;
  return names;
}

// Recursive match: '*' first tries matching nothing, then eats one character and tries again; '?'
// takes exactly one character. For example, "Vesk*.?" matches "VeskProgram.X" but not
// "VeskProgram.XY".
bool GlobMatches(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*')
    return GlobMatches(pattern.substr(1), text) || (!text.empty() && GlobMatches(pattern, text.substr(1)));
  return !text.empty() && (pattern[0] == '?' || pattern[0] == text[0]) &&
         GlobMatches(pattern.substr(1), text.substr(1));
}

// Splits on ':' and tries each piece. An empty list yields one empty pattern, which matches only
// an empty name.
bool AnyMatches(std::string_view patterns, std::string_view name) {
  size_t p = 0;
  for (;;) {
    const size_t end = std::min(patterns.find(':', p), patterns.size());
    if (GlobMatches(patterns.substr(p, end - p), name)) return true;
    if (end == patterns.size()) return false;
    p = end + 1;
  }
}

}  // namespace

bool MarkDisplayTest(const char* fullName) {
  Marked().emplace_back(fullName);
  return true;
}

bool FilterMatches(std::string_view filter, std::string_view fullName) {
  // Everything before the first '-' is positive and everything after it negative. "A*-A.B" gives
  // "A*" and "A.B"; with no '-', the negative part is empty and so excludes no real test name.
  const size_t dash = std::min(filter.find('-'), filter.size());
  const std::string_view positive = filter.substr(0, dash);
  const std::string_view negative = dash < filter.size() ? filter.substr(dash + 1) : std::string_view();
  return AnyMatches(positive.empty() ? "*" : positive, fullName) && !AnyMatches(negative, fullName);
}

// In a normal run, the marked names are appended as negatives. Given "" and marked "S.N", the
// result is "*-S.N"; given "X*-Y", it is "X*-Y:S.N".
std::string DisplayRunFilter(std::string_view given, bool displayRun) {
  if (!displayRun) {
    std::string filter(given.empty() ? "*" : given);
    for (const std::string& name : Marked())
      filter += (filter.find('-') == std::string::npos ? "-" : ":") + name;
    return filter;
  }
  std::string filter;
  // In a display run, the result lists only the marked names that the given filter passes, joined
  // by ':'.
  for (const std::string& name : Marked())
    if (FilterMatches(given, name)) filter += (filter.empty() ? "" : ":") + name;
  // No display test here: a filter that matches nothing runs nothing.
  return filter.empty() ? "-*" : filter;
}

}  // namespace vesk_test
