/*
 * Reads the three integration choices from the settings, turns them into "/REG" switches and runs
 * the destination's "Elevator.exe" with them, waiting for it to finish. The registry areas the
 * program writes are watched around that run so its changes can be logged. When the run succeeds,
 * the run journal gets the removal command as its undo step. The same choices also fill the
 * summary page.
 */
#include "installer/product/action_integrate.h"

#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/summary_builder.h"
#include "installer/product/product_files.h"
#include "installer/product/update_tasks.h"
#include "installer/restore/run_journal.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"

namespace installer {

namespace {

constexpr std::u16string_view Section = u"Integration";
constexpr std::u16string_view PageSection = u"PageIntegration";

}  // namespace

// A missing key reads as true, so settings without an "Integration" section turn every option on.
TIntegrationOptions TIntegrationOptions::FromSettings(uxl::TUXLIniFile& settings) {
  TIntegrationOptions options;
  options.IntegrateToWindows = settings.ReadBool(Section, u"IntegrateToWindows", true);
  options.RegisterContextMenu = settings.ReadBool(Section, u"RegisterContextMenu", true);
  options.AssociateWithFiles = settings.ReadBool(Section, u"AssociateWithFiles", true);
  return options;
}

std::u16string TInstallerActionIntegrate::CommandLine(std::u16string_view program,
                                                      const TIntegrationOptions& options,
                                                      bool windows8OrLater, bool autoRun) {
  std::u16string switches;
  if (options.IntegrateToWindows) switches += u" /REG=L1 /REG=D1 /REG=R1";
  if (options.RegisterContextMenu) switches += u" /REG=M1";
  if (options.AssociateWithFiles) {
    switches += u" /REG=R2";
    // "/REG_UI" is only ever added together with "/REG=R2"; with all options on under Windows 8,
    // not unattended, the switches are " /REG=L1 /REG=D1 /REG=R1 /REG=M1 /REG=R2 /REG_UI".
    if (windows8OrLater && !autoRun) switches += u" /REG_UI";
  }
  // With every option off the result is empty, and Execute then starts nothing.
  if (switches.empty()) return {};
  // Quoted: unquoted, a destination such as "C:\Program Files\Vesk\" would
  // make the system try "C:\Program.exe" first, and the program itself would
  // see the rest of its path as unknown switches and register nothing.
  std::u16string commandLine;
  // The 2 makes room for the two quotes around the program path.
  commandLine.reserve(program.size() + 2 + switches.size());
  commandLine += u'"';
  commandLine += program;
  commandLine += u'"';
  commandLine += switches;
  return commandLine;
}

void TInstallerActionIntegrate::Execute() {
  const std::u16string program = Installer->DestPath() + std::u16string(ProgramName);
  // A missing program is skipped silently rather than raised.
  if (!uxl::FileExists(program)) return;
  const std::u16string commandLine =
      CommandLine(program, TIntegrationOptions::FromSettings(Settings()),
                  uxl::WindowsVersion().IsWindows8OrLater, Installer->HasOption(ioAuto));
  if (commandLine.empty()) return;
  // The program reports nothing the setup could act on; whatever it did, a
  // failed run has it take its integration back.
  const TRegistryChangeLog changes = WatchIntegrationRegistry();
  // The watch is taken before this call, so what the program changed can be logged afterwards.
  const bool ran = RunAndWait(commandLine);
  changes.LogChanges();
  // When RunAndWait reports failure, no undo command is queued.
  if (!ran) return;
  if (TInstallerRunJournal* journal = RunJournal())
    journal->UndoCommand(TInstallerUpdateTaskRemoveFromRegistry::CommandLine(Installer->DestPath()));
}

TRegistryChangeLog WatchIntegrationRegistry() {
  std::vector<TRegistryArea> areas;
  // Each area of product_files is copied as its key and prefix into the watch list.
  for (const auto& [key, prefix] : product_files::IntegrationRegistryAreas) areas.push_back({key, prefix});
  return TRegistryChangeLog(std::move(areas));
}

void TInstallerActionIntegrate::PopulateSummary(TInstallerSummaryBuilder& builder) {
  const TIntegrationOptions options = TIntegrationOptions::FromSettings(Settings());
  // The heading is set even when no option is on, leaving it without items.
  builder.SetGroup(PageSection, u"LB2");
  if (options.IntegrateToWindows) builder.AddItem(PageSection, u"CB4");
  if (options.RegisterContextMenu) builder.AddItem(PageSection, u"CB5");
  if (options.AssociateWithFiles) builder.AddItem(PageSection, u"CB3");
}

}  // namespace installer
