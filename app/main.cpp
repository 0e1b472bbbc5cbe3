// Program entry of VeskSetup.exe (and, copied into the product folder, of
// Uninstall.exe).

#include "installer/core/program_entry.h"
#include "installer/product/product_module.h"
#include "uxl/sys/win32/win.h"
#include "uxl/ui/toolkit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // A setup program is started from download folders full of planted DLLs:
  // load libraries from System32 only.
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  installer::LinkProductModule();
  const uxl::TUXLToolkit toolkit(u"Setup");
  return installer::RunSetup();
}
