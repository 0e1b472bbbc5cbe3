/*
 * Loads uxtheme once into a function-local static and resolves five visual-style calls; Get hands
 * out the table only when every lookup succeeded.
 */
#include "uxl/ui/theme_api.h"

#include "uxl/ui/toolkit.h"

namespace uxl {

const TThemeApi* TThemeApi::Get() {
  static const TThemeApi api;
  return api.Ready_ ? &api : nullptr;
}

TThemeApi::TThemeApi() : Module_(LoadSystemLibrary(L"uxtheme.dll")) {
  const HMODULE m = Module_.get();
  // The && chain stops at the first missing call, leaving the later pointers null.
  Ready_ = FindFunction(m, "OpenThemeData", Open) && FindFunction(m, "CloseThemeData", Close) &&
           FindFunction(m, "DrawThemeBackground", Draw) && FindFunction(m, "GetThemePartSize", PartSize) &&
           FindFunction(m, "SetWindowTheme", SetWindowTheme);
}

}  // namespace uxl
