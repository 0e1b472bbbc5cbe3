#pragma once
// The languages a setup offers: one item per language file of the setup
// package, sorted by display name, with the user's language preselected. The
// language window shows this list; an automatic run takes the preselection.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {
struct TUXLLangInfo;
}

namespace installer {

class TInstallerResources;

struct TInstallerLanguageItem {
  std::u16string Name;        // display name ("File"/"Name")
  int32_t LangId = 0;         // "File"/"LangId"
  int Data = 0;               // position of the file in the resources' Languages
  std::vector<uint8_t> Icon;  // bytes of an icon file; empty for no flag
};

class TInstallerLanguageList {
 public:
  // Inserts behind every item whose name sorts before or equal to Info's
  // (case ignored), so equal names keep the order in which they came.
  void Add(const uxl::TUXLLangInfo& info, int data, std::vector<uint8_t> icon = {});
  // Adds every file of the resources' Languages that the setup package holds.
  void EnumLanguages(TInstallerResources& resources);
  // Selects the first item of UserLangId, else the first of 1033 (English),
  // else item 0; nothing on an empty list.
  void SelectDefault(int32_t userLangId);

  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  const TInstallerLanguageItem& Items(int index) const { return Items_.at(static_cast<size_t>(index)); }
  // Position in the sorted list, -1 for none.
  int ItemIndex() const noexcept { return ItemIndex_; }
  void SetItemIndex(int index) noexcept { ItemIndex_ = index >= 0 && index < Count() ? index : -1; }
  // -1 when nothing is selected, else the selected item's Data.
  int SelectedIndex() const noexcept;

 private:
  std::vector<TInstallerLanguageItem> Items_;
  int ItemIndex_ = -1;
};

// The full language identifier of the user's interface language (1049 for Russian).
int32_t UserDefaultUILanguage();
// The language file preselected for UserLangId; "English.lng" when the setup
// offers none.
std::u16string SelectDefaultLanguageFile(TInstallerResources& resources, int32_t userLangId);

}  // namespace installer
