#include "installer/core/installer.h"

#include "installer/core/errors.h"
#include "installer/core/extract_helper.h"
#include "installer/core/installer_thread.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/core/setup_error_report.h"
#include "installer/core/spawn.h"
#include "installer/package/reader.h"
#include "installer/restore/run_journal.h"
#include "installer/script/installer_script.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/text/utf.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"

#include <algorithm>
#include <exception>

namespace installer {

using uxl::TUXLCommandLineProcessor;

TInstaller* Installer = nullptr;

void AddError(std::u16string_view text) {
  Installer->AddError(text);
}

TInstallerRunJournal* RunJournal() noexcept {
  return Installer ? Installer->Journal() : nullptr;
}

std::unique_ptr<TInstallerRunJournal> TInstaller::TakeJournal() noexcept {
  return std::move(Journal_);
}

TInstaller::TInstaller(std::u16string_view commandLine, TInstallerResources::TProductOpener openProduct) {
  Installer = this;
  try {
    Settings_ = std::make_unique<uxl::TUXLIniFile>();
    Errors_ = std::make_unique<uxl::TUXLStringList>();
    Journal_ = std::make_unique<TInstallerRunJournal>();
    if (!ProductInfoClass) throw EInstallerGeneralError(u"ProductInfoClass is nil");
    ProductInfo_ = ProductInfoClass.Create();
    Window_ = uxl::CreateUtilityWindow(u"TInstaller", u"", true,
                                       [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                                         return HandleMessage(message, wParam, lParam, result);
                                       });
    // The product package unpacks on a worker while the run goes on; its end
    // is told to this thread's window without waiting for it to be served.
    Resources_ = std::make_unique<TInstallerResources>(
        [window = Window_.get()] { ::SendNotifyMessageW(window, WM_PRODUCT_UNPACKED, 0, 0); },
        std::move(openProduct));
    ExtractHelper_ = std::make_unique<TInstallerExtractHelper>();
    ParseCommandLine(commandLine);
  } catch (...) {
    Installer = nullptr;
    throw;
  }
}

TInstaller::~TInstaller() {
  Thread_.reset();
  Window_.reset();
  Settings_.reset();
  Errors_.reset();
  Listeners_.clear();
  ProductInfo_.reset();
  ExtractHelper_.reset();
  Resources_.reset();
  // Only this object's own registration: a newer installer object may already have replaced it.
  if (Installer == this) Installer = nullptr;
}

bool AsksForSilentRun(std::u16string_view commandLine, TInstallerMode mode) {
  auto has = [&](std::u16string_view name) { return TUXLCommandLineProcessor::HasSwitch(commandLine, name); };
  return has(u"AUTO") && has(u"SILENT") && (mode == imUninstall || !has(u"UPDATE"));
}

void TInstaller::ParseCommandLine(std::u16string_view commandLine) {
  auto has = [&](std::u16string_view name) { return TUXLCommandLineProcessor::HasSwitch(commandLine, name); };
  if (Resources_->IsUninstallRecord()) {
    Mode_ = imUninstall;
    Options_ = 0;
    if (has(u"AUTO")) Options_ |= OptionBit(ioAuto);
    if (AsksForSilentRun(commandLine, imUninstall)) Options_ |= OptionBit(ioSilent);
    return;
  }
  Mode_ = imInstall;
  std::u16string destination;
  if (!TUXLCommandLineProcessor::HasSwitch(commandLine, u"AUTO", destination)) {
    Options_ = OptionBit(ioUpdate);
    SetDestPath(ProductInfo_->GetDefaultPath());
    return;
  }
  Options_ = OptionBit(ioAuto);
  // A relative folder is taken from the starting folder, as the
  // administrator who wrote the command meant; whether the folder can be the
  // destination is decided with the texts loaded (RunSetup), and Start
  // refuses a folder that is not full all the same.
  SetDestPath(destination.empty() ? ProductInfo_->GetDefaultPath() : destination);
  if (has(u"NOBACKUP")) Options_ |= OptionBit(ioNoBackup);
  if (has(u"RUN")) Options_ |= OptionBit(ioRun);
  if (has(u"UPDATE")) {
    if (ProductInfo_->CanUpdate()) return;
    throw EInstallerUpdateError(u"Cannot install update on v" + ProductInfo_->GetInstalledVersionText());
  }
  if (has(u"PORTABLE")) Options_ |= OptionBit(ioPortable);
  if (AsksForSilentRun(commandLine, imInstall)) Options_ |= OptionBit(ioSilent);
}

void TInstaller::SetOption(unsigned bit, bool value) {
  if (bit > 7) return;
  const auto mask = static_cast<TInstallerOptions>(1u << bit);
  SetOptions(value ? (Options_ | mask) : (Options_ & ~mask));
}

void TInstaller::SetOptions(TInstallerOptions options) {
  if (options == Options_) return;
  const TInstallerOptions fixed = OptionBit(ioAuto) | OptionBit(ioSilent);
  if ((options & fixed) != (Options_ & fixed)) throw EInstallerMysteryError(u"Invalid Arguments");
  Options_ = options;
  ValidateOptions();
}

void TInstaller::ValidateOptions() {
  if (!ProductInfo_->CanUpdate()) Options_ &= ~OptionBit(ioUpdate);
  if (IsDestInProgramFiles() && HasOption(ioPortable)) {
    // Program Files is no place for a copy that writes beside itself.
    Options_ &= ~OptionBit(ioPortable);
    LogLine(u"The destination " + DestPath_ +
            u" is below Program Files: a normal installation, not a portable one");
  }
}

void TInstaller::SetDestPath(std::u16string_view path) {
  if (path == DestPath_) return;
  DestPath_ = uxl::IncludeTrailingPathDelimiter(uxl::NormalizePath(uxl::FullPathName(path)));
  ProductInfo_->LoadInstalledConfig();
  ProductInfo_->DetectDestShared();
  if (ProductInfo_->CanUpdate())
    Options_ |= OptionBit(ioUpdate);
  else
    Options_ &= ~OptionBit(ioUpdate);
  // A proven portable installation stays one, whether it is updated or run again.
  if (ProductInfo_->IsPortableInstalled()) Options_ |= OptionBit(ioPortable);
  ValidateOptions();
}

bool TInstaller::IsDestInProgramFiles() {
  auto startsWith = [&](const std::u16string& folder) {
    return !folder.empty() && uxl::sys::StartsText(DestPath_, folder);
  };
  return startsWith(Resources_->ProgramFilesDir()) || startsWith(Resources_->ProgramFilesX86Dir());
}

void TInstaller::Start(bool wait) {
  if (State_ != isIdle) return;
  if (DestPath_.empty()) throw EInstallerInstallError(u"DestPath is empty");
  if (!uxl::IsFullFolderPath(DestPath_))
    throw EInstallerInstallError(u"The destination folder \"" + DestPath_ +
                                 u"\" is not a full local or network path");
  ValidateOptions();
  State_ = isRunning;
  Thread_ = std::make_unique<TInstallerThread>();
  Thread_->Start();
  if (wait) Thread_->WaitFor(uxl::WaitInfinite);
}

void TInstaller::StopThread() {
  std::unique_ptr<TInstallerThread> thread = std::move(Thread_);
  thread.reset();
}

std::u16string TInstaller::FinishActionTarget(std::u16string_view name) {
  // A name without a folder ("explorer.exe", a web address) is the shell's to
  // find; only a path is a file of the installation.
  const std::u16string expanded = Resources_->ExpandVariables(name);
  if (expanded.find(u'\\') == std::u16string::npos) return expanded;
  return Resources_->ExpandPath(name);
}

void TInstaller::RunFinishActions(const TSpawnProgram& spawn) {
  if (HasErrors() || Mode_ != imInstall) return;
  const TInstallerOptions autoUpdateRun = OptionBit(ioAuto) | OptionBit(ioUpdate) | OptionBit(ioRun);
  const bool byDefault = (Options_ & autoUpdateRun) == autoUpdateRun;
  const TInstallerScriptGroup& actions = Resources_->Script().Actions;
  for (int i = 0; i < actions.Count(); ++i) {
    const TInstallerScriptFile& entry = *actions.Items(i);
    if (!Settings_->ReadBool(u"Actions", entry.Name, byDefault)) continue;
    // Failures to start are not reported: the run itself has succeeded.
    spawn(FinishActionTarget(entry.Name), u"");
  }
}

bool TInstaller::HasErrors() const {
  return Errors_->Count() > 0;
}

void TInstaller::AddError(std::u16string_view text) {
  LogLine(u"Error: " + std::u16string(text));
  Errors_->Add(text);
}

void TInstaller::AddListener(IInstallerNotify* listener) {
  std::lock_guard<std::recursive_mutex> lock(Lock_);
  Listeners_.push_back(listener);
}

void TInstaller::RemoveListener(IInstallerNotify* listener) {
  std::lock_guard<std::recursive_mutex> lock(Lock_);
  Listeners_.erase(std::remove(Listeners_.begin(), Listeners_.end(), listener), Listeners_.end());
}

void TInstaller::SendNotify(uint32_t kind, intptr_t param) {
  ::SendMessageW(Window_.get(), WM_USER, static_cast<WPARAM>(kind), static_cast<LPARAM>(param));
}

void TInstaller::SendNotifyText(uint32_t kind, std::u16string_view text) {
  if (kind == NotifyStatusText) LogLine(u"Status: " + std::u16string(text));
  COPYDATASTRUCT data{};
  data.dwData = kind;
  data.cbData = static_cast<DWORD>(text.size() * 2);
  data.lpData = const_cast<char16_t*>(text.data());
  ::SendMessageW(Window_.get(), WM_COPYDATA, reinterpret_cast<WPARAM>(Window_.get()),
                 reinterpret_cast<LPARAM>(&data));
}

bool TInstaller::ReportProductFailure() {
  const std::exception_ptr error = Resources_->ProductError();
  if (!error) return false;
  if (ProductFailureReported_) return true;
  ProductFailureReported_ = true;
  // A run already going stops at once: the pause of an action ends, and the
  // actions that need the product's files raise the same error. The windows
  // hear no more of it: they close after the box.
  {
    std::lock_guard<std::recursive_mutex> lock(Lock_);
    Listeners_.clear();
  }
  if (Thread_) Thread_->Terminate();
  std::u16string message = u"Unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const uxl::Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = uxl::text::FromUtf8(e.what());
  } catch (...) {
  }
  // Over the window the user is looking at, which closes after it; a silent
  // run has neither, and nobody may be there to close a box.
  ReportSetupError(message, HasOption(ioSilent), ::GetActiveWindow());
  if (!HasOption(ioSilent)) ::PostQuitMessage(1);
  return true;
}

