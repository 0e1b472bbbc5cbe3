/*
 * Turns the journal's copies into a plan without touching the disk: the commands are reversed so
 * the last one started runs first, each file the run touched becomes one step, and the folders
 * made are ordered deepest first with case-insensitive duplicates dropped.
 */
#include "installer/restore/restore_plan.h"

#include "uxl/sys/locale.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace installer {

TRestorePlan BuildRestorePlan(const TInstallerRunJournal& journal) {
  TRestorePlan plan;
  plan.Archive = journal.Archive();
  plan.RegistryKeys = journal.RegistryKeys();
  plan.Commands = journal.UndoCommands();
  std::reverse(plan.Commands.begin(), plan.Commands.end());

  // Keyed by the upper-cased path, so a file finds its archive entry whatever the letter case of
  // either path.
  std::unordered_map<std::u16string, std::u16string> archived;
  for (const auto& entry : journal.BackupEntries())
    archived.emplace(uxl::sys::UpperCase(entry.FilePath), entry.ArchiveName);

  const std::vector<TJournalFile> files = journal.Files();
  // A moved-aside copy belongs to the step of the file it holds: it is moved
  // back, or deleted once the file is back, or kept when nothing else holds it.
  std::unordered_set<std::u16string> asides;
  for (const auto& file : files)
    if (file.ExistedBefore && !file.Aside.empty()) asides.insert(uxl::sys::UpperCase(file.Aside));
  const std::u16string archive = uxl::sys::UpperCase(plan.Archive);

  std::vector<TRestoreStep> putBacks;
  for (const auto& file : files) {
    const std::u16string key = uxl::sys::UpperCase(file.Path);
    // Paths that hold moved-aside copies, and the backup archive itself, get no step of their own.
    if (asides.contains(key) || (!archive.empty() && key == archive)) continue;
    if (!file.ExistedBefore) {
      plan.Steps.push_back({rsRemove, file.Path, {}, {}});
      continue;
    }
    const auto found = archived.find(key);
    TRestoreStep step{rsPutBack, file.Path, file.Aside, found == archived.end() ? u"" : found->second};
    if (step.Aside.empty() && step.ArchiveName.empty()) step.Kind = rsLost;
    putBacks.push_back(std::move(step));
  }
  plan.Steps.insert(plan.Steps.end(), putBacks.begin(), putBacks.end());

  plan.Folders = journal.FoldersMade();
  std::stable_sort(plan.Folders.begin(), plan.Folders.end(),
                   [](const std::u16string& a, const std::u16string& b) {
                     return uxl::sys::UpperCase(a) > uxl::sys::UpperCase(b);
                   });
  // The sort has already made case-insensitively equal names adjacent, so unique drops every
  // duplicate.
  plan.Folders.erase(
      std::unique(plan.Folders.begin(), plan.Folders.end(),
                  [](const std::u16string& a, const std::u16string& b) { return uxl::sys::SameText(a, b); }),
      plan.Folders.end());
  return plan;
}

}  // namespace installer
