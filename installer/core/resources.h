#pragma once
// One view of everything the setup carries: the two packages, the script, the
// language files and the chosen texts with their variables, images, and the
// system's special folders.

#include "installer/core/language_choice.h"
#include "installer/package/lzma_codec.h"
#include "uxl/text/stream.h"

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace uxl {
class TUXLIniFile;
class TUXLStringList;
}  // namespace uxl

namespace installer {

class TByteViewStream;
class TInstallerScript;
class TSetupPackageReader;

class TInstallerResources {
 public:
  // Opens the product package, handing Progress to the reader; raises what
  // the reader raises. Progress raises once the resources are being freed,
  // which ends an unpacking no one will wait for.
  using TProductOpener = std::function<std::unique_ptr<TSetupPackageReader>(const TLzmaProgress& progress)>;

  // Opens the setup package and reads the script; their errors leave the
  // constructor. The product package, most of the setup's size, is unpacked
  // and checked on a worker of its own meanwhile (the uninstaller's small
  // record is read at once); OnProductDone is called on that worker when it
  // ends, well or not. OpenProduct, when given, opens it in place of the
  // program's "PRODUCT" resource or the uninstaller's record.
  explicit TInstallerResources(std::function<void()> onProductDone = {}, TProductOpener openProduct = {});
  ~TInstallerResources();
  TInstallerResources(const TInstallerResources&) = delete;
  TInstallerResources& operator=(const TInstallerResources&) = delete;

  // Whether the product package's unpacking has ended, and what stopped it (null
  // while it runs and when it went well).
  bool ProductDone() const;
  std::exception_ptr ProductError() const;
  // Waits for the product package and raises what its unpacking raised. The
  // thread that made the resources keeps serving its windows meanwhile.
  void WaitForProduct();
  // The same for at most Timeout; false when the package is still unpacking.
  bool WaitForProduct(std::chrono::milliseconds timeout);
  // Whether the product package is the uninstaller's record, which makes the run an uninstallation.
  bool IsUninstallRecord();

  // A new stream at position 0 of a packaged file: the product package first
  // (waited for).
  // Raises EInstallerInstallError "Cannot locate \"%s\" file in setup archive".
  std::unique_ptr<uxl::TStream> OpenFile(std::u16string_view name);
  // The same without a copy: a read-only view of the unpacked package that
  // must not outlive the resources. Raises as OpenFile does.
  std::unique_ptr<TByteViewStream> OpenFileView(std::u16string_view name);
  // The setup's own files (script, languages, licences, images) are read from
  // the setup package when it has them, without waiting for the product.
  std::unique_ptr<uxl::TStream> OpenSetupFile(std::u16string_view name);
  std::unique_ptr<TByteViewStream> OpenSetupFileView(std::u16string_view name);
  std::unique_ptr<uxl::TUXLStringList> LoadStrings(std::u16string_view name);
  // "File"/"Family" of the texts, default "EN".
  std::u16string GetLanguageFamily();
  // The licence of the language family (or of "EN"); null when there is none.
  std::unique_ptr<uxl::TStream> GetLicenseStream();
  std::u16string GetText(std::u16string_view section, std::u16string_view key);
  std::u16string ExpandVariables(std::u16string_view text);
  // Variables expanded (backslash-n stays as it is), then made a valid path;
  // one without a drive is taken as relative to the destination.
  std::u16string ExpandPath(std::u16string_view path);
  // English, then the language the dialog chooses (see ChooseLanguageFile) merged over it.
  void LoadLanguage(const TLanguageDialog& dialog);
  // The same with the language file given (for runs that choose without a window).
  void LoadLanguage(std::u16string_view languageFile);

  uxl::TUXLIniFile& Language() noexcept { return *Language_; }
  const std::u16string& LanguageName() const noexcept { return LanguageName_; }
  uxl::TUXLStringList& Languages() noexcept { return *Languages_; }
  // Waits as WaitForProduct does.
  TSetupPackageReader& ProductPackage() {
    WaitForProduct();
    return *ProductPackage_;
  }
  TSetupPackageReader& SetupPackage() noexcept { return *SetupPackage_; }
  TInstallerScript& Script() noexcept { return *Script_; }
  const std::u16string& DesktopDir() const noexcept { return DesktopDir_; }
  const std::u16string& ProgramFilesDir() const noexcept { return ProgramFilesDir_; }
  const std::u16string& ProgramFilesX86Dir() const noexcept { return ProgramFilesX86Dir_; }
  const std::u16string& StartMenuDir() const noexcept { return StartMenuDir_; }

 private:
  std::u16string Expand(std::u16string_view text, bool lineBreaks);

  std::unique_ptr<uxl::TUXLIniFile> Language_;
  std::u16string LanguageName_;
  std::unique_ptr<uxl::TUXLStringList> Languages_;
  std::unique_ptr<TSetupPackageReader> ProductPackage_;
  // Set by the worker before it ends; read once the future is ready.
  std::shared_future<void> ProductUnpacked_;
  bool ProductIsRecord_ = false;
  std::thread::id OwnerThread_;
  // Joined before the reader it fills goes.
  std::jthread ProductWorker_;
  std::unique_ptr<TSetupPackageReader> SetupPackage_;
  std::u16string DesktopDir_;
  std::u16string ProgramFilesDir_;
  std::u16string ProgramFilesX86Dir_;
  std::u16string StartMenuDir_;
  std::unique_ptr<TInstallerScript> Script_;
};

}  // namespace installer
