// Both ends of the unelevated launch inside one process: the elevated copy's
// requests, the launcher's window that answers them, and the start of the
// elevated copy with the shell call replaced.

#include "installer/core/spawn_service.h"
#include "installer/core/program_entry.h"
#include "installer/core/spawn.h"

#include "tests/support/test_support.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using installer::TInstallerSpawnService;
using uxl::win::W;

class SpawnService : public testing::Test {
 protected:
  void TearDown() override { TInstallerSpawnService::Finalize(); }

  static uint32_t Token() { return ::RegisterWindowMessageW(L"SpawnToken"); }

  static void SendRequest(HWND window, uint32_t id, const std::u16string& commandLine) {
    COPYDATASTRUCT data{};
    data.dwData = id;
    data.cbData = static_cast<DWORD>(commandLine.size() * 2);
    data.lpData = const_cast<char16_t*>(commandLine.data());
    ::SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

  // Waits up to five seconds for a file that a started program writes.
  static bool Appears(const std::u16string& path) {
    for (int i = 0; i < 50; ++i) {
      if (uxl::FileExists(path)) return true;
      ::Sleep(100);
    }
    return false;
  }
};

TEST_F(SpawnService, OwnsAMessageOnlyWindowOnlyWhenGivenNoneAndInitializesOnce) {
  TInstallerSpawnService::Initialize(nullptr);
  const HWND own = TInstallerSpawnService::SpawnWindow();
  ASSERT_TRUE(own);
  EXPECT_TRUE(TInstallerSpawnService::SpawnWindowOwned());
  EXPECT_EQ(TInstallerSpawnService::SpawnToken(), Token());
  wchar_t className[64] = {};
  ::GetClassNameW(own, className, 64);
  EXPECT_STREQ(className, L"TInstallerSpawnService");
  // Message-only: a child of the message root.
  EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, L"TInstallerSpawnService", nullptr), own);

  try {
    TInstallerSpawnService::Initialize(nullptr);
    FAIL() << "a second Initialize was accepted";
  } catch (const uxl::Exception& e) {
    EXPECT_EQ(e.Message(), u"SpawnService is already initialized");
  }
  EXPECT_EQ(TInstallerSpawnService::SpawnWindow(), own);

  TInstallerSpawnService::Finalize();
  EXPECT_FALSE(::IsWindow(own));
  const HWND launcher = reinterpret_cast<HWND>(intptr_t{0x1234});
  TInstallerSpawnService::Initialize(launcher);
  EXPECT_EQ(TInstallerSpawnService::SpawnWindow(), launcher);
  EXPECT_FALSE(TInstallerSpawnService::SpawnWindowOwned());
}

// The elevated copy: every finish program becomes one request to the
// launcher's window, in order, and nothing is started here.
TEST_F(SpawnService, TheCopySendsEachProgramToTheLauncherInOrder) {
  struct TRequest {
    WPARAM WParam;
    ULONG_PTR Id;
    DWORD Bytes;
    std::u16string Text;
  };
  std::vector<TRequest> received;
  const uxl::win::UniqueWindow launcher = uxl::CreateUtilityWindow(
      u"VeskTestLauncher", u"", true, [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        if (message != WM_COPYDATA) return false;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        received.push_back({wParam, data->dwData, data->cbData,
                            std::u16string(static_cast<const char16_t*>(data->lpData), data->cbData / 2)});
        return true;
      });
  TInstallerSpawnService::Initialize(launcher.get());

  const std::u16string first = u"C:\\Program Files\\Vesk\\Vesk.exe";
  const std::u16string second = u"C:\\Program Files\\Vesk\\Docs\\ReadMe.txt";
  EXPECT_TRUE(installer::SpawnProgram(first, u""));
  EXPECT_TRUE(installer::SpawnProgram(second, u""));

  ASSERT_EQ(received.size(), 2u);
  const std::u16string expected[] = {first, second};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(received[i].WParam, 0u);
    EXPECT_EQ(received[i].Id, Token());
    EXPECT_EQ(received[i].Bytes, expected[i].size() * 2);  // no terminating zero
    EXPECT_EQ(received[i].Text, expected[i]);
  }
}

