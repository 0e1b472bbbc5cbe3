// The run lock is the product's: setups of different products made with the
// tool run side by side, two runs of one product never do.

#include "installer/core/run_lock.h"

#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using installer::RunLockName;

TEST(RunLock, TheNameIsTheProducts) {
  const std::u16string fallback = u"Global\\VeskSetup.Run";
  struct TCase {
    const char* Name;
    std::u16string Product;
    std::u16string Lock;
  } const cases[] = {
      {"the player", u"Vesk", u"Global\\VeskSetup.Run.Vesk"},
      {"a maker's product", u"Tiny Notes", u"Global\\VeskSetup.Run.Tiny Notes"},
      {"blanks around the name", u"  Tiny Notes ", u"Global\\VeskSetup.Run.Tiny Notes"},
      {"a name in Cyrillic", u"Заметки", u"Global\\VeskSetup.Run.Заметки"},
      // A backslash would put the object into a namespace that does not exist.
      {"a backslash and control characters", u"A\\B\tC\r\n", u"Global\\VeskSetup.Run.A_B_C__"},
      {"no name", u"", fallback},
      {"only blanks", u"   ", fallback},
      {"a name longer than a kernel object name may be", std::u16string(400, u'x'),
       u"Global\\VeskSetup.Run." + std::u16string(200, u'x')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(uxl::text::ToUtf8(RunLockName(c.Product)), uxl::text::ToUtf8(c.Lock));
  }
}

// The fallback names no product: no product's lock is the same object.
TEST(RunLock, ProductsNeverShareALock) {
  std::set<std::u16string> names;
  for (const char16_t* product : {u"", u"Vesk", u"vesk2", u"Tiny Notes", u"Run", u".", u"_"})
    EXPECT_TRUE(names.insert(RunLockName(product)).second) << uxl::text::ToUtf8(product);
}

}  // namespace
