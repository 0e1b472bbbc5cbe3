#include "installer/core/summary_builder.h"

#include "installer/core/installer.h"
#include "installer/core/resources.h"

namespace installer {

void TInstallerSummaryBuilder::SetGroup(std::u16string_view section, std::u16string_view key) {
  SetGroup(Installer->Resources().GetText(section, key));
}

void TInstallerSummaryBuilder::AddItem(std::u16string_view line) {
  if (!PendingGroup_.empty()) {
    if (!Text_.empty()) Text_ += u"\r\n";
    Text_ += PendingGroup_;
    Text_ += u"\r\n";
    PendingGroup_.clear();
  }
  Text_ += u"    ";
  Text_ += line;
  Text_ += u"\r\n";
}

void TInstallerSummaryBuilder::AddItem(std::u16string_view section, std::u16string_view key) {
  AddItem(Installer->Resources().GetText(section, key));
}

}  // namespace installer
