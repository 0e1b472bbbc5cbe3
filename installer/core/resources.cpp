/*
 * Builds one view over the setup package, embedded as the program's "SETUP" resource, and the
 * product package. The product package is either unpacked on a worker thread or, when the program
 * runs as Uninstall.exe, read at once from the uninstaller's record. A shared future marks when
 * ProductPackage_ may be read; ProductPackage(), and with it OpenFile, waits on it, while
 * OpenSetupFile looks in the setup package first and waits only when the file is missing there.
 * Texts come from English.lng with the chosen language merged over it, and variables are expanded
 * through the global Installer.
 */
#include "installer/core/resources.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/language_choice.h"
#include "installer/core/product_info.h"
#include "installer/package/reader.h"
#include "installer/package/view_stream.h"
#include "installer/script/installer_script.h"
#include "installer/script/script_check.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/process.h"
#include "uxl/text/logical_order.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/ui/message_loop.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

#include <algorithm>
#include <chrono>

namespace installer {

namespace {

// The build refuses such a script; a package made by hand may still carry one,
// and nothing may be written after it.
void RefuseUnsoundScript(const TInstallerScript& script) {
  // Throwing from the constructor means no file has been written by the time the script is
  // refused.
  const std::vector<std::u16string> problems = ScriptProblems(script);
  if (problems.empty()) return;
  std::u16string text = u"This setup cannot run: its script would install files other than it says.";
  for (const auto& problem : problems) text += u"\r\n" + problem;
  text += u"\r\nAsk the maker of the setup for a corrected one.";
  throw EInstallerGeneralError(text);
}

[[noreturn]] void RaiseDamagedRecord(std::u16string_view file, std::u16string_view what) {
  throw EInstallerGeneralError(u"The uninstall data \"" + std::u16string(file) + u"\" " +
                               std::u16string(what) +
                               u". Nothing was removed. Reinstall the product into its folder to repair it, "
                               u"or delete the folder yourself.");
}

// The uninstaller's record, or a sentence saying why there is none to go by.
// A package without its list of files is damaged as well: read as a setup, it
// would install over the very folder it was asked to remove.
std::unique_ptr<TSetupPackageReader> OpenUninstallData(const std::u16string& file) {
  // Checked from cheapest to most costly: existence, size, a readable package, Uninstall.ini
  // inside it, and a positive Count.
  if (!uxl::FileExists(file)) RaiseDamagedRecord(file, u"is missing");
  if (uxl::GetFileSize(file) == 0) RaiseDamagedRecord(file, u"is damaged: it is empty");
  std::unique_ptr<TSetupPackageReader> package;
  try {
    package = std::make_unique<TSetupPackageReader>(file);
  } catch (const uxl::Exception& e) {
    // Whatever the reader raises is turned into the same message about damaged data, carrying the
    // reader's own text.
    RaiseDamagedRecord(file, u"is damaged (" + e.Message() + u")");
  }
  std::unique_ptr<uxl::TMemoryStream> text;
  if (!package->Extract(u"Uninstall.ini", text)) RaiseDamagedRecord(file, u"is damaged: it lists no files");
  uxl::TUXLIniFile record;
  record.LoadFromStream(*text);
  if (record.ReadInteger(u"Uninstall", u"Count", 0) <= 0)
    RaiseDamagedRecord(file, u"is damaged: it lists no files");
  return package;
}

}  // namespace

// OwnerThread_ records the constructing thread; WaitForProduct pumps messages only on that thread.
TInstallerResources::TInstallerResources(std::function<void()> onProductDone, TProductOpener openProduct)
    : Language_(std::make_unique<uxl::TUXLIniFile>()),
      Languages_(std::make_unique<uxl::TUXLStringList>()),
      OwnerThread_(std::this_thread::get_id()),
      Script_(std::make_unique<TInstallerScript>()) {
  const HMODULE self = ::GetModuleHandleW(nullptr);
  SetupPackage_ = std::make_unique<TSetupPackageReader>(self, u"SETUP");
  const std::u16string exe = uxl::sys::ExeFileName();
  // Record mode needs both that no opener was given and that the program's own file name is
  // Uninstall.exe, compared without regard to case.
  ProductIsRecord_ = !openProduct && uxl::sys::SameText(uxl::ExtractFileName(exe), u"Uninstall.exe");
  if (ProductIsRecord_) {
    // The record is small and decides the run's mode: read before anything else.
    ProductPackage_ = OpenUninstallData(uxl::ChangeFileExt(exe, u".dat"));
    // A promise that is already fulfilled lets every wait and ProductError treat the record like a
    // finished unpack.
    std::promise<void> done;
    done.set_value();
    ProductUnpacked_ = done.get_future().share();
    // Here the callback runs on the constructing thread before the constructor goes on, unlike the
    // worker case.
    if (onProductDone) onProductDone();
  } else {
    // The reader is the worker's until the future is ready, which it is before
    // OnProductDone is called; what the reader raises is kept in the future.
    if (!openProduct)
      openProduct = [self](const TLzmaProgress& progress) {
        return std::make_unique<TSetupPackageReader>(self, u"PRODUCT", progress);
      };
    std::promise<void> unpacked;
    ProductUnpacked_ = unpacked.get_future().share();
    // When the jthread is destroyed it requests a stop and joins, so the worker never outlives the
    // reader it fills.
    ProductWorker_ =
        std::jthread([this, unpacked = std::move(unpacked), onProductDone = std::move(onProductDone),
                      openProduct = std::move(openProduct)](std::stop_token stop) mutable {
          // Freeing the resources (a window closed, a run ended early) does
          // not wait for the rest of a decode of seconds.
          const TLzmaProgress progress = [stop](uint64_t) {
            // The throw ends a decode that is still running; it is caught below and stored in the
            // future.
            if (stop.stop_requested()) throw EInstallerGeneralError(u"The setup was closed");
          };
          try {
            // Written on the worker; other threads read ProductPackage_ only after the future is
            // ready.
            ProductPackage_ = openProduct(progress);
            unpacked.set_value();
          } catch (...) {
            unpacked.set_exception(std::current_exception());
          }
          // Called after the future is settled, whether it succeeded or failed, so the callback
          // already sees ProductDone() as true.
          if (onProductDone) onProductDone();
        });
  }

  // If the setup package lacks Install.xml, OpenSetupFile falls back to OpenFile and so waits for
  // the product package.
  Script_->LoadFromStream(*OpenSetupFile(u"Install.xml"));
  RefuseUnsoundScript(*Script_);

  const TSetupPackageFileTable& table = SetupPackage_->FileTable();
  std::vector<std::u16string> languages;
  for (int i = 0; i < table.Count(); ++i)
    if (uxl::sys::SameText(uxl::ExtractFileExt(table.Items(i).Name), u".lng"))
      languages.push_back(table.Items(i).Name);
  // Sorted by CompareLogical; the stable sort keeps table order for names that compare equal.
  std::stable_sort(languages.begin(), languages.end(), [](const std::u16string& a, const std::u16string& b) {
    return uxl::CompareLogical(a, b) < 0;
  });
  for (const auto& name : languages) Languages_->Add(name);

  DesktopDir_ = uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  ProgramFilesDir_ = uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES);
  StartMenuDir_ = uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS);
  // Drops the last character of the Program Files folder and appends " (x86)\": "C:\Program
  // Files\" gives "C:\Program Files (x86)\".
  ProgramFilesX86Dir_ = ProgramFilesDir_.substr(0, ProgramFilesDir_.size() - 1) + u" (x86)\\";
}

