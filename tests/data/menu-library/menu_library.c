/* An old shell-menu library as the setup meets it in an installation: it
   imports a library of its own folder, so it loads only where that folder is
   searched. Unregistering it leaves a mark through that library. */
#include <windows.h>

__declspec(dllimport) void VeskMenuHelperMark(void);

__declspec(dllexport) HRESULT DllUnregisterServer(void) {
  VeskMenuHelperMark();
  return S_OK;
}
