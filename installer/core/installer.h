#pragma once
// The one installer object of a run: mode and options, destination, the
// user's choices, errors, resources, product definition and worker thread, and
// the transport of the worker's notifications to the main thread.

#include "installer/core/notify.h"
#include "installer/core/resources.h"
#include "installer/core/spawn.h"
#include "uxl/sys/win32/handles.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {
class TUXLIniFile;
class TUXLStringList;
}  // namespace uxl

namespace installer {

class TInstallerExtractHelper;
class TInstallerProductInfo;
class TInstallerRunJournal;
class TInstallerThread;

enum TInstallerMode : uint8_t { imInstall = 0, imUninstall = 1 };
enum TInstallerOption : uint8_t {
  ioAuto = 0,
  ioPortable = 1,
  ioUpdate = 2,
  ioSilent = 3,
  ioRun = 4,
  ioNoBackup = 5
};
using TInstallerOptions = uint8_t;  // bit set of TInstallerOption
enum TInstallerState : uint8_t { isIdle = 0, isRunning = 1, isFinished = 2 };

constexpr TInstallerOptions OptionBit(TInstallerOption option) {
  return static_cast<TInstallerOptions>(1u << option);
}

// Whether CommandLine asks for a run that shows no window at all: /AUTO with
// /SILENT, except for an update, which shows its progress. Read before the
// installer object exists too, so that a run refused at the start shows nothing.
bool AsksForSilentRun(std::u16string_view commandLine, TInstallerMode mode);

// Sent to the installer's window when the product package has been unpacked or has failed.
constexpr UINT WM_PRODUCT_UNPACKED = WM_APP + 1;

class TInstaller {
 public:
  // Parses the command line (the parameters without the program path).
  // OpenProduct, when given, opens the product package in place of the
  // program's own (see TInstallerResources).
  explicit TInstaller(std::u16string_view commandLine, TInstallerResources::TProductOpener openProduct = {});
  ~TInstaller();
  TInstaller(const TInstaller&) = delete;
  TInstaller& operator=(const TInstaller&) = delete;

  void ParseCommandLine(std::u16string_view commandLine);
  bool HasOption(unsigned bit) const noexcept { return bit <= 7 && (Options_ >> bit) & 1; }
  void SetOption(unsigned bit, bool value);
  // Raises EInstallerMysteryError "Invalid Arguments" when ioAuto or ioSilent would change.
  void SetOptions(TInstallerOptions options);
  void ValidateOptions();
  void SetDestPath(std::u16string_view path);
  bool IsDestInProgramFiles();

  // Starts the worker once; with Wait, serves its notifications until it ends.
  void Start(bool wait);
  void StopThread();
  void RunFinishActions(const TSpawnProgram& spawn);
  // What a finish action starts: a file of the installation when the script
  // names a path, else the name as written for the shell to find (a program
  // on the search path, a web address).
  std::u16string FinishActionTarget(std::u16string_view name);

  // When the product package could not be unpacked: shows why in the "Setup"
  // box (once, over the window shown; in a silent run only in the log), stops
  // a run going on and ends the window loop; true then. False while it
  // unpacks and once it has.
  bool ReportProductFailure();

  bool HasErrors() const;
  void AddError(std::u16string_view text);
  void AddListener(IInstallerNotify* listener);
  void RemoveListener(IInstallerNotify* listener);

  // Worker side: synchronous, returns once the main thread has dispatched it.
  void SendNotify(uint32_t kind, intptr_t param);
  void SendNotifyText(uint32_t kind, std::u16string_view text);
  // Main side.
  void DispatchNotify(uint32_t kind, intptr_t param);

  uxl::TUXLIniFile& Settings() noexcept { return *Settings_; }
  const std::u16string& DestPath() const noexcept { return DestPath_; }
  uxl::TUXLStringList& Errors() noexcept { return *Errors_; }
  TInstallerExtractHelper& ExtractHelper() noexcept { return *ExtractHelper_; }
  HWND Window() const noexcept { return Window_.get(); }
  TInstallerMode Mode() const noexcept { return Mode_; }
  TInstallerOptions Options() const noexcept { return Options_; }
  TInstallerProductInfo& ProductInfo() noexcept { return *ProductInfo_; }
  TInstallerResources& Resources() noexcept { return *Resources_; }
  TInstallerState State() const noexcept { return State_; }
  // The run ended because the user stopped it.
  bool Cancelled() const noexcept { return Cancelled_; }
  TInstallerThread* Thread() noexcept { return Thread_.get(); }
  // What this install run has changed so far, for undoing it when it fails;
  // null in an uninstallation and once the run has been undone or committed.
  TInstallerRunJournal* Journal() noexcept { return Mode_ == imInstall ? Journal_.get() : nullptr; }
  // Ends the journal: what the run does afterwards is not recorded.
  std::unique_ptr<TInstallerRunJournal> TakeJournal() noexcept;

 private:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  std::unique_ptr<uxl::TUXLIniFile> Settings_;
  std::u16string DestPath_;
  std::unique_ptr<uxl::TUXLStringList> Errors_;
  std::unique_ptr<TInstallerExtractHelper> ExtractHelper_;
  uxl::win::UniqueWindow Window_;
  std::vector<IInstallerNotify*> Listeners_;
  std::recursive_mutex Lock_;
  TInstallerMode Mode_ = imInstall;
  TInstallerOptions Options_ = 0;
  std::unique_ptr<TInstallerProductInfo> ProductInfo_;
  std::unique_ptr<TInstallerResources> Resources_;
  TInstallerState State_ = isIdle;
  bool Cancelled_ = false;
  std::unique_ptr<TInstallerThread> Thread_;
  std::unique_ptr<TInstallerRunJournal> Journal_;
  bool ProductFailureReported_ = false;
};

// The installer object of the run; set by its constructor, cleared by its destructor.
extern TInstaller* Installer;

// Installer->AddError.
void AddError(std::u16string_view text);
// The journal of the running install run, or null (no installer object, an
// uninstallation, or the run is over): the file and registry helpers record
// into it.
TInstallerRunJournal* RunJournal() noexcept;

}  // namespace installer
