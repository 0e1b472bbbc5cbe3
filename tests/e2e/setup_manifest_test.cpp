// What the setup's manifest asks of the system: common controls 6, no
// elevation by the loader, per-monitor DPI awareness.

#include "tests/e2e/e2e_support.h"

#include "uxl/sys/win32/handles.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {
namespace {

TEST(SetupManifest, AsksForCommonControls6AndPerMonitorDpi) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  const uxl::win::UniqueModule image(::LoadLibraryExW(
      uxl::win::W(setup), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  ASSERT_TRUE(image);
  const HRSRC resource =
      ::FindResourceW(image.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(resource, nullptr);
  const HGLOBAL loaded = ::LoadResource(image.get(), resource);
  const std::string manifest(static_cast<const char*>(::LockResource(loaded)),
                             ::SizeofResource(image.get(), resource));
  for (const char* part : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", "level=\"asInvoker\"",
                           ">PerMonitorV2, PerMonitor<", ">true/pm<"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace e2e
