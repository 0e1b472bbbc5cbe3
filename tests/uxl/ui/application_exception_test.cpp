// The message the application's error box shows.

#include "uxl/ui/application_exception.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace uxl;

// InnermostMessage follows nested exceptions down to the deepest non-empty message, converts
// std::exception text from UTF-8, and gives "Unknown error" for a thrown value that is not an
// exception.
TEST(ApplicationException, ShowsTheInnermostNonEmptyMessage) {
  // Returns an exception_ptr to outer, with inner nested inside it through std::throw_with_nested.
  auto nested = [](auto outer, auto inner) {
    try {
      try {
        throw inner;
      } catch (...) {
        std::throw_with_nested(outer);
      }
    } catch (...) {
      return std::current_exception();
    }
  };
  EXPECT_EQ(InnermostMessage(std::make_exception_ptr(EInvalidOperation(u"plain"))), u"plain");
  EXPECT_EQ(InnermostMessage(nested(EInvalidOperation(u"outer"), EInvalidOperation(u"inner"))), u"inner");
  // The inner message is empty, so the outer one is shown.
  EXPECT_EQ(InnermostMessage(nested(EInvalidOperation(u"outer"), EInvalidOperation(u""))), u"outer");
  EXPECT_EQ(InnermostMessage(nested(std::runtime_error("outer"), std::runtime_error("caf\xC3\xA9"))),
            u"caf\u00e9");
  EXPECT_EQ(InnermostMessage(std::make_exception_ptr(42)), u"Unknown error");
}
