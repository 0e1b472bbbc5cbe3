/*
 * Implements the action base. Run executes an action and then forces its progress to 100. The
 * static helpers reach the thread, resources, extract helper and settings through Installer, so an
 * action holds no reference of its own. AverageProgress turns a list's progress into one figure.
 */
#include "installer/core/action.h"

#include "installer/core/extract_helper.h"
#include "installer/core/installer.h"
#include "installer/core/installer_thread.h"
#include "installer/core/resources.h"

namespace installer {

void TInstallerAction::Run() {
  Execute();
  // Execute may stop below 100, for example when it had no files, so the action still ends at 100.
  // An exception from Execute skips this.
  SetProgress(100);
}

void TInstallerAction::SetProgress(int progress) {
  // Progress is reported only when it changes. With 5000 files, i+1 from 1 to 49 all give 0, and
  // no event fires for them.
  if (progress == Progress_) return;
  Progress_ = progress;
  if (OnProgress_) OnProgress_(*this);
}

void TInstallerAction::SafePoint() {
  // Without a worker thread, as on the summary page, this does nothing.
  if (TInstallerThread* thread = Installer->Thread()) thread->SafePoint(true);
}

void TInstallerAction::ShowStatus(std::u16string_view text) {
  Installer->SendNotifyText(NotifyStatusText, text);
}

std::u16string TInstallerAction::GetText(std::u16string_view key) {
  return GetText(u"Common", key);
}

std::u16string TInstallerAction::GetText(std::u16string_view section, std::u16string_view key) {
  return Installer->Resources().GetText(section, key);
}

void TInstallerAction::ExtractFile(const TInstallerScriptFile& entry) {
  Installer->ExtractHelper().ExtractFile(entry);
}

void TInstallerAction::ForceDirectory(std::u16string_view folder) {
  Installer->ExtractHelper().ForceDirectory(folder);
}

TInstallerProductInfo& TInstallerAction::ProductInfo() {
  return Installer->ProductInfo();
}
TInstallerResources& TInstallerAction::Resources() {
  return Installer->Resources();
}
uxl::TUXLIniFile& TInstallerAction::Settings() {
  return Installer->Settings();
}
TInstallerScript& TInstallerAction::Script() {
  return Installer->Resources().Script();
}

int TInstallerActionList::AverageProgress() const {
  if (Items_.empty()) return 0;
  int64_t sum = 0;
  for (const auto& action : Items_) sum += action->Progress();
  // Integer division truncates: 100, 50 and 1 give 151/3 = 50. The 64-bit sum keeps a long list
  // from overflowing.
  return static_cast<int>(sum / static_cast<int64_t>(Items_.size()));
}

}  // namespace installer