TInstallerResources::~TInstallerResources() = default;

bool TInstallerResources::ProductDone() const {
  // A zero wait only polls; it never blocks.
  return ProductUnpacked_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::exception_ptr TInstallerResources::ProductError() const {
  if (!ProductDone()) return nullptr;
  try {
    // get() rethrows what the worker stored, and the catch turns it back into a pointer; a
    // successful unpack returns null.
    ProductUnpacked_.get();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

void TInstallerResources::WaitForProduct() {
  // Each one-second wait pumps messages on the owner thread; the final get() inside rethrows any
  // unpacking error.
  while (!WaitForProduct(std::chrono::seconds(1))) {
  }
}

bool TInstallerResources::WaitForProduct(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (std::this_thread::get_id() == OwnerThread_) {
    // The windows of the thread that made the resources stay alive while it waits.
    while (ProductUnpacked_.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      uxl::ProcessMessages();
    }
  } else if (ProductUnpacked_.wait_until(deadline) != std::future_status::ready) {
    return false;
  }
  // Rethrows the worker's exception; a shared_future may be read any number of times.
  ProductUnpacked_.get();
  return true;
}

bool TInstallerResources::IsUninstallRecord() {
  return ProductIsRecord_ && ProductPackage_->Exists(u"Uninstall.ini");
}

namespace {

[[noreturn]] void RaiseNotPackaged(std::u16string_view name) {
  throw EInstallerInstallError(u"Cannot locate \"" + std::u16string(name) + u"\" file in setup archive");
}

}  // namespace

std::unique_ptr<uxl::TStream> TInstallerResources::OpenFile(std::u16string_view name) {
  std::unique_ptr<uxl::TStream> stream;
  // Because the product package is tried first, a name present in both packages comes from the
  // product.
  if (ProductPackage().Extract(name, stream) || SetupPackage_->Extract(name, stream)) return stream;
  RaiseNotPackaged(name);
}

std::unique_ptr<TByteViewStream> TInstallerResources::OpenFileView(std::u16string_view name) {
  std::unique_ptr<uxl::TStream> stream;
  if (ProductPackage().ExtractView(name, stream) || SetupPackage_->ExtractView(name, stream))
    return std::unique_ptr<TByteViewStream>(static_cast<TByteViewStream*>(stream.release()));
  RaiseNotPackaged(name);
}

std::unique_ptr<uxl::TStream> TInstallerResources::OpenSetupFile(std::u16string_view name) {
  std::unique_ptr<uxl::TStream> stream;
  if (SetupPackage_->Extract(name, stream)) return stream;
  // Only this fallback waits for the product package.
  return OpenFile(name);
}

std::unique_ptr<TByteViewStream> TInstallerResources::OpenSetupFileView(std::u16string_view name) {
  std::unique_ptr<uxl::TStream> stream;
  if (SetupPackage_->ExtractView(name, stream))
    return std::unique_ptr<TByteViewStream>(static_cast<TByteViewStream*>(stream.release()));
  return OpenFileView(name);
}

std::unique_ptr<uxl::TUXLStringList> TInstallerResources::LoadStrings(std::u16string_view name) {
  auto list = std::make_unique<uxl::TUXLStringList>();
  list->LoadFromStream(*OpenFile(name), nullptr);
  return list;
}

std::u16string TInstallerResources::GetLanguageFamily() {
  return Language_->ReadString(u"File", u"Family", u"EN");
}

std::unique_ptr<uxl::TStream> TInstallerResources::GetLicenseStream() {
  TInstallerScriptFile* entry = nullptr;
  // The language family's licence first, then the "EN" one; null when neither is listed.
  if (!Script_->License.Find(GetLanguageFamily(), entry) && !Script_->License.Find(u"EN", entry))
    return nullptr;
  return OpenSetupFile(entry->Name);
}

std::u16string TInstallerResources::GetText(std::u16string_view section, std::u16string_view key) {
  // Reads from the merged texts, so a key the chosen language lacks gives the English text.
  return ExpandVariables(Language_->ReadString(section, key));
}

std::u16string TInstallerResources::ExpandVariables(std::u16string_view text) {
  return Expand(text, true);
}

std::u16string TInstallerResources::Expand(std::u16string_view text, bool lineBreaks) {
  TInstallerProductInfo& product = Installer->ProductInfo();
  // Line-break marks are turned into line breaks only when asked; ExpandPath passes false.
  std::u16string s = lineBreaks ? uxl::ReplaceLineBreakMarks(text) : std::u16string(text);
  // Each step works on the result of the one before; names are matched with case.
  auto replace = [&s](std::u16string_view name, auto&& value) {
    // A value is computed only when its name occurs. Because each step sees earlier results, a
    // product name "X $VERSION" with version "2.0" ends up as "X 2.0".
    if (s.find(name) != std::u16string::npos) s = uxl::ReplaceText(s, name, value(), false);
  };
  replace(u"$DEST", [] { return Installer->DestPath(); });
  replace(u"$TEMP", [] { return uxl::GetTempFolder(); });
  replace(u"$LINK", [&] { return product.GetHomePage(); });
  replace(u"$NAME", [&] { return product.GetName(); });
  replace(u"$VERSION", [&] { return product.GetFullVersion(); });
  replace(u"$DESKTOP", [this] { return DesktopDir_; });
  replace(u"$STARTMENU", [this] { return StartMenuDir_; });
  replace(u"$PROGRAMS", [this] { return ProgramFilesDir_; });
  return s;
}

std::u16string TInstallerResources::ExpandPath(std::u16string_view path) {
  // In a path a backslash before "n" starts a name ("$DEST\notes.txt"), not a line break.
  std::u16string result = uxl::MakeValidPath(Expand(path, false));
  // A path without a drive would mean the folder the setup happened to be
  // started from; the uninstall record reads it as relative to the destination.
  if (uxl::ExtractFileDrive(result).empty()) result = Installer->DestPath() + result;
  return result;
}

void TInstallerResources::LoadLanguage(const TLanguageDialog& dialog) {
  LoadLanguage(ChooseLanguageFile(*this, dialog));
}

void TInstallerResources::LoadLanguage(std::u16string_view languageFile) {
  // English is loaded first, so any key the chosen file lacks keeps its English text after the
  // merge.
  Language_->LoadFromStream(*OpenSetupFile(u"English.lng"));
  uxl::TUXLIniFile chosen;
  chosen.LoadFromStream(*OpenSetupFile(languageFile));
  // The file name without its extension: "German.lng" gives "German".
  LanguageName_ = uxl::ExtractFileNameWithoutExt(languageFile);
  Language_->Merge(chosen, true);
}

}  // namespace installer
