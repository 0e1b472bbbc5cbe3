#include "installer/core/rollback.h"

#include "installer/core/extract_helper.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/registry_log.h"
#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/restore/restore_plan.h"
#include "installer/restore/run_journal.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/fileformats/zip_reader.h"
#include "uxl/sys/long_path.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace installer {

namespace {

// The attributes a restored file takes over from its archive entry.
constexpr uint32_t RestoredAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

void RestoreRegistryKey(const TJournalRegistryKey& before) {
  if (!before.Existed) {
    if (uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, before.Key))
      LogLine(u"Deleted the registry key HKLM\\" + before.Key);
    return;
  }
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, before.Key, true);
  if (!key) {
    LogLine(u"Could not restore the registry key HKLM\\" + before.Key);
    return;
  }
  // Values the run added go; the recorded ones are written back as they were.
  for (const auto& now : RegistryValues(key.get())) {
    const bool recorded = std::any_of(before.Values.begin(), before.Values.end(),
                                      [&](const TJournalRegistryValue& v) { return v.Name == now.Name; });
    if (!recorded) ::RegDeleteValueW(key.get(), uxl::win::W(now.Name));
  }
  for (const auto& value : before.Values)
    ::RegSetValueExW(key.get(), uxl::win::W(value.Name), 0, value.Type,
                     reinterpret_cast<const BYTE*>(value.Data.data()), static_cast<DWORD>(value.Data.size()));
  LogLine(u"Restored the registry key HKLM\\" + before.Key);
}

enum TPutBack { pbDone, pbAtRestart, pbFailed };

bool SameAsEntry(std::u16string_view path, const uxl::TUXLZipReaderEntry& entry) {
  try {
    if (uxl::GetFileSize(path) != entry.Size) return false;
    const auto stream = uxl::TUXLFileStream::OpenRead(path);
    return uxl::StreamCrc32(*stream) == entry.Crc;
  } catch (const uxl::Exception&) {
    return false;
  }
}

TPutBack FromArchive(uxl::TUXLZipReader& archive, const TRestoreStep& step) {
  const int index = archive.IndexOf(step.ArchiveName);
  if (index < 0) return pbFailed;
  if (uxl::FileExists(step.Path) && SameAsEntry(step.Path, archive.Entries()[static_cast<size_t>(index)]))
    return pbDone;
  ForceFolders(uxl::ExtractFilePath(step.Path));
  if (uxl::FileExists(step.Path)) {
    uxl::SetFileAttributes(step.Path, FILE_ATTRIBUTE_NORMAL);
    // A file in use is moved out of the way (and deleted at the next restart).
    DeleteFileOrSchedule(step.Path);
  }
  if (!uxl::FileExists(step.Path) && WriteArchiveEntry(archive, index, step.Path)) return pbDone;
  // The name stays taken until the next restart: the old file is written
  // beside it and takes its place then, after the file in the way is gone.
  const std::u16string waiting = step.Path + u".restore";
  if (!WriteArchiveEntry(archive, index, waiting)) return pbFailed;
  const std::u16string from = uxl::sys::LongPathForm(waiting);
  const std::u16string to = uxl::sys::LongPathForm(step.Path);
  if (::MoveFileExW(uxl::win::W(from), uxl::win::W(to),
                    MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) {
    LogLine(u"Will be restored at the next restart: " + step.Path + u" (from " + waiting + u")");
    return pbAtRestart;
  }
  uxl::DeleteFile(waiting);
  return pbFailed;
}

// Whether Path holds what the run wrote there while the old file waits to
// come back (moved aside, or in the archive with other bytes).
bool HoldsTheRunsVersion(uxl::TUXLZipReader* archive, const TRestoreStep& step) {
  if (!uxl::FileExists(step.Path)) return false;
  if (!step.Aside.empty() && uxl::FileExists(step.Aside)) return true;
  if (!archive || step.ArchiveName.empty()) return false;
  const int index = archive->IndexOf(step.ArchiveName);
  return index >= 0 && !SameAsEntry(step.Path, archive->Entries()[static_cast<size_t>(index)]);
}

TPutBack PutBack(uxl::TUXLZipReader* archive, const TRestoreStep& step) {
  // The run's own move keeps the very file, with its time and attributes.
  if (!step.Aside.empty() && uxl::FileExists(step.Aside)) {
    if (uxl::FileExists(step.Path)) DeleteFileOrSchedule(step.Path);
    if (!uxl::FileExists(step.Path) && uxl::RenameFile(step.Aside, step.Path)) {
      LogLine(u"Moved back " + step.Aside + u" -> " + step.Path);
      return pbDone;
    }
  }
  if (step.ArchiveName.empty() || !archive) return pbFailed;
  const TPutBack result = FromArchive(*archive, step);
  if (result == pbDone) LogLine(u"Restored " + step.Path + u" from the backup");
  // Back from the archive: the moved copy was the run's.
  if (result != pbFailed && !step.Aside.empty()) DeleteFileOrSchedule(step.Aside);
  return result;
}

std::u16string Lines(const std::vector<std::u16string>& paths) {
  std::u16string text;
  for (const auto& path : paths) text += u"\r\n" + path;
  return text;
}

}  // namespace

