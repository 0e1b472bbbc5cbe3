#include "installer/core/resource_image.h"

#include "installer/core/resources.h"
#include "installer/package/view_stream.h"

namespace installer {

std::unique_ptr<uxl::TUXLImage> LoadImage(TInstallerResources& resources, std::u16string_view name) {
  // Decoded straight from the unpacked package: no copy of the file.
  const std::unique_ptr<TByteViewStream> file = resources.OpenSetupFileView(name);
  return std::make_unique<uxl::TUXLImage>(file->Memory(), static_cast<size_t>(file->GetSize()));
}

}  // namespace installer
