#include "installer/core/language_list.h"

#include "installer/core/resources.h"
#include "installer/package/reader.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/mui/localization.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/memory_stream.h"

#include <memory>

namespace installer {

namespace {

constexpr int32_t EnglishLangId = 1033;

}  // namespace

void TInstallerLanguageList::Add(const uxl::TUXLLangInfo& info, int data, std::vector<uint8_t> icon) {
  size_t p = Items_.size();
  while (p > 0 && uxl::sys::CompareText(info.Name, Items_[p - 1].Name) < 0) --p;
  Items_.insert(Items_.begin() + static_cast<std::ptrdiff_t>(p),
                TInstallerLanguageItem{info.Name, info.LangId, data, std::move(icon)});
  // The selection follows its item.
  if (ItemIndex_ >= static_cast<int>(p)) ++ItemIndex_;
}

void TInstallerLanguageList::EnumLanguages(TInstallerResources& resources) {
  uxl::TUXLIniFile ini;
  uxl::TMemoryStream icon;
  uxl::TUXLStringList& languages = resources.Languages();
  for (int i = 0; i < languages.Count(); ++i) {
    std::unique_ptr<uxl::TStream> stream;
    if (!resources.SetupPackage().Extract(languages.Strings(i), stream)) continue;
    ini.LoadFromStream(*stream);
    uxl::TUXLLangInfo info;
    uxl::LangGetInfo(ini, info, icon);
    Add(info, i, icon.Bytes());
  }
}

void TInstallerLanguageList::SelectDefault(int32_t userLangId) {
  for (const int32_t wanted : {userLangId, EnglishLangId}) {
    for (int i = 0; i < Count(); ++i) {
      if (Items_[static_cast<size_t>(i)].LangId == wanted) {
        ItemIndex_ = i;
        return;
      }
    }
  }
  SetItemIndex(0);
}

int TInstallerLanguageList::SelectedIndex() const noexcept {
  return ItemIndex_ < 0 ? -1 : Items_[static_cast<size_t>(ItemIndex_)].Data;
}

int32_t UserDefaultUILanguage() {
  return static_cast<int32_t>(::GetUserDefaultUILanguage());
}

std::u16string SelectDefaultLanguageFile(TInstallerResources& resources, int32_t userLangId) {
  TInstallerLanguageList list;
  list.EnumLanguages(resources);
  list.SelectDefault(userLangId);
  const int index = list.SelectedIndex();
  return index < 0 ? std::u16string(u"English.lng") : resources.Languages().Strings(index);
}

}  // namespace installer
