#pragma once
// The test product of the engine tests: a product definition whose installed
// state and action list the test decides, scripted actions, a listener that
// records what it is told, and a fixture that makes the installer object over
// the setup embedded in the test program (tests/data/engine-setup).

#include "installer/core/action.h"
#include "installer/core/installer.h"
#include "installer/core/notify.h"
#include "installer/core/product_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine_test {

// An installation the test product "finds" at a destination.
struct TInstalledState {
  std::u16string Path;  // with the trailing backslash; case ignored
  int32_t Version = 0;
  bool Updatable = false;
  bool Portable = false;
};

// What the next test product is made from; reset by the fixture.
struct TProductSetup {
  std::vector<TInstalledState> Installations;
  std::vector<installer::TInstallerActionClass> Actions;
  std::optional<std::u16string> DefaultPath;  // the script's default when unset
  std::vector<installer::TInstallerPageClass> Pages;
};
extern TProductSetup ProductSetup;

class TTestProductInfo : public installer::TInstallerProductInfo {
 public:
  static constexpr std::u16string_view ClassName = u"TTestProductInfo";

  std::u16string GetDefaultPath() override;
  bool CanUpdate() override { return Current.Updatable; }
  bool IsPortableInstalled() override { return Current.Portable; }
  int32_t GetInstalledVersion() override { return Current.Version; }
  void LoadInstalledConfig() override;
  void PopulateActions(const installer::TInstallerActionAdder& adder) override;
  void PopulatePages(const installer::TInstallerPageAdder& adder) override;

  TInstalledState Current;
  int LoadInstalledConfigCalls = 0;
};

// An action that does what the test tells it. Index counts the actions made
// since the fixture began; the hooks run on the worker thread (OnCancel on the
// main thread).
class TScriptedAction : public installer::TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TScriptedAction";
  TScriptedAction() : Index(Created++) {}
  void Execute() override;
  void Cancel() override;
  bool NeedsProductFiles() const override { return Index >= WithoutProduct; }

  const int Index;
  // How many of the first actions run while the product package unpacks.
  static inline int WithoutProduct = 0;
  static inline int Created = 0;
  static inline std::vector<int> Started;
  static inline std::function<void(TScriptedAction&)> OnExecute;
  static inline std::function<void(TScriptedAction&)> OnCancel;
};

struct TNotice {
  int Listener;
  uint32_t Kind;
  intptr_t Param;
  std::u16string Text;  // kind 4 only
  bool OnMainThread;
};

// Records every notification into a log shared by several listeners.
class TRecordingListener : public installer::IInstallerNotify {
 public:
  TRecordingListener(int id, std::vector<TNotice>& log) : Id_(id), Log_(log) {}
  void Notify(uint32_t kind, intptr_t param) override;

 private:
  int Id_;
  std::vector<TNotice>& Log_;
};

class TEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The installer object of the test, English texts loaded.
  installer::TInstaller& Make(std::u16string_view commandLine = u"",
                              installer::TInstallerResources::TProductOpener openProduct = {});
  TTestProductInfo& Product();
  // N scripted actions for the next run.
  static void UseScriptedActions(int count);

  std::unique_ptr<installer::TInstaller> Installer_;
};

std::u16string DefaultDestination();  // the program-files folder + "Vesk Test\"

}  // namespace engine_test
