#include "installer/package/reader.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// This test program carries the sample packages as resources, the way
// VeskSetup.exe does.
TEST(SetupPackageResource, ReadsTheEmbeddedPackages) {
  HMODULE self = ::GetModuleHandleW(nullptr);
  const installer::TSetupPackageReader setup(self, u"SETUP");
  const installer::TSetupPackageReader product(self, u"PRODUCT");
  for (const auto* reader : {&setup, &product}) {
    ASSERT_GT(reader->FileTable().Count(), 0);
    std::unique_ptr<uxl::TMemoryStream> file;
    ASSERT_TRUE(reader->Extract(reader->FileTable().Items(0).Name, file));
    EXPECT_EQ(reader->FileTable().Items(0).Size, file->GetSize());
  }
  // Names compare as on every package: case ignored.
  EXPECT_TRUE(setup.Exists(u"readme.TXT"));
}

TEST(SetupPackageResource, MissingResourceIsNotFound) {
  try {
    installer::TSetupPackageReader reader(::GetModuleHandleW(nullptr), u"NO_SUCH_PACKAGE");
    FAIL() << "a missing resource was read";
  } catch (const uxl::EResNotFound& e) {
    EXPECT_STREQ("Resource NO_SUCH_PACKAGE not found", e.what());
  }
}

}  // namespace
