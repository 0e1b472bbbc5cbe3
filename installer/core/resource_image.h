#pragma once
// Images of the setup package (page images, the header) as toolkit images.

#include "uxl/ui/image.h"

#include <memory>
#include <string_view>

namespace installer {

class TInstallerResources;

// A new image made from the packaged file Name. Raises the resources' error
// when the file is not there (see TInstallerResources::OpenFile) and
// EUXLImageError when it is not an image.
std::unique_ptr<uxl::TUXLImage> LoadImage(TInstallerResources& resources, std::u16string_view name);

}  // namespace installer
