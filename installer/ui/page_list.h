#pragma once
// The wizard's pages in order, owned, and the navigation between them:
// unavailable pages are skipped both ways.

#include "installer/core/product_info.h"
#include "installer/ui/page.h"

#include <memory>
#include <vector>

namespace installer {

class TInstallerPageList {
 public:
  // Makes the page (named after its class without "TInstaller"), builds its
  // controls and texts, and appends it.
  TInstallerCustomPage& AddPage(const TInstallerPageClass& pageClass);
  // Appends a page made elsewhere, as it is.
  TInstallerCustomPage& Add(std::unique_ptr<TInstallerCustomPage> page);

  int Count() const noexcept { return static_cast<int>(Pages_.size()); }
  TInstallerCustomPage* Items(int index) const noexcept { return Pages_[static_cast<size_t>(index)].get(); }
  // -1 when Page is not in the list.
  int IndexOf(const TInstallerCustomPage* page) const noexcept;
  TInstallerCustomPage* First() const noexcept { return Pages_.empty() ? nullptr : Pages_.front().get(); }
  TInstallerCustomPage* Last() const noexcept { return Pages_.empty() ? nullptr : Pages_.back().get(); }

  // The first available page after Page (from the start when Page is not in the list).
  TInstallerCustomPage* GetNextPage(const TInstallerCustomPage* page) const;
  // The first available page before Page.
  TInstallerCustomPage* GetPrevPage(const TInstallerCustomPage* page) const;
  bool CanGoNext(TInstallerCustomPage* page) const;
  bool CanGoBack(TInstallerCustomPage* page) const;

 private:
  std::vector<std::unique_ptr<TInstallerCustomPage>> Pages_;
};

}  // namespace installer
