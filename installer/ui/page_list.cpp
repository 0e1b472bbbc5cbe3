/*
 * Owns the wizard's pages in order and finds neighbours by scanning for available pages. AddPage
 * names and initialises a page before appending it, so Initialize runs while the page is not yet
 * in the list.
 */
#include "installer/ui/page_list.h"

namespace installer {

TInstallerCustomPage& TInstallerPageList::AddPage(const TInstallerPageClass& pageClass) {
  std::unique_ptr<TInstallerCustomPage> page = pageClass.Create();
  // Names are the class name after its first 10 characters, e.g. "TInstallerPageSetup" gives
  // "PageSetup". A class name of 10 characters or fewer gives an empty name.
  constexpr size_t PrefixLength = 10;  // "TInstaller"
  page->SetName(pageClass.ClassName.size() > PrefixLength ? pageClass.ClassName.substr(PrefixLength)
                                                          : std::u16string_view());
  page->Initialize();
  return Add(std::move(page));
}

TInstallerCustomPage& TInstallerPageList::Add(std::unique_ptr<TInstallerCustomPage> page) {
  Pages_.push_back(std::move(page));
  return *Pages_.back();
}

int TInstallerPageList::IndexOf(const TInstallerCustomPage* page) const noexcept {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) == page) return i;
  return -1;
}

TInstallerCustomPage* TInstallerPageList::GetNextPage(const TInstallerCustomPage* page) const {
  // For a page not in the list, IndexOf's -1 starts the scan at index 0.
  for (int i = IndexOf(page) + 1; i < Count(); ++i)
    if (Items(i)->IsAvailable()) return Items(i);
  return nullptr;
}

TInstallerCustomPage* TInstallerPageList::GetPrevPage(const TInstallerCustomPage* page) const {
  for (int i = IndexOf(page) - 1; i >= 0; --i)
    if (Items(i)->IsAvailable()) return Items(i);
  return nullptr;
}

bool TInstallerPageList::CanGoNext(TInstallerCustomPage* page) const {
  // Needs both the page's own consent and an available neighbour. A null page blocks.
  return page && page->CanGoNext() && GetNextPage(page);
}

bool TInstallerPageList::CanGoBack(TInstallerCustomPage* page) const {
  return page && page->CanGoBack() && GetPrevPage(page);
}

}  // namespace installer
