/*
 * Checks BuildRestorePlan, which turns a TInstallerRunJournal of recorded file, folder, command
 * and registry events into the steps that undo the run. Each case replays its calls on a fresh
 * journal and compares the resulting step list element by element, so the expectations fix both
 * the kinds and the order of steps. A second test covers folder order, commands, the archive and
 * registry keys. PrintTo lets GoogleTest show steps readably when a comparison fails.
 */
#include "installer/restore/restore_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace installer {

// Read by GoogleTest through argument-dependent lookup.
void PrintTo(const TRestoreStep& step, std::ostream* os) {
  // Indexed by step.Kind, so it relies on the kinds counting 0, 1, 2 in this order.
  static const char* const kinds[] = {"Remove", "PutBack", "Lost"};
  // Cuts each char16_t to a char, which keeps the ASCII paths of these tests legible.
  auto narrow = [](const std::u16string& s) { return std::string(s.begin(), s.end()); };
  *os << kinds[step.Kind] << " " << narrow(step.Path) << " aside=" << narrow(step.Aside)
      << " entry=" << narrow(step.ArchiveName);
}

namespace {

constexpr char16_t Archive[] = u"C:\\V\\!Backup\\z Before install 5.11 [2026.12.13 01-00-00].zip";

struct TCase {
  const char* What;
  std::function<void(TInstallerRunJournal&)> Run;
  std::vector<TRestoreStep> Steps;
};

// The runs as the file helpers record them, and what undoing each must do.
const std::vector<TCase>& Cases() {
  // Built once on the first call and shared by every later call.
  static const std::vector<TCase> cases = {
      {"a fresh install: everything it wrote goes",
       [](TInstallerRunJournal& j) {
         j.Writing(u"C:\\V\\Vesk.exe", false);
         j.Writing(u"C:\\V\\Sub\\a.txt", false);
       },
       {{rsRemove, u"C:\\V\\Vesk.exe", {}, {}}, {rsRemove, u"C:\\V\\Sub\\a.txt", {}, {}}}},
      {"an update: deleted and rewritten files come from the archive, new ones go, the archive is no step",
       [](TInstallerRunJournal& j) {
         j.Writing(Archive, false);
         // Of the three backed-up files, only those the run later touches give steps; the profile
         // Vesk.ini is left alone and plans nothing.
         j.BackedUp(Archive, {{u"C:\\V\\Vesk.exe", u"Program\\Vesk.exe"},
                              {u"C:\\Users\\u\\AppData\\Vesk\\Vesk.ini", u"Profiles\\u\\Vesk.ini"},
                              {u"C:\\V\\Vesk.ini", u"Program\\Vesk.ini"}});
         j.Removed(u"C:\\V\\Vesk.exe");
         j.Writing(u"C:\\V\\Vesk.exe", false);  // the first touch decides
         // New.dll was written fresh, so its step is a removal; the expected list puts removals
         // before put-backs, whatever the order of writing.
         j.Writing(u"C:\\V\\New.dll", false);
         // Matched to the backed-up C:\V\Vesk.ini regardless of letter case, while the step keeps
         // the spelling the run used.
         j.Writing(u"c:\\v\\VESK.INI", true);
       },
       {{rsRemove, u"C:\\V\\New.dll", {}, {}},
        {rsPutBack, u"C:\\V\\Vesk.exe", {}, u"Program\\Vesk.exe"},
        {rsPutBack, u"c:\\v\\VESK.INI", {}, u"Program\\Vesk.ini"}}},
      {"a file moved aside is moved back; its aside copy is no step of its own",
       [](TInstallerRunJournal& j) {
         // An aside path puts the file back from there, with no archive entry.
         j.Removed(u"C:\\V\\Held.dll", u"C:\\V\\Held.dll.bak");
         j.Writing(u"C:\\V\\Held.dll", false);
         j.Removed(u"C:\\V\\Old.dll", u"C:\\Temp\\del1.tmp");
       },
       {{rsPutBack, u"C:\\V\\Held.dll", u"C:\\V\\Held.dll.bak", {}},
        {rsPutBack, u"C:\\V\\Old.dll", u"C:\\Temp\\del1.tmp", {}}}},
      {"without a backup, a replaced file cannot come back and is named",
       [](TInstallerRunJournal& j) {
         // Removed without a backup and then rewritten, Vesk.exe is Lost; Readme.txt, written with
         // the flag true and no backup, is Lost too.
         j.Removed(u"C:\\V\\Vesk.exe");
         j.Writing(u"C:\\V\\Vesk.exe", false);
         j.Writing(u"C:\\V\\Readme.txt", true);
       },
       {{rsLost, u"C:\\V\\Vesk.exe", {}, {}}, {rsLost, u"C:\\V\\Readme.txt", {}, {}}}},
      {"a rename: the old name comes back, the new name goes",
       [](TInstallerRunJournal& j) {
         j.BackedUp(Archive, {{u"C:\\P\\Vesk3.ini", u"Profiles\\u\\Vesk3.ini"}});
         // The old name has a backup entry and comes back from it; the new name is removed first.
         j.Renamed(u"C:\\P\\Vesk3.ini", u"C:\\P\\Vesk.ini", false);
       },
       {{rsRemove, u"C:\\P\\Vesk.ini", {}, {}},
        {rsPutBack, u"C:\\P\\Vesk3.ini", {}, u"Profiles\\u\\Vesk3.ini"}}},
      {"a file that was there and is only written over keeps its first state",
       [](TInstallerRunJournal& j) {
         j.BackedUp(Archive, {{u"C:\\V\\Mine.txt", u"Program\\Mine.txt"}});
         // Only the first event for Mine.txt decides; the later removal and rewrite add no step.
         j.Writing(u"C:\\V\\Mine.txt", true);
         j.Removed(u"C:\\V\\Mine.txt");
         j.Writing(u"C:\\V\\Mine.txt", false);
       },
       {{rsPutBack, u"C:\\V\\Mine.txt", {}, u"Program\\Mine.txt"}}},
      {"a journal of a run that touched nothing plans nothing", [](TInstallerRunJournal&) {}, {}},
  };
  return cases;
}

TEST(RestorePlan, StepsFollowWhatTheRunDid) {
  for (const TCase& c : Cases()) {
    // A fresh journal per case keeps events from mixing between cases.
    TInstallerRunJournal journal;
    c.Run(journal);
    EXPECT_EQ(BuildRestorePlan(journal).Steps, c.Steps) << c.What;
  }
}

// Folders the run made are removed deepest first, each once; programs undo
// what they registered, the last first; the archive and the registry keys are
// carried over as recorded.
TEST(RestorePlan, FoldersDeepestFirstAndTheRest) {
  TInstallerRunJournal journal;
  journal.FolderMade(u"C:\\V\\");
  journal.FolderMade(u"C:\\V\\Sub\\Deep\\");
  journal.FolderMade(u"C:\\V\\Sub\\");
  // The same folder as the line before in other letter case: it appears once, in its first
  // spelling.
  journal.FolderMade(u"c:\\v\\sub\\");
  journal.FolderMade(u"C:\\V\\!Backup\\");
  // An empty backup list still records the archive the plan carries.
  journal.BackedUp(Archive, {});
  journal.UndoCommand(u"first /REG=U");
  journal.UndoCommand(u"second /REG=U");
  journal.RegistryKeyChanging({u"Software\\X\\Vesk", true, {{u"DisplayVersion", 1, "5\0"}}});
  // The same key in other letter case merges with the first record, whose Existed flag of true
  // survives.
  journal.RegistryKeyChanging({u"software\\x\\VESK", false, {}});
  const TRestorePlan plan = BuildRestorePlan(journal);
  // Depth decides the order; at equal depth Sub, recorded earlier, comes before !Backup.
  EXPECT_EQ(plan.Folders, (std::vector<std::u16string>{u"C:\\V\\Sub\\Deep\\", u"C:\\V\\Sub\\",
                                                       u"C:\\V\\!Backup\\", u"C:\\V\\"}));
  EXPECT_EQ(plan.Archive, Archive);
  EXPECT_EQ(plan.Commands, (std::vector<std::u16string>{u"second /REG=U", u"first /REG=U"}));
  ASSERT_EQ(plan.RegistryKeys.size(), 1u);
  EXPECT_TRUE(plan.RegistryKeys[0].Existed);
  // Looking up a recorded key ignores letter case.
  EXPECT_TRUE(journal.HasRegistryKey(u"SOFTWARE\\X\\VESK"));
}

}  // namespace
}  // namespace installer
