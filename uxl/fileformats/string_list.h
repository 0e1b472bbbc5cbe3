#pragma once
// The library's list of strings: each item a string with a pointer-sized
// object slot (not owned); name=value access through a separator.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

class TUXLStringList {
public:
  struct TItem {
    uintptr_t Object = 0;
    std::u16string String;
  };

  TUXLStringList() = default;
  virtual ~TUXLStringList() = default;
  TUXLStringList(const TUXLStringList&) = default;
  TUXLStringList& operator=(const TUXLStringList&) = default;

  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  int Capacity() const noexcept { return Capacity_; }

  // Appends; returns the new item's index.
  int Add(std::u16string_view s, uintptr_t object = 0);
  // Index 0..Count; raises EArgumentError outside.
  void Insert(int index, std::u16string_view s, uintptr_t object = 0);
  void Delete(int index);
  void Clear();

  // Empty outside 0..Count-1.
  std::u16string Strings(int index) const;
  void SetStrings(int index, std::u16string_view s);
  uintptr_t Objects(int index) const;
  void SetObjects(int index, uintptr_t object);
  // Text before the first separator; empty when there is none.
  std::u16string Names(int index) const;
  // Text after the first separator; the whole string when there is none.
  std::u16string ValueFromIndex(int index) const;

  // First item equal to S (locale comparison; case ignored while CaseInsensitive); -1 when none.
  int IndexOf(std::u16string_view s) const;
  // Last item that starts with Name + separator; -1 when none.
  int IndexOfName(std::u16string_view name) const;
  std::u16string Values(std::u16string_view name) const;
  // Rewrites the item of Name or appends Name + separator + Value.
  void SetValues(std::u16string_view name, std::u16string_view value);

  char16_t NameValueSeparator() const noexcept { return Separator_; }
  void SetNameValueSeparator(char16_t c) noexcept { Separator_ = c; }
  bool CaseInsensitive() const noexcept { return CaseInsensitive_; }
  void SetCaseInsensitive(bool value) noexcept { CaseInsensitive_ = value; }

  const std::vector<TItem>& Items() const noexcept { return Items_; }

protected:
  std::vector<TItem>& MutableItems() noexcept { return Items_; }

private:
  void Grow();
  bool Equal(std::u16string_view a, std::u16string_view b) const;

  std::vector<TItem> Items_;
  int Capacity_ = 0;
  char16_t Separator_ = u'=';
  bool CaseInsensitive_ = true;
};

}  // namespace uxl
