#include "installer/core/summary_builder.h"

#include "installer/core/installer.h"
#include "installer/core/resources.h"

namespace installer {

namespace {

// A text of the language file as the summary shows it: the captions it
// repeats carry mnemonics ("&Normal installation"), which mean nothing in
// plain text; "&&" is a written ampersand.
std::u16string Text(std::u16string_view section, std::u16string_view key) {
  const std::u16string caption = Installer->Resources().GetText(section, key);
  std::u16string text;
  text.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

}  // namespace

void TInstallerSummaryBuilder::SetGroup(std::u16string_view section, std::u16string_view key) {
  SetGroup(Text(section, key));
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
  AddItem(Text(section, key));
}

}  // namespace installer
