// Where VeskSetup.exe tells why a run failed, and what its manifest asks of
// the loader for its boxes.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

// A silent run that fails shows no box: a deployment tool starts it, often
// with nobody to close one. Its collected errors are in the log, each on an
// "Error:" line of its own, and the exit code says it failed.
VESK_DISPLAY_TEST(SetupBox, AFailedSilentRunShowsNoBoxAndLogsItsErrors) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_MISSING_FILE_EXE");
  ASSERT_FALSE(setup.empty());
  DeleteUninstallEntry(u"VeskMissing");
  vesk_test::ScratchDir scratch;
  const std::u16string folder = scratch / u"Missing";
  const std::u16string log = scratch / u"run.log";
  const faults::TStarted run =
      faults::Start(setup, u"\"" + setup + u"\" /AUTO=\"" + folder + u"\" /SILENT /LOG=\"" + log + u"\"");
  ASSERT_TRUE(run) << "cannot start the setup";
  EXPECT_EQ(faults::WaitShowingNoWindow({&run}, 60000), std::vector<int64_t>{1});
  const std::string text = faults::LogText(log);
  EXPECT_NE(text.find("Error: Cannot locate \"Missing.txt\" file in setup archive\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Setup box"), std::string::npos) << text;
  EXPECT_FALSE(UninstallEntryExists(u"VeskMissing"));
}

// Without the manifest the loader gives the program the old common controls,
// which have no task dialogs; with an elevating one there would be no
// unelevated launcher.
TEST(SetupManifest, AsksForCommonControls6AndNoElevation) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  const uxl::win::UniqueModule module(
      ::LoadLibraryExW(uxl::win::W(setup), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module);
  const HRSRC resource = ::FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_TRUE(resource) << "no manifest (RT_MANIFEST 1)";
  const HGLOBAL loaded = ::LoadResource(module.get(), resource);
  ASSERT_TRUE(loaded);
  const std::string manifest(static_cast<const char*>(::LockResource(loaded)),
                             ::SizeofResource(module.get(), resource));
  EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
            std::string::npos);
  EXPECT_NE(manifest.find(R"(requestedExecutionLevel level="asInvoker")"), std::string::npos);
}

}  // namespace
}  // namespace e2e