// The launcher's window starts what it is sent, and only with the token.
TEST_F(SpawnService, TheLauncherStartsOnlyRequestsCarryingTheToken) {
  vesk_test::ScratchDir scratch;
  TInstallerSpawnService::Initialize(nullptr);
  const HWND window = TInstallerSpawnService::SpawnWindow();
  auto scriptFor = [&](const std::u16string& name) {
    const std::u16string script = scratch / (name + u".cmd");
    vesk_test::WriteFileBytes(script,
                              "@echo started> \"" + uxl::text::ToUtf8(scratch / (name + u".txt")) + "\"\r\n");
    return script;
  };
  SendRequest(window, Token() + 1, scriptFor(u"other"));
  SendRequest(window, 0, scriptFor(u"zero"));
  SendRequest(window, Token(), scriptFor(u"token"));
  // Requests are served one after the other: once the last one has run, an
  // ignored one would have run before it.
  ASSERT_TRUE(Appears(scratch / u"token.txt"));
  ::Sleep(500);
  EXPECT_FALSE(uxl::FileExists(scratch / u"other.txt"));
  EXPECT_FALSE(uxl::FileExists(scratch / u"zero.txt"));
  // A request without data is no request.
  ::SendMessageW(window, WM_COPYDATA, 0, 0);
}

struct TElevationCall {
  std::u16string Verb, File, Parameters, Directory;
  ULONG Mask = 0;
  int Show = 0;
};
TElevationCall LastCall;
DWORD FailWith = 0;
// The shell may start the copy without giving back its process.
bool NoProcess = false;

BOOL FakeElevate(SHELLEXECUTEINFOW* info) {
  auto text = [](const wchar_t* s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u""; };
  LastCall = {text(info->lpVerb),      text(info->lpFile), text(info->lpParameters),
              text(info->lpDirectory), info->fMask,        info->nShow};
  if (FailWith) {
    ::SetLastError(FailWith);
    return FALSE;
  }
  if (NoProcess) return TRUE;
  // A real process for the launcher to wait for: the test helper without
  // arguments ends at once with exit code 4.
  const std::u16string helper = uxl::GetExeFolder() + u"vesk_test_helper.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(W(helper), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return FALSE;
  const uxl::win::UniqueKernelHandle thread(process.hThread);
  info->hProcess = process.hProcess;
  return TRUE;
}

TEST_F(SpawnService, RunElevatedStartsThisProgramThroughRunasAndReportsTheCopysExitCode) {
  FailWith = 0;
  uint32_t exitCode = 0;
  ASSERT_TRUE(installer::RunElevated(exitCode, FakeElevate));
  EXPECT_EQ(exitCode, 4u);

  EXPECT_EQ(LastCall.Verb, u"runas");
  EXPECT_EQ(LastCall.File, uxl::GetExeFileName());
  const std::u16string window =
      uxl::text::FromUtf8(std::to_string(reinterpret_cast<intptr_t>(TInstallerSpawnService::SpawnWindow())));
  EXPECT_EQ(LastCall.Parameters, u"/SKIPUAC=" + window + u" " + uxl::TUXLCommandLineProcessor::GetParams());
  EXPECT_EQ(LastCall.Directory, uxl::IncludeTrailingPathDelimiter(uxl::GetCurrentFolder()));
  EXPECT_EQ(LastCall.Mask, 0x800540u);
  EXPECT_EQ(LastCall.Show, SW_SHOWNORMAL);
  EXPECT_TRUE(TInstallerSpawnService::SpawnWindowOwned());
}

TEST_F(SpawnService, ACopyWhoseEndCannotBeSeenIsNotReportedAsSuccess) {
  FailWith = 0;
  NoProcess = true;
  uint32_t exitCode = 0;
  const bool started = installer::RunElevated(exitCode, FakeElevate);
  NoProcess = false;
  EXPECT_TRUE(started);
  EXPECT_EQ(exitCode, static_cast<uint32_t>(installer::ecFailed));
}

TEST_F(SpawnService, RefusedElevationEndsQuietlyAndOtherFailuresRaise) {
  FailWith = ERROR_CANCELLED;
  uint32_t exitCode = 0;
  EXPECT_FALSE(installer::RunElevated(exitCode, FakeElevate));
  EXPECT_EQ(exitCode, 1223u);

  TInstallerSpawnService::Finalize();
  FailWith = ERROR_FILE_NOT_FOUND;
  try {
    installer::RunElevated(exitCode, FakeElevate);
    FAIL() << "a failed start was not reported";
  } catch (const uxl::EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(e.Message().starts_with(u"System Error.  Code: 2.\r\n")) << e.what();
  }
}

}  // namespace
