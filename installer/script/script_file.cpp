#include "installer/script/script_file.h"

#include "uxl/sys/locale.h"

#include <algorithm>

namespace installer {

std::u16string TInstallerScriptFile::TargetName() const {
  if (!Value.empty()) {
    // Names in a package are stored with "\"; a maker may have written "/".
    std::u16string name = Value;
    std::replace(name.begin(), name.end(), u'/', u'\\');
    return name;
  }
  const size_t delimiter = Name.find_last_of(u":\\/");
  return delimiter == std::u16string::npos ? Name : Name.substr(delimiter + 1);
}

bool TInstallerScriptFile::MatchesLangFamily(std::u16string_view family) const {
  return LangFamily.empty() || (LangFamily.size() == family.size() && uxl::sys::SameText(LangFamily, family));
}

}  // namespace installer
