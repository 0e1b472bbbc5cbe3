#pragma once
// The library's list of strings: each item a string with a pointer-sized
// object slot (not owned); name=value access through a separator.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

class TEncoding;
class TStream;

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
  virtual void SetStrings(int index, std::u16string_view s);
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

  // Every item followed by CR LF.
  std::u16string Text() const;
  // Clear, then one item per line (LF, CR, CR LF and U+2028 end a line); a
  // break at the very end adds no empty item.
  void SetText(std::u16string_view text);

  // Decodes the rest of Stream (Encoding applies without a byte-order mark,
  // null: ANSI); an empty stream clears the list.
  void LoadFromStream(TStream& stream, const TEncoding* encoding = nullptr);
  // The byte-order mark, then Text (null Encoding: UTF-16LE).
  void SaveToStream(TStream& stream, const TEncoding* encoding = nullptr) const;

  // Deletes every later copy of an item (IndexOf equality); returns how many went.
  int RemoveDuplicates();
  // Locale order, case respected. Objects travel with their strings.
  void Sort();
  // Natural order (CompareLogical); large lists are sorted in parallel chunks.
  void SortLogical();

  // Brackets a batch of changes; controls that show the list wait for the end.
  void BeginUpdate() noexcept { ++UpdateCount_; }
  void EndUpdate() noexcept {
    if (UpdateCount_ > 0) --UpdateCount_;
  }
  int UpdateCount() const noexcept { return UpdateCount_; }

  char16_t NameValueSeparator() const noexcept { return Separator_; }
  void SetNameValueSeparator(char16_t c) noexcept { Separator_ = c; }
  bool CaseInsensitive() const noexcept { return CaseInsensitive_; }
  void SetCaseInsensitive(bool value) noexcept { CaseInsensitive_ = value; }

  const std::vector<TItem>& Items() const noexcept { return Items_; }
  // Changes with every change of the items; lets derived lists keep caches.
  uint64_t Version() const noexcept { return Version_; }

 protected:
  std::vector<TItem>& MutableItems() noexcept { return Items_; }
  void Touch() noexcept { ++Version_; }

 private:
  void Grow();
  bool Equal(std::u16string_view a, std::u16string_view b) const;

  std::vector<TItem> Items_;
  int Capacity_ = 0;
  int UpdateCount_ = 0;
  uint64_t Version_ = 0;
  char16_t Separator_ = u'=';
  bool CaseInsensitive_ = true;
};

// Calls Line for each line of Text: LF, CR, CR LF and U+2028 (optionally
// followed by CR, then LF) are one break each; a break at the very end
// starts no further line.
template <typename F>
void ForEachLine(std::u16string_view text, F&& line) {
  size_t start = 0, i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char16_t c = text[i];
    if (c != u'\n' && c != u'\r' && c != u'\u2028') {
      ++i;
      continue;
    }
    line(text.substr(start, i - start));
    ++i;
    if (c == u'\u2028' && i < n && text[i] == u'\r') ++i;
    if ((c == u'\r' || c == u'\u2028') && i < n && text[i] == u'\n') ++i;
    start = i;
  }
  if (start < n) line(text.substr(start));
}

}  // namespace uxl
