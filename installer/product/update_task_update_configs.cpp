/*
 * Migrates one profile and the installation folder from an older version. It copies the old
 * profile folder into the new one, then, depending on the installed version id, renames files to
 * their current names and queues obsolete ones in the delete list. Renames are logged and, when a
 * run journal exists, recorded there; with a null delete list nothing is queued.
 */
#include "installer/product/update_task_update_configs.h"

#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/run_log.h"
#include "installer/product/product_files.h"
#include "installer/product/profile_info.h"
#include "installer/product/setup_helper.h"
#include "installer/restore/run_journal.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/filesystem.h"

namespace installer {

namespace {

// Versions below 4.0 called themselves "Vesk3" in their file names.
constexpr int32_t FirstVersionWithNewNames = 4000;
constexpr int32_t FirstVersionWithoutOldSkins = 4500;
constexpr int32_t FirstVersionWithoutOldAlbumArt = 4600;
constexpr int32_t FirstVersionWithNewCustomAlbumArt = 5020;

struct TRename {
  std::u16string_view OldName;
  std::u16string_view NewName;
};
// Applied in the destination folder; ProfileRenames apply inside the profile folder.
constexpr TRename DestRename = {u"Vesk3.ini", u"Vesk.ini"};
constexpr TRename ProfileRenames[] = {
    {u"Vesk3-cat.db", u"Vesk-cat.db"}, {u"vesk3_menu.ini", u"Vesk-ContextMenu.ini"},
    {u"Vesk3.ini", u"Vesk.ini"},       {u"Vesk3ac.ini", u"Veskac.ini"},
    {u"Vesk3ate.ini", u"Veskate.ini"},
};
// Files of the old versions that the new one neither reads nor replaces.
constexpr std::u16string_view ProfileLeftovers[] = {u"Vesk3-SkinLayout.ini", u"Vesk3.bak", u"Vesk3ac.bak",
                                                    u"Vesk3ate.bak"};

}  // namespace

void TInstallerUpdateTaskUpdateConfigs::RenameIfExists(std::u16string_view folder,
                                                       std::u16string_view oldName,
                                                       std::u16string_view newName) {
  const std::u16string source = std::u16string(folder) + std::u16string(oldName);
  if (!uxl::FileExists(source)) return;
  const std::u16string target = std::u16string(folder) + std::u16string(newName);
  // Checked before the rename so that the journal learns whether an existing target was replaced.
  const bool targetExisted = uxl::FileExists(target);
  // A failed rename raises the OS error, which ends the task unless the caller catches it, as the
  // album-art step does.
  if (!uxl::RenameFile(source, target)) uxl::RaiseLastOSError();
  if (TInstallerRunJournal* journal = RunJournal()) journal->Renamed(source, target, targetExisted);
  LogLine(u"Renamed " + std::u16string(source) + u" -> " + std::u16string(folder) + std::u16string(newName));
}

void TInstallerUpdateTaskUpdateConfigs::QueueIfExists(uxl::TUXLStringList* deleteList,
                                                      std::u16string_view path) {
  // Queues a file only if it exists at this moment; with a null list nothing is queued.
  if (deleteList && uxl::FileExists(path)) deleteList->Add(path);
}

void TInstallerUpdateTaskUpdateConfigs::Execute(uxl::TUXLStringList* deleteList) {
  // Runs first so the renames below act on the new profile folder; files already there are kept,
  // and equal paths make it do nothing.
  TSetupHelper::CopyFolder(Profile_.OldPath, Profile_.Path, false);
  // The new profile folder survives the deletion; an old one under another name does not.
  if (deleteList) TSetupHelper::ExcludeFolder(*deleteList, Profile_.Path);

  const int32_t installed = Installer->ProductInfo().GetInstalledVersion();
  const std::u16string& dest = Installer->DestPath();
  const std::u16string& path = Profile_.Path;
  // Each block applies when the installed id is below its threshold: 3900 takes every block, while
  // 4550 takes only the last two.
  if (installed < FirstVersionWithNewNames) {
    RenameIfExists(dest, DestRename.OldName, DestRename.NewName);
    for (const TRename& r : ProfileRenames) RenameIfExists(path, r.OldName, r.NewName);
    for (const auto name : ProfileLeftovers) QueueIfExists(deleteList, path + std::u16string(name));
  }
  if (installed < FirstVersionWithoutOldSkins)
    for (const auto skin : product_files::ObsoleteSkinFiles)
      QueueIfExists(deleteList, dest + u"Skins\\" + std::u16string(skin));
  if (installed < FirstVersionWithoutOldAlbumArt)
    QueueIfExists(deleteList, path + std::u16string(product_files::OldAlbumArtDatabase));
  if (installed < FirstVersionWithNewCustomAlbumArt) {
    // Album art is not worth stopping an update for.
    try {
      // Queued before the rename, so a failing rename still leaves the cache database queued.
      QueueIfExists(deleteList, path + std::u16string(product_files::AlbumArtCacheDatabase));
      RenameIfExists(path, product_files::OldCustomAlbumArtDatabase, product_files::CustomAlbumArtDatabase);
    } catch (...) {
    }
  }
}

}  // namespace installer
