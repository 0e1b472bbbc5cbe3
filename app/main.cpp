// Program entry of VeskSetup.exe. For now it opens and checks the two packages
// it carries and reports the first error; installing comes with the installer
// object.

#include "installer/package/reader.h"
#include "uxl/sys/win32/win.h"

#include <exception>
#include <string>

namespace {

void ShowError(const std::u16string& message) noexcept {
  ::MessageBoxW(nullptr, uxl::win::W(message), L"Setup", MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // A setup program is started from download folders full of planted DLLs:
  // load libraries from System32 only.
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  try {
    const installer::TSetupPackageReader setup(instance, u"SETUP");
    const installer::TSetupPackageReader product(instance, u"PRODUCT");
    return 0;
  } catch (const uxl::Exception& e) {
    ShowError(e.Message());
  } catch (const std::exception& e) {
    const std::string what = e.what();
    ShowError(std::u16string(what.begin(), what.end()));
  } catch (...) {
    ShowError(u"Unknown error");
  }
  return 1;
}
