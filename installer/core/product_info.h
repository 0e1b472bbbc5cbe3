#pragma once
// The product definition: everything the engine asks of the installed product
// (names, versions, default folders, the installation found at the
// destination, the action and page lists). The product module registers its
// class in ProductInfoClass.

#include "installer/core/action.h"
#include "installer/ownership/destination_ownership.h"
#include "uxl/utils/class_ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace installer {

class TInstallerCustomPage;
using TInstallerPageClass = uxl::TClassRef<TInstallerCustomPage>;
using TInstallerPageAdder = std::function<void(TInstallerPageClass)>;

class TInstallerProductInfo {
 public:
  TInstallerProductInfo() = default;
  TInstallerProductInfo(const TInstallerProductInfo&) = delete;
  TInstallerProductInfo& operator=(const TInstallerProductInfo&) = delete;
  virtual ~TInstallerProductInfo() = default;

  // Program Files + name + "\".
  virtual std::u16string GetDefaultPath();
  // The user's desktop + name + "\".
  virtual std::u16string GetDefaultPortablePath();
  virtual std::u16string GetHomePage();
  virtual bool CanUpdate() = 0;
  virtual bool IsPortableInstalled() = 0;
  virtual int32_t GetInstalledVersion() = 0;
  // Raises EInstallerGeneralError "TInstallerProductInfo.GetName" when the script has no name.
  virtual std::u16string GetName();
  virtual std::u16string GetPublisher();
  virtual std::u16string GetVersion();
  virtual int32_t GetVersionId();
  // Version, ", " and the build date.
  virtual std::u16string GetFullVersion();
  virtual void LoadInstalledConfig() = 0;
  virtual void PopulateActions(const TInstallerActionAdder& adder) = 0;
  virtual void PopulatePages(const TInstallerPageAdder& adder) = 0;

  std::u16string GetVersionNo();

  // What the destination may be taken for: an installation of the product
  // only when one is proven there (destination_ownership.h). Decided anew for
  // each destination, after LoadInstalledConfig.
  EDestOwnership DestOwnership() const noexcept { return DestOwnership_; }
  // Whether the destination holds files that may not be the product's: then
  // only what is proven the product's is deleted there, and what the package
  // replaces is archived first.
  bool IsDestShared() const noexcept { return IsSharedDestination(DestOwnership_); }
  void DetectDestShared();
  // The installed version id as major.minor ("4.83" for 4830).
  std::u16string GetInstalledVersionText();

 protected:
  // A setting of the script, read anew on every call.
  static std::u16string Setting(std::u16string_view name);
  // The product's uninstall entry in HKLM names Folder (an older version that
  // left no record is proven by it).
  virtual bool IsRegisteredAt(std::u16string_view folder);
  // The destination's configuration names an installed version: a hint only.
  virtual bool HasInstallationHint();

 private:
  EDestOwnership DestOwnership_ = EDestOwnership::doNothing;
};

using TInstallerProductInfoClass = uxl::TClassRef<TInstallerProductInfo>;
// Set by the product module during program initialisation.
extern TInstallerProductInfoClass ProductInfoClass;

// Version id v as major.minor: v div 1000, ".", (v mod 1000) div 10 in two digits.
std::u16string VersionIdText(int32_t versionId);

}  // namespace installer
