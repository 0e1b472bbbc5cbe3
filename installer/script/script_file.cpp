#include "installer/script/script_file.h"

#include "uxl/sys/locale.h"

namespace installer {

std::u16string TInstallerScriptFile::TargetName() const {
  if (!Value.empty()) return Value;
  const size_t delimiter = Name.find_last_of(u":\\/");
  return delimiter == std::u16string::npos ? Name : Name.substr(delimiter + 1);
}

bool TInstallerScriptFile::MatchesLangFamily(std::u16string_view family) const {
  return LangFamily.empty() || (LangFamily.size() == family.size() && uxl::sys::SameText(LangFamily, family));
}

}  // namespace installer
