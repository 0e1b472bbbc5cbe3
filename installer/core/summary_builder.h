#pragma once
// The text of the ready-to-install page: groups of indented items, a group's
// heading written only once an item follows it.

#include <string>
#include <string_view>

namespace installer {

class TInstallerSummaryBuilder {
public:
  void SetGroup(std::u16string_view heading) { PendingGroup_ = heading; }
  // The heading from the texts (section, key).
  void SetGroup(std::u16string_view section, std::u16string_view key);
  void AddItem(std::u16string_view line);
  void AddItem(std::u16string_view section, std::u16string_view key);
  // Every line, the last included, ends with CR LF.
  const std::u16string& ToString() const noexcept { return Text_; }

private:
  std::u16string Text_;
  std::u16string PendingGroup_;
};

}  // namespace installer
