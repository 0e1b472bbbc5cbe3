/*
 * Derives the cipher key from a seed and keeps the file table: owned entries in the order added,
 * plus an index from upper-cased name to position that Find tries before it falls back to a full
 * scan.
 */
#include "installer/package/package.h"

#include "uxl/sys/locale.h"

namespace installer {

// Little-endian: seed 0x04030201 gives {1, 2, 3, 4}.
std::array<uint8_t, 4> SetupPackageKey(uint32_t keySeed) noexcept {
  return {static_cast<uint8_t>(keySeed), static_cast<uint8_t>(keySeed >> 8),
          static_cast<uint8_t>(keySeed >> 16), static_cast<uint8_t>(keySeed >> 24)};
}

TSetupPackageFileTableItem& TSetupPackageFileTable::Add(int64_t offset, int64_t size, std::u16string name) {
  auto item = std::make_unique<TSetupPackageFileTableItem>();
  item->Offset = offset;
  item->Size = size;
  item->Name = std::move(name);
  // Read before the push, Items_.size() is the new entry's position; emplace keeps an existing
  // key, so a repeated name stays indexed to its first entry.
  Index_.emplace(uxl::sys::UpperCase(item->Name), Items_.size());
  Items_.push_back(std::move(item));
  return *Items_.back();
}

const TSetupPackageFileTableItem* TSetupPackageFileTable::Find(std::u16string_view name) const {
  const auto hit = Index_.find(uxl::sys::UpperCase(name));
  if (hit != Index_.end() && uxl::sys::SameText(Items_[hit->second]->Name, name))
    return Items_[hit->second].get();
  // Where the locale's upper case and its comparison disagree, the exact way.
  for (const auto& item : Items_)
    if (item->Name.size() == name.size() && uxl::sys::SameText(item->Name, name)) return item.get();
  return nullptr;
}

}  // namespace installer
