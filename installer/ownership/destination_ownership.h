#pragma once
// What the setup may take a destination folder for, decided from what is
// found there. Only proof makes a folder an installation of the product: a
// complete record of this product, or, for older versions that left no
// record, the machine-wide uninstall entry naming the folder. A "Vesk.ini"
// naming a version, a damaged record or a record without its list is only a
// hint: the folder is then a folder with other files in it. Portable: the
// Windows side gathers the evidence (destination_evidence.h).
//
//   const EDestOwnership ownership = DecideDestOwnership(evidence, u"Vesk");
//   if (IsProvenInstallation(ownership)) ...

#include <string>
#include <string_view>

namespace installer {

enum class EDestOwnership {
  doNothing,             // the folder is missing or empty
  doOtherFiles,          // files, and nothing that hints at the product
  doHint,                // something looks like the product, nothing proves it
  doOwnFolder,           // a proven installation, the folder is its own
  doRegisteredFolder,    // an older installation proven by its uninstall entry: its own
                         // folder, but no record tells its files from others
  doSharedFolder,        // a proven installation made beside other files
  doForeignUninstaller,  // another program's uninstaller: installing would break it
};

// What was found in the destination folder.
struct TDestEvidence {
  bool HasEntries = false;             // anything at all in the folder
  bool UninstallerExists = false;      // "Uninstall.exe"
  bool RecordExists = false;           // "Uninstall.dat"
  bool RecordReadable = false;         // opens as a package holding "Uninstall.ini"
  bool RecordHasList = false;          // its "Uninstall" section has "Count"
  bool RecordShared = false;           // "SharedFolder=1"
  std::u16string RecordProduct;        // "Product", empty when the record names none
  bool UninstallerIsProducts = false;  // "Uninstall.exe" is a copy of this product's setup
  bool RegisteredHere = false;         // the product's uninstall entry names this folder
  bool ConfigNamesVersion = false;     // a configuration file names an installed version
};

EDestOwnership DecideDestOwnership(const TDestEvidence& evidence, std::u16string_view productName);

// An installation of the product is proven to be in the folder.
constexpr bool IsProvenInstallation(EDestOwnership o) {
  return o == EDestOwnership::doOwnFolder || o == EDestOwnership::doRegisteredFolder ||
         o == EDestOwnership::doSharedFolder;
}
// The whole folder is the installation's: everything in it is archived
// before an update (what is deleted is still only what is proven the product's).
constexpr bool IsOwnFolder(EDestOwnership o) {
  return o == EDestOwnership::doOwnFolder || o == EDestOwnership::doRegisteredFolder;
}
// Files in the folder may be the user's, and the record of the installation
// made there says so: its uninstaller then removes only what the record lists.
// An older installation without a record counts: nothing tells which of its
// files were the user's.
constexpr bool IsSharedDestination(EDestOwnership o) {
  return o != EDestOwnership::doNothing && o != EDestOwnership::doOwnFolder;
}

// One line for the log: what the folder was taken for and why.
std::u16string DestOwnershipText(EDestOwnership o);

}  // namespace installer
