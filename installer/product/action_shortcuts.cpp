/*
 * Reads the desktop and start-menu choices into a list of allowed location variables, then walks
 * the script's shortcut group. Each entry whose name contains an allowed variable, and whose
 * target the Windows version permits, is expanded, gets its folder created, and is written unless
 * a link with the same target is already there. Each link written is reported to the run journal,
 * when there is one, and logged. The summary reads the same two settings, so it shows what Execute
 * will do.
 */
#include "installer/product/action_shortcuts.h"

#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/core/summary_builder.h"
#include "installer/restore/run_journal.h"
#include "installer/script/installer_script.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <string>

namespace installer {

namespace {

constexpr std::u16string_view IntegrationSection = u"Integration";
constexpr std::u16string_view DesktopKey = u"ShortcutDesktop";
constexpr std::u16string_view StartMenuKey = u"ShortcutStartMenu";

// A portable copy leaves the machine's desktop and start menu alone unless asked.
bool ReadOption(std::u16string_view key) {
  return TInstallerAction::Settings().ReadBool(IntegrationSection, key, !Installer->HasOption(ioPortable));
}

}  // namespace

TInstallerActionShortcuts::TInstallerActionShortcuts()
    : AllowedRoots_(std::make_unique<uxl::TUXLStringList>()) {}

TInstallerActionShortcuts::~TInstallerActionShortcuts() = default;

bool TInstallerActionShortcuts::IsTargetAllowed(const uxl::TWindowsVersionFlags& version,
                                                std::u16string_view targetName) {
  return !version.IsWindows8OrLater || uxl::MatchesMaskList(u"*.exe;", uxl::ExtractFileExt(targetName));
}

void TInstallerActionShortcuts::Execute() {
  ShowStatus(GetText(u"A2"));

  // Cleared first, so a second run builds its roots from the current settings only.
  AllowedRoots_->Clear();
  if (ReadOption(DesktopKey)) AllowedRoots_->Add(u"$DESKTOP");
  if (ReadOption(StartMenuKey)) AllowedRoots_->Add(u"$STARTMENU");

  const TInstallerScriptGroup& group = Script().Shortcuts;
  const int count = group.Count();
  for (int i = 0; i < count; ++i) {
    ProcessEntry(*group.Items(i));
    // Rounds to the nearest percent: for count 3, (200+3)/6 = 33, then (400+3)/6 = 67. With no
    // entries the loop never runs, so there is no division by zero.
    SetProgress(((i + 1) * 200 + count) / (2 * count));
  }
}

void TInstallerActionShortcuts::ProcessEntry(const TInstallerScriptFile& entry) {
  // The roots are upper case, so case is ignored. A root found anywhere in the name is enough, not
  // only at its start.
  const std::u16string name = uxl::sys::UpperCase(entry.Name);
  bool allowed = false;
  for (int i = 0; i < AllowedRoots_->Count() && !allowed; ++i)
    allowed = name.find(AllowedRoots_->Strings(i)) != std::u16string::npos;
  if (!allowed) return;

  const std::u16string targetName = entry.TargetName();
  if (!IsTargetAllowed(uxl::WindowsVersion(), targetName)) return;

  TInstallerResources& resources = Resources();
  const std::u16string linkPath = resources.ExpandPath(entry.Name);
  if (!ForceFolders(uxl::ExtractFileDir(linkPath))) return;
  const std::u16string target = resources.ExpandPath(targetName);

  // Rewriting a link that already points right would only disturb the user's
  // icon layout and the file's time stamp.
  if (uxl::FileExists(linkPath) && uxl::GetShortcutTarget(linkPath) == target) return;
  // Taken before writing, so the journal learns whether the write replaced an existing file or
  // made a new one.
  const bool existed = uxl::FileExists(linkPath);
  if (!uxl::CreateShortcut(linkPath, target)) return;
  if (TInstallerRunJournal* journal = RunJournal()) journal->Writing(linkPath, existed);
  LogLine(u"Wrote the shortcut " + linkPath + u" -> " + target);
}

void TInstallerActionShortcuts::PopulateSummary(TInstallerSummaryBuilder& builder) {
  builder.SetGroup(u"PageIntegration", u"LB1");
  if (ReadOption(DesktopKey)) builder.AddItem(u"PageIntegration", u"CB1");
  if (ReadOption(StartMenuKey)) builder.AddItem(u"PageIntegration", u"CB2");
}

}  // namespace installer
