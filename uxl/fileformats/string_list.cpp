#include "uxl/fileformats/string_list.h"

#include "uxl/sys/locale.h"
#include "uxl/utils/exception.h"

namespace uxl {

void TUXLStringList::Grow() {
  const int delta = Capacity_ > 64 ? Capacity_ / 4 : (Capacity_ > 8 ? 16 : 4);
  Capacity_ += delta;
  Items_.reserve(static_cast<size_t>(Capacity_));
}

int TUXLStringList::Add(std::u16string_view s, uintptr_t object) {
  Insert(Count(), s, object);
  return Count() - 1;
}

void TUXLStringList::Insert(int index, std::u16string_view s, uintptr_t object) {
  if (index < 0 || index > Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  if (Count() == Capacity_) Grow();
  Items_.insert(Items_.begin() + index, TItem{object, std::u16string(s)});
}

void TUXLStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  Items_.erase(Items_.begin() + index);
}

void TUXLStringList::Clear() {
  Items_.clear();
  Items_.shrink_to_fit();
  Capacity_ = 0;
}

std::u16string TUXLStringList::Strings(int index) const {
  return index >= 0 && index < Count() ? Items_[static_cast<size_t>(index)].String : std::u16string();
}

void TUXLStringList::SetStrings(int index, std::u16string_view s) {
  if (index < 0 || index >= Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  Items_[static_cast<size_t>(index)].String = std::u16string(s);
}

uintptr_t TUXLStringList::Objects(int index) const {
  return index >= 0 && index < Count() ? Items_[static_cast<size_t>(index)].Object : 0;
}

void TUXLStringList::SetObjects(int index, uintptr_t object) {
  if (index < 0 || index >= Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  Items_[static_cast<size_t>(index)].Object = object;
}

std::u16string TUXLStringList::Names(int index) const {
  const std::u16string s = Strings(index);
  const size_t p = s.find(Separator_);
  return p == std::u16string::npos ? std::u16string() : s.substr(0, p);
}

std::u16string TUXLStringList::ValueFromIndex(int index) const {
  const std::u16string s = Strings(index);
  const size_t p = s.find(Separator_);
  return p == std::u16string::npos ? s : s.substr(p + 1);
}

bool TUXLStringList::Equal(std::u16string_view a, std::u16string_view b) const {
  return CaseInsensitive_ ? sys::CompareText(a, b) == 0 : sys::CompareStr(a, b) == 0;
}

int TUXLStringList::IndexOf(std::u16string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (Equal(Items_[static_cast<size_t>(i)].String, s)) return i;
  return -1;
}

int TUXLStringList::IndexOfName(std::u16string_view name) const {
  for (int i = Count() - 1; i >= 0; --i) {
    const std::u16string& s = Items_[static_cast<size_t>(i)].String;
    if (s.size() > name.size() && s[name.size()] == Separator_ &&
        Equal(std::u16string_view(s).substr(0, name.size()), name))
      return i;
  }
  return -1;
}

std::u16string TUXLStringList::Values(std::u16string_view name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::u16string() : ValueFromIndex(i);
}

void TUXLStringList::SetValues(std::u16string_view name, std::u16string_view value) {
  std::u16string line(name);
  line += Separator_;
  line += value;
  const int i = IndexOfName(name);
  if (i < 0)
    Add(line);
  else
    SetStrings(i, line);
}

}  // namespace uxl
