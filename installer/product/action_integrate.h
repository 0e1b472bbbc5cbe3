#pragma once
// Shell integration belongs to the product's own program "Elevator.exe": the
// setup only decides which of its "/REG" switches to pass, from the choices
// of the "Integration" settings.

#include "installer/core/action.h"
#include "installer/core/registry_log.h"

#include <string>
#include <string_view>

namespace installer {

// The three choices of the integration page; all on unless the settings say otherwise.
struct TIntegrationOptions {
  bool IntegrateToWindows = true;
  bool RegisterContextMenu = true;
  bool AssociateWithFiles = true;

  static TIntegrationOptions FromSettings(uxl::TUXLIniFile& settings);
};

class TInstallerActionIntegrate : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionIntegrate";
  static constexpr std::u16string_view ProgramName = u"Elevator.exe";

  // The command line that starts Program with the switches of Options, or
  // empty when no option is on. Since Windows 8 a program may no longer make
  // itself the handler of a file type, so file associations bring up the
  // system's own page ("/REG_UI"), except in an unattended run.
  static std::u16string CommandLine(std::u16string_view program, const TIntegrationOptions& options,
                                    bool windows8OrLater, bool autoRun);

  // Runs "Elevator.exe" of the destination and waits for it; a missing or
  // failing program is no error: the product installs without integration.
  void Execute() override;
  // The chosen integration options under the page's "Integration" heading.
  void PopulateSummary(TInstallerSummaryBuilder& builder) override;
};

// Takes the keys the integration program writes, so that what it changed
// there can be logged value by value once it has run (only with a log).
TRegistryChangeLog WatchIntegrationRegistry();

}  // namespace installer
