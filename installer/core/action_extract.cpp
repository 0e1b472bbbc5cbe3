#include "installer/core/action_extract.h"
#include "installer/core/run_log.h"

#include "installer/core/application_repository.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installation_record.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/package/builder.h"
#include "installer/restore/run_journal.h"
#include "installer/script/installer_script.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/process.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <chrono>
#include <string>

namespace installer {

void TInstallerActionExtract::Execute() {
  ShowStatus(GetText(u"A4"));

  const std::u16string family = Resources().GetLanguageFamily();
  const TInstallerScriptGroup& components = Script().Components;
  std::vector<const TInstallerScriptFile*> files;
  files.reserve(512);
  for (int i = 0; i < components.Count(); ++i) {
    const TInstallerScriptFile* entry = components.Items(i);
    if (entry->MatchesLangFamily(family)) files.push_back(entry);
  }

  const size_t count = files.size();
  // The file being written is named, a few times a second at most: each
  // line waits for the window, and a product has thousands of files.
  const std::u16string copying = GetText(u"A4File");
  auto named = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  for (size_t i = 0; i < count; ++i) {
    SafePoint();
    SetProgress(static_cast<int>(static_cast<double>(i + 1) * 100.0 / static_cast<double>(count)));
    const auto now = std::chrono::steady_clock::now();
    if (!copying.empty() && now - named >= std::chrono::milliseconds(100)) {
      named = now;
      ShowStatus(uxl::ReplaceText(copying, u"%1", files[i]->TargetName(), false));
    }
    ExtractFile(*files[i]);
  }

  ShowStatus(GetText(u"A7"));
  WriteUninstallData(Installer->DestPath(), files);
}

void TInstallerActionExtract::WriteUninstallData(std::u16string_view dest,
                                                 const std::vector<const TInstallerScriptFile*>& files) {
  const std::u16string exe = std::u16string(dest) + u"Uninstall.exe";
  const std::u16string dat = uxl::ChangeFileExt(exe, u".dat");

  // A run that extracted nothing has not made the destination yet.
  ForceDirectory(dest);
  CopyFileOrRaise(uxl::sys::ExeFileName(), exe);

  uxl::TUXLIniFile ini;
  ini.Assign(&Settings());
  ini.DeleteSection(RecordSection);
  for (const TInstallerScriptFile* file : files)
    AddRecordEntry(ini, dest, Resources().ExpandPath(file->Name));
  AddRecordEntry(ini, dest, dat);
  AddRecordEntry(ini, dest, exe);
  SetSharedFolderRecord(ini, ProductInfo().IsDestShared());
  SetRecordProduct(ini, ProductInfo().GetName());

  uxl::TMemoryStream text;
  ini.SaveToStream(text, uxl::TEncoding::Unicode());
  text.SetPosition(0);
  TSetupPackageBuilder builder(SetupPackageKeySeed);
  builder.Add(text, RecordFileName);
  // Recorded before: a save that fails half-way leaves a part of the file.
  if (TInstallerRunJournal* journal = RunJournal()) journal->Writing(dat, uxl::FileExists(dat));
  builder.SaveToFile(dat, 4);
  LogLine(u"Wrote " + dat);

  if (Installer->HasOption(ioPortable)) return;

  TInstallerProductInfo& product = ProductInfo();
  // A missing entry only hides the product from the system's list; the
  // uninstaller itself is in place, so the run goes on. A copy in another
  // folder gets an entry of its own and leaves the first copy's alone.
  // Every file the record lists, those outside the destination included.
  uint64_t installedBytes = uxl::GetFileSize(exe) + uxl::GetFileSize(dat);
  for (const TInstallerScriptFile* file : files)
    installedBytes += uxl::GetFileSize(Resources().ExpandPath(file->Name));
  static_cast<void>(TInstallerApplicationRepository::RegisterInstallation(
      product.GetName(), exe, product.GetVersionNo(), product.GetPublisher(), product.GetHomePage(),
      installedBytes));
}

}  // namespace installer
