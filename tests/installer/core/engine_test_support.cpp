/*
 * Implements the test product and helpers declared in the header. TTestProductInfo takes all its
 * answers from the global ProductSetup, which SetUp resets before each test; a test fills it, then
 * calls Make to build the installer that reads it. Scripted actions record their start order in
 * static state and run the test's hooks. The listener copies each notice into a shared log.
 */
#include "tests/installer/core/engine_test_support.h"

#include "installer/core/resources.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

namespace engine_test {

using namespace installer;

TProductSetup ProductSetup;

std::u16string TTestProductInfo::GetDefaultPath() {
  // An unset DefaultPath falls back to the base class, while an empty string set by a test gives
  // an empty destination.
  return ProductSetup.DefaultPath ? *ProductSetup.DefaultPath : TInstallerProductInfo::GetDefaultPath();
}

void TTestProductInfo::LoadInstalledConfig() {
  ++LoadInstalledConfigCalls;
  // Reset first, so a destination matching no entry reads as nothing installed; if several entries
  // match, the last one wins.
  Current = TInstalledState{};
  for (const TInstalledState& installed : ProductSetup.Installations)
    if (uxl::sys::SameText(installed.Path, Installer->DestPath())) Current = installed;
}

void TTestProductInfo::PopulateActions(const TInstallerActionAdder& adder) {
  for (const TInstallerActionClass& actionClass : ProductSetup.Actions) adder(actionClass);
}

void TTestProductInfo::PopulatePages(const TInstallerPageAdder& adder) {
  for (const TInstallerPageClass& pageClass : ProductSetup.Pages) adder(pageClass);
}

void TScriptedAction::Execute() {
  Started.push_back(Index);
  if (OnExecute) OnExecute(*this);
}

void TScriptedAction::Cancel() {
  if (OnCancel) OnCancel(*this);
}

void TRecordingListener::Notify(uint32_t kind, intptr_t param) {
  TNotice notice{Id_, kind, param, {}, uxl::IsMainThread()};
  // For status text the param points at a string, whose text is copied into the log rather than
  // the pointer.
  if (kind == NotifyStatusText) notice.Text = *reinterpret_cast<const std::u16string*>(param);
  Log_.push_back(std::move(notice));
}

void TEngineTest::SetUp() {
  ProductInfoClass = TInstallerProductInfoClass::Of<TTestProductInfo>();
  // This also sets WithoutProduct to 0, so every action needs product files unless a test lowers
  // it.
  ProductSetup = TProductSetup{};
  TScriptedAction::Created = 0;
  TScriptedAction::WithoutProduct = 0;
  TScriptedAction::Started.clear();
  TScriptedAction::OnExecute = nullptr;
  TScriptedAction::OnCancel = nullptr;
}

void TEngineTest::TearDown() {
  Installer_.reset();
  TScriptedAction::OnExecute = nullptr;
  TScriptedAction::OnCancel = nullptr;
}

TInstaller& TEngineTest::Make(std::u16string_view commandLine,
                              TInstallerResources::TProductOpener openProduct) {
  // The old installer is freed before the new one is built, so two never exist at once.
  Installer_.reset();  // one installer object at a time
  Installer_ = std::make_unique<TInstaller>(commandLine, std::move(openProduct));
  Installer_->Resources().LoadLanguage(u"English.lng");
  return *Installer_;
}

TTestProductInfo& TEngineTest::Product() {
  // The cast holds because SetUp installs TTestProductInfo as the product class.
  return static_cast<TTestProductInfo&>(Installer_->ProductInfo());
}

void TEngineTest::UseScriptedActions(int count) {
  // Every entry is the same class, so a run creates count TScriptedAction objects with Index
  // counting up from Created.
  ProductSetup.Actions.assign(static_cast<size_t>(count), TInstallerActionClass::Of<TScriptedAction>());
}

std::u16string DefaultDestination() {
  return uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Vesk Test\\";
}

}  // namespace engine_test
