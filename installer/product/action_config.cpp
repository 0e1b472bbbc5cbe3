#include "installer/product/action_config.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/restore/run_journal.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/utils/win32/filesystem.h"

#include <string>

namespace installer {

namespace {

constexpr std::u16string_view ConfigFile = u"Vesk.ini";
constexpr std::u16string_view SystemSection = u"System";
constexpr std::u16string_view IntegrationSection = u"Integration";

}  // namespace

void TInstallerActionConfig::Execute() {
  ShowStatus(GetText(u"A6"));

  const std::u16string file = Installer->DestPath() + std::u16string(ConfigFile);
  // Loaded rather than recreated: the product keeps its own sections in the
  // same file, and an existing file keeps its encoding.
  uxl::TUXLIniFile config(file);
  config.WriteSectionText(IntegrationSection, Settings().ReadSectionText(IntegrationSection));
  // Whatever an older version kept in "System" no longer describes this installation.
  config.DeleteSection(SystemSection);
  config.WriteBool(SystemSection, u"UserMode", !Installer->HasOption(ioPortable));
  config.WriteString(SystemSection, u"DefaultLang", Resources().LanguageName() + u".lng");
  config.WriteInteger(SystemSection, u"Version", ProductInfo().GetVersionId());

  // Saved here and not on destruction, where a file that cannot be written
  // would go unnoticed and the run would end as if the product were configured.
  const bool existed = uxl::FileExists(file);
  const bool written = config.UpdateFile();
  if (TInstallerRunJournal* journal = RunJournal()) journal->Writing(file, existed);
  if (!written) throw EInstallerInstallError(u"Cannot write \"" + file + u"\"");
  LogLine(u"Wrote " + file);
}

}  // namespace installer
