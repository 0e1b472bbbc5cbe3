// VeskSetup.exe runs that end with its "Setup" box, which vesk_ui_helper.exe
// finds, reads and answers from outside, as the user would. Display tests
// (under Xvfb).

#include "tests/e2e/e2e_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/ui_helper_run.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

using uxl::win::UniqueKernelHandle;
using uxl::win::UniqueProcess;
using uxl::win::W;

// A started program; one still running when the test ends is ended with it.
struct TProcess {
  UniqueProcess Handle;
  DWORD Id = 0;
  TProcess() = default;
  TProcess(TProcess&&) = default;
  ~TProcess() {
    if (Handle && ::WaitForSingleObject(Handle.get(), 0) == WAIT_TIMEOUT)
      ::TerminateProcess(Handle.get(), 255);
  }
  // The exit code, or -1 when the program did not end in time.
  int64_t Wait(DWORD timeoutMs) const {
    if (::WaitForSingleObject(Handle.get(), timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    return ::GetExitCodeProcess(Handle.get(), &code) ? code : -1;
  }
};

TProcess Start(const std::u16string& exe, const std::u16string& parameters) {
  std::u16string commandLine = u"\"" + exe + u"\" " + parameters;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  TProcess process;
  if (!::CreateProcessW(nullptr, W(commandLine), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
    return process;
  process.Handle.reset(info.hProcess);
  process.Id = info.dwProcessId;
  const UniqueKernelHandle thread(info.hThread);
  return process;
}

// Runs vesk_ui_helper.exe and collects what it prints.
using vesk_test::ui::THelperRun;

THelperRun RunHelper(const std::u16string& parameters) {
  return vesk_test::ui::RunHelper(BuiltProgram("VESK_UI_HELPER_EXE"), parameters);
}

// A silent run that fails shows its collected errors in the one "Setup" box:
// the deployment tool's user reads why, and the exit code says it failed.
VESK_DISPLAY_TEST(SetupBox, MissingPackageFileEndsTheSilentRunWithTheSetupBox) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_MISSING_FILE_EXE");
  ASSERT_FALSE(setup.empty());
  DeleteUninstallEntry(u"VeskMissing");
  vesk_test::ScratchDir scratch;
  const std::u16string folder = scratch / u"Missing";
  const TProcess process = Start(setup, u"/AUTO=\"" + folder + u"\" /SILENT");
  ASSERT_TRUE(process.Handle) << "cannot start the setup";
  const std::u16string pid = uxl::text::FromUtf8(std::to_string(process.Id));

  const THelperRun read = RunHelper(u"read " + pid + u" 30000");
  ASSERT_EQ(read.ExitCode, 0) << "vesk_ui_helper found no box";
  EXPECT_EQ(read.Value("caption"), "Setup");
  // The text is the run's error entry, a sentence (escaped line breaks in
  // the helper's output); the call stack is for the log, never for the box.
  const std::string text = read.Value("text");
  EXPECT_TRUE(text.starts_with("Cannot locate \"Missing.txt\" file in setup archive\\r\\n")) << text;
  EXPECT_EQ(text.find("----------"), std::string::npos) << text;
  EXPECT_EQ(text.find(".exe+0x"), std::string::npos) << text;

  const THelperRun press = RunHelper(u"press " + pid + u" OK 30000");
  ASSERT_EQ(press.ExitCode, 0) << "vesk_ui_helper answered no box";
  EXPECT_EQ(process.Wait(30000), 1);
  EXPECT_FALSE(UninstallEntryExists(u"VeskMissing"));
}

// Without the manifest the loader gives the program the old common controls,
// which have no task dialogs; with an elevating one there would be no
// unelevated launcher.
TEST(SetupManifest, AsksForCommonControls6AndNoElevation) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  const uxl::win::UniqueModule module(::LoadLibraryExW(W(setup), nullptr, LOAD_LIBRARY_AS_DATAFILE));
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