bool TInstaller::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  if (message == WM_PRODUCT_UNPACKED) {
    ReportProductFailure();
    return true;
  }
  if (message == WM_USER) {
    DispatchNotify(static_cast<uint32_t>(wParam), static_cast<intptr_t>(lParam));
    return true;
  }
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Only our own worker's records: other programs may send WM_COPYDATA too.
    if (reinterpret_cast<HWND>(wParam) == Window_.get() && data) {
      const std::u16string text(static_cast<const char16_t*>(data->lpData), data->cbData / 2);
      DispatchNotify(static_cast<uint32_t>(data->dwData), reinterpret_cast<intptr_t>(&text));
      result = 1;
    }
    return true;
  }
  return false;
}

void TInstaller::DispatchNotify(uint32_t kind, intptr_t param) {
  if (kind == NotifyFinished) {
    State_ = isFinished;
    Cancelled_ = param != 0;
    if (Cancelled_) AddError(Resources_->GetText(u"Common", u"E4"));
  }
  // A copy, taken under the lock and told without it: a listener may remove
  // itself while it is told, or wait for something that needs the lock.
  std::vector<IInstallerNotify*> listeners;
  {
    const std::lock_guard<std::recursive_mutex> lock(Lock_);
    listeners = Listeners_;
  }
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->Notify(kind, param);
}

}  // namespace installer
