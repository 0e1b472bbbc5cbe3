#include "installer/core/program_entry.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/language_choice.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/run_lock.h"
#include "installer/core/run_log.h"
#include "installer/core/spawn.h"
#include "installer/core/spawn_service.h"
#include "installer/core/uninstaller_launch.h"
#include "installer/core/usage.h"
#include "installer/ui/installer_form.h"
#include "installer/ui/language_dialog.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/ui/message_loop.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"

#include <shlobj.h>

#include <exception>
#include <iterator>
#include <memory>

namespace installer {

using uxl::TUXLCommandLineProcessor;

namespace {

// Released when the process ends, after the sequence: a worker thread still
// running is stopped first, then the spawn window this process made goes.
// The run lock goes last: nobody else starts until this run has let go of
// everything.
struct TProcessObjects {
  std::unique_ptr<TInstallerRunLock> RunLock;
  std::unique_ptr<TInstaller> Installer;
  ~TProcessObjects() {
    Installer.reset();
    TInstallerSpawnService::Finalize();
    RunLock.reset();
  }
};

TProcessObjects& ProcessObjects() {
  static TProcessObjects objects;
  return objects;
}

void ShowError(const std::u16string& message) noexcept {
  LogLine(u"Setup box: " + message);
  try {
    uxl::ShowMessageBox(nullptr, message, u"Setup", MB_ICONERROR);
  } catch (...) {
    // Nothing more can be told to anyone.
  }
}

// What the log of a run starts with, once the installer has read its switches.
void LogRunSettings(TInstaller& installer) {
  if (!RunLogOpen()) return;
  static constexpr std::u16string_view OptionNames[] = {u"AUTO",   u"PORTABLE", u"UPDATE",
                                                        u"SILENT", u"RUN",      u"NOBACKUP"};
  std::u16string options;
  for (unsigned bit = 0; bit < std::size(OptionNames); ++bit) {
    if (!installer.HasOption(bit)) continue;
    options.append(u" ").append(OptionNames[bit]);
  }
  TInstallerProductInfo& product = installer.ProductInfo();
  LogLine(u"Product: " + product.GetName() + u" " + product.GetFullVersion());
  std::u16string mode =
      installer.Mode() == imUninstall ? u"Mode: uninstall, options:" : u"Mode: install, options:";
  LogLine(mode.append(options.empty() ? std::u16string_view(u" none") : std::u16string_view(options)));
  if (installer.Mode() == imInstall) {
    LogLine(u"Destination: " + installer.DestPath());
    const int32_t installed = product.GetInstalledVersion();
    std::u16string found = u"Installed there: ";
    LogLine(installed ? found.append(u"version ").append(product.GetInstalledVersionText())
                      : found.append(u"nothing"));
  }
}

// The wizard as the main window until it closes; its end starts the
// programs ticked on the finish page. A run the user cancelled (the window
// closed before installing, or the run stopped) ends with 1602, as deployment
// tools know a cancel; one that finished with errors with 1.
int RunWizard(TInstaller& installer) {
  {
    TInstallerForm form(&SpawnProgram);
    form.Show();
    uxl::RunMessageLoop();
  }
  // The box has been shown; the window closed with it.
  if (installer.ReportProductFailure()) return ecFailed;
  LogLine(installer.State() == isFinished ? u"Wizard closed after the run" : u"Wizard closed before the run");
  if (installer.State() != isFinished || installer.Cancelled()) return ecUserExit;
  return installer.HasErrors() ? ecFailed : ecSuccess;
}

// Steps of the sequence that may raise; returns the exit code of a run that
// did not fail.
int RunSequence(const std::u16string& commandLine, const TSetupSystem& system) {
  const auto hasRights = [&] {
    return system.HasAdminRights ? system.HasAdminRights() : ::IsUserAnAdmin() != FALSE;
  };
  if (!ProductInfoClass) throw EInstallerGeneralError(u"ProductInfoClass is nil");
  // Make sure the spawn state goes at the end of the process with the installer.
  ProcessObjects();

  if (TUXLCommandLineProcessor::HasSwitch(commandLine, u"?") ||
      TUXLCommandLineProcessor::HasSwitch(commandLine, u"HELP")) {
    ShowUsage();
    return ecSuccess;
  }

  if (uxl::WindowsVersion().IsWindowsVistaOrLater) {
    std::u16string value;
    if (TUXLCommandLineProcessor::HasSwitch(commandLine, u"SKIPUAC", value)) {
      // The elevated copy; an unreadable handle gives it a spawn window of its own.
      int32_t handle = 0;
      if (!uxl::TryStrToInt(value, handle)) handle = 0;
      TInstallerSpawnService::Initialize(reinterpret_cast<HWND>(static_cast<intptr_t>(handle)));
    } else if (!hasRights()) {
      uint32_t exitCode = 0;
      if (!RunElevated(exitCode, system.ExecuteElevated)) return ecCancelled;
      return static_cast<int>(exitCode);
    }
  }
  if (!hasRights()) throw EInstallerNoAdminRightsError();

  // The uninstaller restarted from the temporary folder continues the run of
  // the one that started it, which may not have ended yet.
  const bool uninstallerCopy =
      IsRunningAsUninstaller() && TUXLCommandLineProcessor::HasSwitch(commandLine, u"PATH");
  ProcessObjects().RunLock = std::make_unique<TInstallerRunLock>(uninstallerCopy ? 30000 : 0);

  std::u16string logFile;
  if (TUXLCommandLineProcessor::HasSwitch(commandLine, u"LOG", logFile)) {
    if (logFile.empty() || !OpenRunLog(logFile, uninstallerCopy))
      throw EInstallerRefusedError(u"Cannot write the log file \"" + logFile + u"\".", ecInvalidCommandLine);
  }
  LogLine(u"Program: " + uxl::GetExeFileName());
  LogLine(u"Command line: " + commandLine);

  ProcessObjects().Installer = std::make_unique<TInstaller>(commandLine);
  TInstaller& installer = *ProcessObjects().Installer;
  LogRunSettings(installer);

  // An unknown language is refused before the run does anything.
  std::u16string languageFile;
  if (TUXLCommandLineProcessor::HasSwitch(commandLine, u"LANG", languageFile))
    languageFile = LanguageFileByName(installer.Resources(), languageFile);

  if (installer.Mode() == imUninstall) {
    std::u16string path;
    if (TUXLCommandLineProcessor::HasSwitch(commandLine, u"PATH", path) && !path.empty() &&
        uxl::DirectoryExists(path)) {
      installer.SetDestPath(path);
      LogLine(u"Removing the product from: " + installer.DestPath());
    } else {
      const std::u16string exeFolder = uxl::IncludeTrailingPathDelimiter(uxl::GetExeFolder());
      if (uxl::sys::SameText(uxl::GetTempFolder(), exeFolder))
        throw EInstallerMysteryError(u"Cannot Start the Uninstaller");
      LogLine(u"Restarting the uninstaller from the temporary folder");
      RelaunchFromTempFolder();
      return ecSuccess;
    }
  }

  if (languageFile.empty())
    installer.Resources().LoadLanguage(&TInstallerLanguageDialog::SelectLanguageFile);
  else
    installer.Resources().LoadLanguage(languageFile);
  LogLine(u"Language: " + installer.Resources().LanguageName());
  // The product package may have failed while the language was chosen.
  if (installer.ReportProductFailure()) return ecFailed;

  if (!installer.HasOption(ioSilent)) return RunWizard(installer);

  // The actions that do not need the product's files run while it unpacks.
  installer.Start(true);
  if (installer.ReportProductFailure()) return ecFailed;
  if (installer.HasErrors()) {
    std::u16string text;
    for (int i = 0; i < installer.Errors().Count(); ++i) text += installer.Errors().Strings(i) + u"\r\n";
    throw EInstallerInstallError(text);
  }
  installer.RunFinishActions(&SpawnProgram);
  return ecSuccess;
}

}  // namespace

int RunSetup(const TSetupSystem& system) noexcept {
  int exitCode = ecFailed;
  try {
    exitCode = RunSequence(TUXLCommandLineProcessor::GetParams(), system);
  } catch (const EInstallerUserExit&) {
    LogLine(u"Cancelled by the user before the run");
    exitCode = ecUserExit;
  } catch (const EInstallerRefusedError& e) {
    ShowError(e.Message());
    exitCode = e.ExitCode;
    if (exitCode == ecAlreadyRunning) ShowRunningSetup();
  } catch (const uxl::Exception& e) {
    ShowError(e.Message());
  } catch (const std::exception& e) {
    ShowError(uxl::text::FromUtf8(e.what()));
  } catch (...) {
    ShowError(u"Unknown error");
  }
  LogLine(u"Exit code: " + uxl::IntToStr(exitCode));
  CloseRunLog();
  return exitCode;
}

}  // namespace installer
