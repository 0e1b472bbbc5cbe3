#pragma once
// The languages a language window offers: one item per language file, sorted
// by display name, with the user's language preselected. The model has no
// window: the toolkit's language dialog shows it, and a run without a window
// takes its preselection.

#include <cstdint>
#include <string>
#include <vector>

namespace uxl {

class TUXLIniFile;
struct TUXLLangInfo;

struct TUXLLanguageItem {
  std::u16string Name;        // display name ("File"/"Name")
  int32_t LangId = 0;         // "File"/"LangId"
  int Data = 0;               // the index the language came with
  std::vector<uint8_t> Icon;  // bytes of an icon file; empty for no flag
};

class TUXLLanguageList {
 public:
  // Inserts behind every item whose name sorts before or equal to Info's
  // (case ignored), so equal names keep the order in which they came.
  void Add(const TUXLLangInfo& info, int data, std::vector<uint8_t> icon = {});
  // Adds the language file loaded into Ini; a missing or damaged "Icon" gives
  // an item without a flag.
  void AddFile(TUXLIniFile& ini, int data);
  // Selects the first item of UserLangId, else the first of 1033 (English),
  // else item 0; nothing on an empty list.
  void SelectDefault(int32_t userLangId);

  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  const TUXLLanguageItem& Items(int index) const { return Items_.at(static_cast<size_t>(index)); }
  // Position in the sorted list, -1 for none.
  int ItemIndex() const noexcept { return ItemIndex_; }
  void SetItemIndex(int index) noexcept { ItemIndex_ = index >= 0 && index < Count() ? index : -1; }
  // -1 when nothing is selected, else the selected item's Data.
  int SelectedIndex() const noexcept;

 private:
  std::vector<TUXLLanguageItem> Items_;
  int ItemIndex_ = -1;
};

}  // namespace uxl
