#include "installer/ownership/destination_ownership.h"

#include "uxl/sys/locale.h"

namespace installer {

EDestOwnership DecideDestOwnership(const TDestEvidence& e, std::u16string_view productName) {
  const bool recordOfOtherProduct =
      e.RecordReadable && !e.RecordProduct.empty() && !uxl::sys::SameText(e.RecordProduct, productName);
  if (e.RecordReadable && e.RecordHasList && !recordOfOtherProduct)
    return e.RecordShared ? EDestOwnership::doSharedFolder : EDestOwnership::doOwnFolder;
  // Older versions left no record; their entry in HKLM, which only
  // administrators can write, is the proof. A record that is there but
  // unreadable or incomplete was written by a version that keeps records:
  // the entry then proves nothing about the files.
  if (!e.RecordExists && e.RegisteredHere) return EDestOwnership::doRegisteredFolder;
  // Writing our uninstaller over another program's would leave that program
  // without its own. The product's own uninstall entry naming the folder
  // vouches for the uninstaller there, even where its record is damaged.
  if (recordOfOtherProduct) return EDestOwnership::doForeignUninstaller;
  const bool uninstallerIsProducts = e.UninstallerIsProducts || e.RegisteredHere;
  if ((e.UninstallerExists || e.RecordExists) && !uninstallerIsProducts)
    return EDestOwnership::doForeignUninstaller;
  if (e.RecordExists || e.UninstallerExists || e.ConfigNamesVersion) return EDestOwnership::doHint;
  return e.HasEntries ? EDestOwnership::doOtherFiles : EDestOwnership::doNothing;
}

std::u16string DestOwnershipText(EDestOwnership o) {
  switch (o) {
    case EDestOwnership::doNothing:
      return u"a new or empty folder";
    case EDestOwnership::doOtherFiles:
      return u"a folder with other files";
    case EDestOwnership::doHint:
      return u"a folder with other files (what looks like an installation there is not proven one)";
    case EDestOwnership::doOwnFolder:
      return u"an installation in its own folder";
    case EDestOwnership::doRegisteredFolder:
      return u"an older installation, proven by its uninstall entry";
    case EDestOwnership::doSharedFolder:
      return u"an installation beside other files";
    case EDestOwnership::doForeignUninstaller:
      return u"a folder with another program's uninstaller";
  }
  return {};
}

}  // namespace installer
