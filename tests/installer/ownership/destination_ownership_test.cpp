/*
 * Tests how DecideDestOwnership turns the evidence found in a destination folder, together with
 * the product name, into one EDestOwnership verdict. Each case starts from a default TDestEvidence
 * and sets its flags through a callback, often starting from Installed and then breaking one
 * piece. The table shows that only a complete, readable record with its list, for this product or
 * naming no product, proves the folder is the product's own. Damaged or partial proof yields only
 * a hint, and an uninstaller or record without that proof counts as foreign.
 */
#include "installer/ownership/destination_ownership.h"

#include <gtest/gtest.h>

#include <functional>

namespace installer {
namespace {

using O = EDestOwnership;

// Found fills a fresh evidence record, so a case states only the flags it sets.
struct TCase {
  const char* What;
  std::function<void(TDestEvidence&)> Found;
  O Expected;
};

// An installation this setup made: its uninstaller and a complete record of this product.
void Installed(TDestEvidence& e) {
  // Every flag of a complete installation of "Vesk"; the cases below clear or alter one of them to
  // show which proof each verdict rests on.
  e.HasEntries = e.UninstallerExists = e.UninstallerIsProducts = true;
  e.RecordExists = e.RecordReadable = e.RecordHasList = true;
  e.RecordProduct = u"Vesk";
  e.ConfigNamesVersion = true;
}

TEST(DestOwnership, OnlyProofMakesAFolderAnInstallation) {
  const TCase cases[] = {
      {"nothing there", [](TDestEvidence&) {}, O::doNothing},
      {"documents", [](TDestEvidence& e) { e.HasEntries = true; }, O::doOtherFiles},
      {"a complete record of this product", Installed, O::doOwnFolder},
      {"the same, letter case aside", [](TDestEvidence& e) { Installed(e), e.RecordProduct = u"VESK"; },
       O::doOwnFolder},
      {"the same, made beside other files", [](TDestEvidence& e) { Installed(e), e.RecordShared = true; },
       O::doSharedFolder},
      {"a record of a version that did not name its product",
       [](TDestEvidence& e) { Installed(e), e.RecordProduct.clear(); }, O::doOwnFolder},
      {"an older version: no record, the uninstall entry names the folder",
       [](TDestEvidence& e) { e.HasEntries = e.ConfigNamesVersion = e.RegisteredHere = true; },
       O::doRegisteredFolder},
      {"the same with the product's uninstaller",
       [](TDestEvidence& e) { e.HasEntries = e.UninstallerExists = e.RegisteredHere = true; },
       O::doRegisteredFolder},
      {"a stray configuration naming a version",
       [](TDestEvidence& e) { e.HasEntries = e.ConfigNamesVersion = true; }, O::doHint},
      {"a damaged record beside the product's uninstaller",
       [](TDestEvidence& e) { Installed(e), e.RecordReadable = e.RecordHasList = false; }, O::doHint},
      {"the same, even with the entry naming the folder",
       [](TDestEvidence& e) { Installed(e), e.RecordReadable = false, e.RegisteredHere = true; }, O::doHint},
      {"an uninstaller and record no longer readable, in the folder the product's entry names",
       [](TDestEvidence& e) {
         // Unlike the earlier case with no record, here a record exists but cannot be read, and
         // that drops the verdict from RegisteredFolder to Hint.
         e.HasEntries = e.UninstallerExists = e.RecordExists = e.RegisteredHere = true;
       },
       O::doHint},
      {"a record without its list", [](TDestEvidence& e) { Installed(e), e.RecordHasList = false; },
       O::doHint},
      {"the product's uninstaller, its record gone",
       [](TDestEvidence& e) { Installed(e), e.RecordExists = e.RecordReadable = e.RecordHasList = false; },
       O::doHint},
      {"another program's uninstaller", [](TDestEvidence& e) { e.HasEntries = e.UninstallerExists = true; },
       O::doForeignUninstaller},
      {"another program's uninstaller and a stray configuration",
       [](TDestEvidence& e) { e.HasEntries = e.UninstallerExists = e.ConfigNamesVersion = true; },
       O::doForeignUninstaller},
      {"an uninstall data file that is not ours",
       [](TDestEvidence& e) { e.HasEntries = e.RecordExists = true; }, O::doForeignUninstaller},
      {"a complete record of another product",
       [](TDestEvidence& e) { Installed(e), e.RecordProduct = u"Other Player"; }, O::doForeignUninstaller},
  };
  for (const TCase& c : cases) {
    // Evidence is rebuilt for every case, so no flag carries over from one case into the next.
    TDestEvidence evidence;
    c.Found(evidence);
    EXPECT_EQ(DecideDestOwnership(evidence, u"Vesk"), c.Expected) << c.What;
  }
}

}  // namespace
}  // namespace installer
