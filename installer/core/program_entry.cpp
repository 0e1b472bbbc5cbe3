#include "installer/core/program_entry.h"

#include "installer/core/destination_facts.h"
#include "installer/core/errors.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installation_record.h"
#include "installer/core/installer.h"
#include "installer/core/language_choice.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/run_lock.h"
#include "installer/core/run_log.h"
#include "installer/core/setup_error_report.h"
#include "installer/core/spawn.h"
#include "installer/core/spawn_service.h"
#include "installer/core/uninstaller_launch.h"
#include "installer/core/usage.h"
#include "installer/ui/installer_form.h"
#include "installer/ui/language_dialog.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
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

// The log file the command line names, made full against the folder the
// setup was started in; empty without /LOG. Named, it may still be unusable.
std::u16string LogFileOf(const std::u16string& commandLine, std::u16string& given) {
  if (!TUXLCommandLineProcessor::HasSwitch(commandLine, u"LOG", given) || given.empty()) return {};
  return uxl::FullPathName(given);
}

// A run refused because another run of the product keeps the lock still
// tells its own log why. That run may be writing to the same file: the line
// is added, nothing is emptied.
void LogRefusedRun(const std::u16string& commandLine) noexcept {
  try {
    std::u16string given;
    const std::u16string file = LogFileOf(commandLine, given);
    if (file.empty() || !OpenRunLog(file, true)) return;
    LogLine(u"Program: " + uxl::GetExeFileName());
    LogLine(u"Command line: " + commandLine);
  } catch (...) {
    // The refusal is reported all the same, as far as it can be.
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

// A run that completed but left files to be removed or replaced when Windows
// next starts says so, as Windows Installer does.
int SucceededExitCode() {
  if (!FilesAwaitRestart()) return ecSuccess;
  LogLine(u"Files will be removed or replaced when Windows restarts: restart required");
  return ecRestartRequired;
}

// The language file of the installation being removed, when its record
// names one this setup carries; empty otherwise (then the user is asked).
std::u16string RecordedLanguageFile(TInstaller& installer) {
  try {
    uxl::TUXLIniFile record;
    record.LoadFromStream(*installer.Resources().OpenFile(RecordFileName));
    const std::u16string file = InstallLanguage(record);
    const uxl::TUXLStringList& languages = installer.Resources().Languages();
    for (int i = 0; i < languages.Count(); ++i)
      if (uxl::sys::SameText(languages.Strings(i), file)) return languages.Strings(i);
  } catch (const uxl::Exception&) {
    // An unreadable record is the uninstall's to report; the user picks the language.
  }
  return {};
}

// An automatic run takes its folder from the command line: the same rule as
// the wizard's field refuses it before anything is touched, with the sentence
// the wizard would show. The product's space is weighed here only when its
// package is unpacked already; else the run weighs it once it is (closing
// running copies goes on beside the unpacking meanwhile).
void RefuseUnusableDestination(TInstaller& installer) {
  const std::u16string refusal = DestinationRefusal(installer.Resources(), installer.DestPath());
  if (!refusal.empty()) throw EInstallerRefusedError(refusal, ecFailed);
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
  return installer.HasErrors() ? ecFailed : SucceededExitCode();
}

// Steps of the sequence that may raise; returns the exit code of a run that
// did not fail.
// Silent says whether the run may show a window; it follows the installer's
// options once the installer object exists.
int RunSequence(const std::u16string& commandLine, const TSetupSystem& system, bool& silent) {
  const auto hasRights = [&] {
    return system.HasAdminRights ? system.HasAdminRights() : ::IsUserAnAdmin() != FALSE;
  };
  if (!ProductInfoClass) throw EInstallerGeneralError(u"ProductInfoClass is nil");
  // Make sure the spawn state goes at the end of the process with the installer.
  ProcessObjects();

  if (TUXLCommandLineProcessor::HasSwitch(commandLine, u"?") ||
      TUXLCommandLineProcessor::HasSwitch(commandLine, u"HELP")) {
    ShowUsage(!silent);
    return ecSuccess;
  }

  // The uninstaller's copy gets its switches from the run that checked them
  // and put PATH and a full LOG in front of the user's own.
  const bool uninstallerCopy =
      IsRunningAsUninstaller() && TUXLCommandLineProcessor::HasSwitch(commandLine, u"PATH");
  std::u16string repeated, first, second;
  if (!uninstallerCopy &&
      TUXLCommandLineProcessor::FindConflictingSwitch(commandLine, repeated, first, second))
    // Which of the two was meant is the caller's to say, not ours to guess.
    throw EInstallerRefusedError(u"The switch /" + repeated + u" is given twice with different values (\"" +
                                     first + u"\" and \"" + second + u"\"). Give it once.",
                                 ecInvalidCommandLine);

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
  try {
    ProcessObjects().RunLock = std::make_unique<TInstallerRunLock>(uninstallerCopy ? 30000 : 0);
  } catch (const EInstallerRefusedError&) {
    LogRefusedRun(commandLine);
    throw;
  }

  // Fixed now: the uninstaller changes its current folder before it goes on.
  std::u16string logFile;
  const std::u16string fullLogFile = LogFileOf(commandLine, logFile);
  if (TUXLCommandLineProcessor::HasSwitch(commandLine, u"LOG") &&
      (fullLogFile.empty() || !OpenRunLog(fullLogFile, uninstallerCopy)))
    throw EInstallerRefusedError(u"Cannot write the log file \"" + logFile + u"\".", ecInvalidCommandLine);
  LogLine(u"Program: " + uxl::GetExeFileName());
  LogLine(u"Command line: " + commandLine);
  if (!fullLogFile.empty() && fullLogFile != logFile)
    LogLine(u"Log file: " + fullLogFile + u" (\"" + logFile +
            u"\" taken from the folder the setup was started in)");

  ProcessObjects().Installer = std::make_unique<TInstaller>(commandLine);
  TInstaller& installer = *ProcessObjects().Installer;
  silent = installer.HasOption(ioSilent);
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

  // The uninstaller speaks the language the installation was made in.
  if (languageFile.empty() && installer.Mode() == imUninstall) languageFile = RecordedLanguageFile(installer);
  if (languageFile.empty()) {
    try {
      installer.Resources().LoadLanguage(&TInstallerLanguageDialog::SelectLanguageFile);
    } catch (const EInstallerUserExit&) {
      // The language window closes with the box of a package that failed:
      // that run failed; the user did not leave it.
      if (installer.ReportProductFailure()) return ecFailed;
      throw;
    }
  } else {
    installer.Resources().LoadLanguage(languageFile);
  }
  LogLine(u"Language: " + installer.Resources().LanguageName());
  if (installer.Mode() == imInstall)
    SetInstallLanguage(installer.Settings(), installer.Resources().LanguageName() + u".lng");
  // The product package may have failed while the language was chosen.
  if (installer.ReportProductFailure()) return ecFailed;
  if (installer.Mode() == imInstall && installer.HasOption(ioAuto)) RefuseUnusableDestination(installer);

  if (!installer.HasOption(ioSilent)) return RunWizard(installer);

  // The actions that do not need the product's files run while it unpacks.
  installer.Start(true);
  if (installer.ReportProductFailure()) return ecFailed;
  // Each error is in the log already, with the undo's report: no box, nobody
  // may be there to close it.
  if (installer.HasErrors()) return ecFailed;
  installer.RunFinishActions(&SpawnProgram);
  return SucceededExitCode();
}

}  // namespace

int RunSetup(const TSetupSystem& system) noexcept {
  int exitCode = ecFailed;
  // Until the installer has read its switches, the command line alone says
  // whether this run may show anything: a refusal at the start shows nothing
  // either.
  bool silent = true;
  const auto report = [&](const std::u16string& message) { ReportSetupError(message, silent); };
  try {
    const std::u16string commandLine = TUXLCommandLineProcessor::GetParams();
    silent = AsksForSilentRun(commandLine, IsRunningAsUninstaller() ? imUninstall : imInstall);
    exitCode = RunSequence(commandLine, system, silent);
  } catch (const EInstallerUserExit&) {
    LogLine(u"Cancelled by the user before the run");
    exitCode = ecUserExit;
  } catch (const EInstallerRefusedError& e) {
    report(e.Message());
    exitCode = e.ExitCode;
    if (exitCode == ecAlreadyRunning) ShowRunningSetup();
  } catch (const uxl::Exception& e) {
    report(e.Message());
  } catch (const std::exception& e) {
    report(uxl::text::FromUtf8(e.what()));
  } catch (...) {
    report(u"Unknown error");
  }
  LogLine(u"Exit code: " + uxl::IntToStr(exitCode));
  CloseRunLog();
  return exitCode;
}

}  // namespace installer
