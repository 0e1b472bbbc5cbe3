// A setup executable damaged on its way to the user (one byte of a package
// changed): the run stops before it writes anything, says "Package was
// corrupted" (in the "Setup" box; a silent run in its log) and ends with a
// failure code.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/ui_automation.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace ui = vesk_test::ui;

struct TDamage {
  const char* Name;
  const wchar_t* Resource;
  // Where the flipped byte lies: a fixed offset into the package, or (when
  // negative) that fraction of its length.
  double Where;
};

// The container's magic, its CRC and size fields, and the enciphered LZMA
// stream of either package.
const TDamage Damages[] = {
    {"setup payload", L"SETUP", -0.5},  {"product payload", L"PRODUCT", -0.5},
    {"product tail", L"PRODUCT", -0.8}, {"product magic", L"PRODUCT", 1},
    {"product CRC", L"PRODUCT", 5},     {"product size", L"PRODUCT", 9},
};

// Copies VeskSetup.exe to Folder and inverts one byte of its package Resource.
std::u16string DamagedCopy(const std::u16string& folder, const TDamage& damage) {
  const std::u16string original = BuiltProgram("VESK_SETUP_EXE");
  std::string package;
  {
    const uxl::win::UniqueModule module(
        ::LoadLibraryExW(uxl::win::W(original), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    const HRSRC resource =
        module ? ::FindResourceW(module.get(), damage.Resource, MAKEINTRESOURCEW(10)) : nullptr;
    const HGLOBAL loaded = resource ? ::LoadResource(module.get(), resource) : nullptr;
    if (!loaded) {
      ADD_FAILURE() << "VeskSetup.exe has no package resource";
      return {};
    }
    package.assign(static_cast<const char*>(::LockResource(loaded)),
                   ::SizeofResource(module.get(), resource));
  }
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(original);
  std::string exe(bytes.begin(), bytes.end());
  const size_t at = exe.find(package);
  if (package.size() < 64 || at == std::string::npos) {
    ADD_FAILURE() << "the package's bytes are not in the file";
    return {};
  }
  const size_t offset = damage.Where < 0
                            ? static_cast<size_t>(-damage.Where * static_cast<double>(package.size()))
                            : static_cast<size_t>(damage.Where);
  exe[at + offset] = static_cast<char>(~exe[at + offset]);
  const std::u16string copy = folder + u"VeskSetup.exe";
  vesk_test::WriteFileBytes(copy, exe);
  return copy;
}

TEST(FaultsDamagedPackage, StopsBeforeWritingAndFails) {
  for (const TDamage& damage : Damages) {
    SCOPED_TRACE(damage.Name);
    vesk_test::ScratchDir scratch;
    const std::u16string setup = DamagedCopy(scratch.Path(), damage);
    ASSERT_FALSE(setup.empty());
    EXPECT_EQ(RunSetup(setup, u"/AUTO=\"" + scratch.Path() + u"Vesk\" /SILENT"), 1);
    EXPECT_EQ(faults::FolderEntries(scratch.Path()), std::vector<std::u16string>{u"VeskSetup.exe"});
  }
}

// A silent run shows nothing, whichever package failed (the setup's while
// the installer starts, the product's while the run goes on): it ends by
// itself and its log says why.
VESK_DISPLAY_TEST(FaultsDamagedPackage, ASilentRunShowsNothingAndLogsWhy) {
  for (const TDamage& damage : {Damages[0], Damages[1]}) {
    SCOPED_TRACE(damage.Name);
    vesk_test::ScratchDir scratch;
    const std::u16string setup = DamagedCopy(scratch.Path(), damage);
    ASSERT_FALSE(setup.empty());
    const std::u16string log = scratch / u"Log\\run.log";
    const faults::TStarted run = faults::Start(
        setup, u"\"" + setup + u"\" /AUTO=\"" + scratch.Path() + u"Vesk\" /SILENT /LOG=\"" + log + u"\"");
    ASSERT_TRUE(run);
    EXPECT_EQ(faults::WaitShowingNoWindow({&run}, 60000), std::vector<int64_t>{1});
    const std::string text = faults::LogText(log);
    EXPECT_NE(text.find("Error: Package was corrupted\r\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("Exit code: 1\r\n")) << text;
    EXPECT_EQ(faults::FolderEntries(scratch.Path()), (std::vector<std::u16string>{u"Log", u"VeskSetup.exe"}));
  }
}

// A run with the wizard: the product package is checked while the language
// window is shown; the box comes over that window, which closes with it.
VESK_DISPLAY_TEST(FaultsDamagedPackage, AWizardRunSaysSoOverItsFirstWindowAndCloses) {
  for (const TDamage& damage : {Damages[1], Damages[3]}) {
    SCOPED_TRACE(damage.Name);
    vesk_test::ScratchDir scratch;
    const std::u16string setup = DamagedCopy(scratch.Path(), damage);
    ASSERT_FALSE(setup.empty());
    const faults::TStarted run = faults::Start(setup, u"\"" + setup + u"\"", scratch.Path());
    ASSERT_TRUE(run);
    const HWND box = ui::WaitForDialog(run.Id, 30000ms);
    ASSERT_NE(box, nullptr) << "no box";
    const ui::TDialogInfo info = ui::ReadDialog(box);
    EXPECT_EQ(uxl::text::ToUtf8(info.Text), "Package was corrupted");
    EXPECT_EQ(uxl::text::ToUtf8(info.Caption), "Setup");
    const HWND language = ui::WaitForWindow(run.Id, u"TUXLLanguageDialog", 0ms);
    ASSERT_NE(language, nullptr) << "the box came without the language window";
    EXPECT_TRUE(::IsWindowVisible(language));
    EXPECT_EQ(::GetWindow(box, GW_OWNER), language) << "the box is not over the language window";
    EXPECT_TRUE(ui::PressButton(box, u"OK"));
    EXPECT_EQ(run.Wait(30000), 1);
    EXPECT_EQ(faults::FolderEntries(scratch.Path()), std::vector<std::u16string>{u"VeskSetup.exe"});
  }
}

}  // namespace
}  // namespace e2e
