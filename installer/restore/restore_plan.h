#pragma once
// How a failed install run is undone, decided from its journal alone: the
// files it made are removed, the files that were there before and that it
// deleted, moved or overwrote are put back (from where it moved them, else
// from the backup archive), and what it cannot get back is named. Nothing the
// run did not touch appears in the plan.

#include "installer/restore/run_journal.h"

#include <string>
#include <vector>

namespace installer {

enum TRestoreStepKind : uint8_t {
  rsRemove,   // made by the run: delete it
  rsPutBack,  // was there before: move Aside back, else write ArchiveName's bytes
  rsLost      // was there before, and neither a moved copy nor the archive holds it
};

struct TRestoreStep {
  TRestoreStepKind Kind = rsRemove;
  std::u16string Path;
  std::u16string Aside;        // where the run moved the old file (may be gone since)
  std::u16string ArchiveName;  // the archive entry with the old bytes (empty: none)
  bool operator==(const TRestoreStep&) const = default;
};

struct TRestorePlan {
  // Removals first, so that no put-back is deleted again; then put-backs and losses, in the run's order.
  std::vector<TRestoreStep> Steps;
  // Folders the run made, deepest first: removed when empty at the end.
  std::vector<std::u16string> Folders;
  std::vector<TJournalRegistryKey> RegistryKeys;
  // Run before anything else, the last started first.
  std::vector<std::u16string> Commands;
  // The run's backup archive (empty: none). It is not one of the steps: it
  // stays while anything could not be put back, else it goes with the rest.
  std::u16string Archive;
};

TRestorePlan BuildRestorePlan(const TInstallerRunJournal& journal);

}  // namespace installer
