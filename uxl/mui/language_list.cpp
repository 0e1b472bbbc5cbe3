/*
 * Keeps the language items sorted by display name as they arrive and tracks one selected position;
 * selection by language id falls back to English, then to the first item.
 */
#include "uxl/mui/language_list.h"

#include "uxl/fileformats/ini_file.h"
#include "uxl/mui/localization.h"
#include "uxl/sys/locale.h"
#include "uxl/text/memory_stream.h"

namespace uxl {

namespace {

constexpr int32_t EnglishLangId = 1033;

}  // namespace

void TUXLLanguageList::Add(const TUXLLangInfo& info, int data, std::vector<uint8_t> icon) {
  size_t p = Items_.size();
  while (p > 0 && sys::CompareText(info.Name, Items_[p - 1].Name) < 0) --p;
  Items_.insert(Items_.begin() + static_cast<std::ptrdiff_t>(p),
                TUXLLanguageItem{info.Name, info.LangId, data, std::move(icon)});
  // The selection follows its item.
  if (ItemIndex_ >= static_cast<int>(p)) ++ItemIndex_;
}

void TUXLLanguageList::AddFile(TUXLIniFile& ini, int data) {
  TMemoryStream icon;
  TUXLLangInfo info;
  LangGetInfo(ini, info, icon);
  Add(info, data, std::move(icon.Bytes()));
}

void TUXLLanguageList::SelectDefault(int32_t userLangId) {
  for (const int32_t wanted : {userLangId, EnglishLangId}) {
    for (int i = 0; i < Count(); ++i) {
      if (Items_[static_cast<size_t>(i)].LangId == wanted) {
        ItemIndex_ = i;
        return;
      }
    }
  }
  // On an empty list SetItemIndex turns 0 into -1.
  SetItemIndex(0);
}

int TUXLLanguageList::SelectedIndex() const noexcept {
  return ItemIndex_ < 0 ? -1 : Items_[static_cast<size_t>(ItemIndex_)].Data;
}

}  // namespace uxl
