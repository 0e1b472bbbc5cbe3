// Images of the setup package: a missing file raises the resources' error,
// a file that is no image the image error.

#include "installer/core/resource_image.h"
#include "installer/core/errors.h"
#include "installer/core/resources.h"
#include "tests/installer/core/engine_test_support.h"

using namespace installer;

namespace engine_test {
namespace {

class ResourceImage : public TEngineTest {};

TEST_F(ResourceImage, MissingFileRaisesTheResourcesError) {
  TInstallerResources& resources = Make().Resources();
  try {
    LoadImage(resources, u"missing.png");
    FAIL() << "no error";
  } catch (const EInstallerInstallError& e) {
    EXPECT_EQ(e.Message(), u"Cannot locate \"missing.png\" file in setup archive");
  }
  EXPECT_THROW(LoadImage(resources, u"SetupOnly.txt"), uxl::EUXLImageError);
}

}  // namespace
}  // namespace engine_test