bool WriteArchiveEntry(uxl::TUXLZipReader& archive, int index, std::u16string_view path) {
  try {
    {
      uxl::TUXLFileStream out(path, uxl::sys::FileAccess::Write, uxl::sys::FileDisposition::CreateAlways,
                              uxl::sys::shRead);
      archive.Extract(index, out);
    }
    const uint32_t attributes =
        archive.Entries()[static_cast<size_t>(index)].Info.ExternalAttributes & RestoredAttributes;
    uxl::SetFileAttributes(path, attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
    return true;
  } catch (const uxl::Exception& e) {
    LogLine(u"Could not write " + std::u16string(path) + u": " + e.Message());
    // A half-written file is neither the old one nor the new one.
    uxl::DeleteFile(path);
    return false;
  }
}

void JournalRegistryKey(std::u16string_view key) {
  TInstallerRunJournal* journal = RunJournal();
  if (!journal || journal->HasRegistryKey(key)) return;
  TJournalRegistryKey before{std::u16string(key), false, {}};
  const uxl::win::UniqueKey handle = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, key);
  if (handle) {
    before.Existed = true;
    before.Values = RegistryValues(handle.get());
  }
  journal->RegistryKeyChanging(std::move(before));
}

std::u16string UndoFailedRun(const TInstallerRunJournal& journal) {
  const TRestorePlan plan = BuildRestorePlan(journal);
  if (plan.Steps.empty() && plan.Folders.empty() && plan.RegistryKeys.empty() && plan.Archive.empty() &&
      plan.Commands.empty())
    return {};
  TInstallerResources& resources = Installer->Resources();
  Installer->SendNotifyText(NotifyStatusText, resources.GetText(u"Common", u"R1"));
  LogLine(u"Undoing the run: " + uxl::IntToStr(static_cast<int64_t>(plan.Steps.size())) + u" files");

  // Whether anything was there to undo: a run that failed before it changed
  // anything (a failed backup) has nothing to report.
  bool undone = !plan.Commands.empty() || !plan.RegistryKeys.empty();
  // What a program of the run registered is taken back by that program.
  for (const auto& command : plan.Commands) RunAndWait(command);
  for (const auto& key : plan.RegistryKeys) RestoreRegistryKey(key);

  std::unique_ptr<uxl::TUXLZipReader> archive;
  if (!plan.Archive.empty()) {
    try {
      archive = std::make_unique<uxl::TUXLZipReader>(plan.Archive);
    } catch (const uxl::Exception& e) {
      LogLine(u"Cannot read the backup " + plan.Archive + u": " + e.Message());
    }
  }
  std::vector<std::u16string> notRestored;
  std::vector<std::u16string> atRestart;
  bool putBack = false;
  // Space first: on a full disk what the run wrote holds the room the old
  // files need, so everything of the run goes before anything is written back.
  for (const TRestoreStep& step : plan.Steps) {
    if (step.Kind != rsRemove) continue;
    undone = undone || uxl::FileExists(step.Path);
    DeleteFileOrSchedule(step.Path);
    if (uxl::FileExists(step.Path)) notRestored.push_back(step.Path);
  }
  for (const TRestoreStep& step : plan.Steps)
    if (step.Kind == rsPutBack && HoldsTheRunsVersion(archive.get(), step)) DeleteFileOrSchedule(step.Path);
  for (const TRestoreStep& step : plan.Steps) {
    switch (step.Kind) {
      case rsRemove:
        break;
      case rsPutBack:
        putBack = undone = true;
        switch (PutBack(archive.get(), step)) {
          case pbDone:
            break;
          case pbAtRestart:
            atRestart.push_back(step.Path);
            break;
          case pbFailed:
            notRestored.push_back(step.Path);
            break;
        }
        break;
      case rsLost:
        putBack = undone = true;
        LogLine(u"Not in the backup, cannot be restored: " + step.Path);
        notRestored.push_back(step.Path);
        break;
    }
  }
  archive.reset();
  // The archive goes with the rest only when everything is back in place.
  const bool whole = notRestored.empty() && atRestart.empty();
  if (whole && !plan.Archive.empty()) {
    undone = true;
    DeleteFileOrSchedule(plan.Archive);
  }
  for (const auto& folder : plan.Folders)
    if (uxl::RemoveEmptyFolder(folder)) {
      undone = true;
      LogLine(u"Deleted the folder " + folder);
    }

  TInstallerExtractHelper& texts = Installer->ExtractHelper();
  if (whole && !undone) return {};
  // An update that had not yet deleted or replaced anything is as restored as one that had.
  if (whole) return resources.GetText(u"Common", putBack || Installer->HasOption(ioUpdate) ? u"R2" : u"R3");
  std::u16string report;
  if (!notRestored.empty()) report += resources.GetText(u"Common", u"R4") + Lines(notRestored);
  if (!atRestart.empty()) {
    if (!report.empty()) report += u"\r\n";
    report += resources.GetText(u"Common", u"R5") + Lines(atRestart);
  }
  if (!plan.Archive.empty() && uxl::FileExists(plan.Archive))
    report += u"\r\n" + texts.FormatText(u"R6", {plan.Archive});
  return report;
}

void CommitRun(const TInstallerRunJournal& journal) {
  uxl::TUXLStringList folders;
  for (const auto& path : journal.DeletionsOnSuccess()) {
    DeleteFileOrSchedule(path);
    folders.Add(uxl::ExtractFilePath(path));
  }
  folders.Sort();
  // A folder sorts before the folders inside it: walking backwards empties the deepest first.
  for (int i = folders.Count() - 1; i >= 0; --i)
    if (!folders.Strings(i).empty() && uxl::RemoveEmptyFolder(folders.Strings(i)))
      LogLine(u"Deleted the folder " + folders.Strings(i));
}

}  // namespace installer
