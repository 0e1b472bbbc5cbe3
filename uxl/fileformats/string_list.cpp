/*
 * Implements the string list as a vector of string/object pairs. Each change to the strings or
 * their order bumps Version_, so derived lists can tell when their caches are stale. Name=value
 * access splits a string at its first separator, and comparisons go through the locale,
 * case-insensitive by default. Text is joined and split with CR LF line ends and goes through the
 * text codecs to and from streams.
 */
#include "uxl/fileformats/string_list.h"

#include "uxl/sys/locale.h"
#include "uxl/text/encoding.h"
#include "uxl/text/logical_order.h"
#include "uxl/text/stream.h"
#include "uxl/text/text_io.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace uxl {

void TUXLStringList::Grow() {
  // Growth steps are a quarter above 64, 16 from 9 to 64, else 4: 0, 4, 8, 12, 28, 44, 60, 76, 95.
  const int delta = Capacity_ > 64 ? Capacity_ / 4 : (Capacity_ > 8 ? 16 : 4);
  Capacity_ += delta;
  Items_.reserve(static_cast<size_t>(Capacity_));
}

int TUXLStringList::Add(std::u16string_view s, uintptr_t object) {
  Insert(Count(), s, object);
  return Count() - 1;
}

void TUXLStringList::Insert(int index, std::u16string_view s, uintptr_t object) {
  // Count itself is allowed, which appends.
  if (index < 0 || index > Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  if (Count() == Capacity_) Grow();
  Items_.insert(Items_.begin() + index, TItem{object, std::u16string(s)});
  ++Version_;
}

void TUXLStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  Items_.erase(Items_.begin() + index);
  ++Version_;
}

void TUXLStringList::Clear() {
  Items_.clear();
  Items_.shrink_to_fit();
  // Restarting at 0 makes the next Grow take the smallest step again.
  Capacity_ = 0;
  ++Version_;
}

std::u16string TUXLStringList::Strings(int index) const {
  return index >= 0 && index < Count() ? Items_[static_cast<size_t>(index)].String : std::u16string();
}

void TUXLStringList::SetStrings(int index, std::u16string_view s) {
  if (index < 0 || index >= Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  Items_[static_cast<size_t>(index)].String = std::u16string(s);
  ++Version_;
}

uintptr_t TUXLStringList::Objects(int index) const {
  return index >= 0 && index < Count() ? Items_[static_cast<size_t>(index)].Object : 0;
}

void TUXLStringList::SetObjects(int index, uintptr_t object) {
  if (index < 0 || index >= Count()) throw EArgumentError(u"TUXLStringList: list index out of bounds");
  // Leaves Version_ alone, so caching key hashes in the slot keeps an index built on Version_
  // valid.
  Items_[static_cast<size_t>(index)].Object = object;
}

std::u16string TUXLStringList::Names(int index) const {
  const std::u16string s = Strings(index);
  const size_t p = s.find(Separator_);
  // Only the first separator splits: "a=b=c" has name "a" and value "b=c".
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
  // Searching from the end makes the last of duplicate names win: with "k=1" and "k=2" the index
  // of "k=2" comes back.
  for (int i = Count() - 1; i >= 0; --i) {
    const std::u16string& s = Items_[static_cast<size_t>(i)].String;
    // The length test keeps s[name.size()] in range. Name "k" matches "K=1" while
    // case-insensitive, but not "kk=1".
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

std::u16string TUXLStringList::Text() const {
  size_t size = 0;
  // Sizes the result up front: each string plus two units for CR LF.
  for (const TItem& item : Items_) size += item.String.size() + 2;
  std::u16string text;
  text.reserve(size);
  for (const TItem& item : Items_) {
    text += item.String;
    text += u"\r\n";
  }
  return text;
}

void TUXLStringList::SetText(std::u16string_view text) {
  Clear();
  ForEachLine(text, [this](std::u16string_view line) { Add(line); });
}

void TUXLStringList::LoadFromStream(TStream& stream, const TEncoding* encoding) {
  const TEncoding* found = nullptr;
  // An empty stream decodes to the empty text, which clears the list.
  SetText(LoadText(stream, encoding ? encoding : TEncoding::ANSI(), found));
}

void TUXLStringList::SaveToStream(TStream& stream, const TEncoding* encoding) const {
  if (!encoding) encoding = TEncoding::Unicode();
  WritePreamble(stream, encoding);
  WriteText(stream, Text(), encoding);
}

int TUXLStringList::RemoveDuplicates() {
  int removed = 0;
  for (int i = Count() - 1; i > 0; --i) {
    // IndexOf returns the first equal item, so an index below i means an earlier copy. Walking
    // down keeps unvisited indexes valid after Delete: "a","A","a" loses items 2 and 1 and returns
    // 2.
    if (IndexOf(Items_[static_cast<size_t>(i)].String) < i) {
      Delete(i);
      ++removed;
    }
  }
  return removed;
}

void TUXLStringList::Sort() {
  std::stable_sort(Items_.begin(), Items_.end(),
                   [](const TItem& a, const TItem& b) { return sys::CompareStr(a.String, b.String) < 0; });
  ++Version_;
}

void TUXLStringList::SortLogical() {
  const auto less = [](const TItem& a, const TItem& b) { return CompareLogical(a.String, b.String) < 0; };
  constexpr size_t ParallelThreshold = 1000;
  const size_t n = Items_.size();
  const unsigned cores = std::thread::hardware_concurrency();
  // Small lists, or a single core, are sorted in place without threads.
  if (n <= ParallelThreshold || cores < 2) {
    std::stable_sort(Items_.begin(), Items_.end(), less);
    ++Version_;
    return;
  }
  // Each comparison goes through the locale, so the chunks are worth a thread
  // each; the sorted chunks are then merged pairwise.
  const size_t chunks = std::min<size_t>(cores, 8);
  std::vector<size_t> bounds;
  // Chunk bounds split n evenly: n = 1001 with 4 chunks gives 0, 250, 500, 750, 1001.
  for (size_t c = 0; c <= chunks; ++c) bounds.push_back(n * c / chunks);
  std::vector<std::exception_ptr> errors(chunks);
  std::vector<std::thread> threads;
  for (size_t c = 0; c < chunks; ++c) {
    // The thread body is noexcept, so a comparison exception is kept as an exception_ptr and not
    // allowed to terminate the program; the first one in chunk order is rethrown after every
    // thread has joined.
    threads.emplace_back([&, c]() noexcept {
      try {
        std::stable_sort(Items_.begin() + static_cast<std::ptrdiff_t>(bounds[c]),
                         Items_.begin() + static_cast<std::ptrdiff_t>(bounds[c + 1]), less);
      } catch (...) {
        errors[c] = std::current_exception();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Bumped before any rethrow because the chunks may already have been reordered.
  ++Version_;
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
  // Pairwise merge passes with doubling width. With 3 chunks, width 1 merges chunks 0 and 1, and
  // width 2 merges chunks 0..1 with chunk 2 (last clipped to 3).
  for (size_t width = 1; width < chunks; width *= 2) {
    for (size_t c = 0; c + width < chunks; c += 2 * width) {
      const size_t last = std::min(c + 2 * width, chunks);
      // inplace_merge is stable and chunks keep their original order, so equal items end in their
      // original relative order, as with a single stable_sort.
      std::inplace_merge(Items_.begin() + static_cast<std::ptrdiff_t>(bounds[c]),
                         Items_.begin() + static_cast<std::ptrdiff_t>(bounds[c + width]),
                         Items_.begin() + static_cast<std::ptrdiff_t>(bounds[last]), less);
    }
  }
}

}  // namespace uxl
