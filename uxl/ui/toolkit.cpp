/*
 * Loads system libraries from System32 only and sets up the toolkit: the common controls' classes,
 * task dialogs, the application's title and, on Windows 7 or later, the exception handler, which
 * the destructor removes only while it is still installed.
 */
#include "uxl/ui/toolkit.h"

#include "uxl/ui/application_exception.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/utils/win32/common.h"

#include <commctrl.h>

namespace uxl {

win::UniqueModule LoadSystemLibrary(const wchar_t* name) noexcept {
  return win::UniqueModule(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

HMODULE LoadRichEdit() noexcept {
  // A function-local static: loaded on the first call and kept until the process ends; a failed
  // load stays null and is not retried.
  static const win::UniqueModule library = LoadSystemLibrary(L"riched20.dll");
  return library.get();
}

TUXLToolkit::TUXLToolkit(std::u16string_view applicationTitle)
    : CommonControls_(LoadSystemLibrary(L"comctl32.dll")) {
  using InitCommonControlsExFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  // InitCommonControlsEx is looked up, not imported; when it is missing, class registration is
  // skipped without an error.
  if (const auto init = reinterpret_cast<InitCommonControlsExFn>(
          reinterpret_cast<void*>(::GetProcAddress(CommonControls_.get(), "InitCommonControlsEx")))) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES |
                                                                         ICC_STANDARD_CLASSES |
                                                                         ICC_USEREX_CLASSES | ICC_LINK_CLASS};
    init(&classes);
  }
  UseTaskDialogs = true;
  ApplicationTitle() = applicationTitle;
  if (WindowsVersion().IsWindows7OrLater) ApplicationExceptionHandler = &HandleApplicationException;
}

TUXLToolkit::~TUXLToolkit() {
  if (ApplicationExceptionHandler == &HandleApplicationException) ApplicationExceptionHandler = nullptr;
}

}  // namespace uxl
