#pragma once
// What a screen reader learns about a window, read through MSAA from any
// process: the accessible object of the window's client area, its name, role,
// state and default action, and its direct children.
//
//   const auto label = vesk_test::ui::ReadAccessible(hwnd);
//   EXPECT_EQ(label->Role, ROLE_SYSTEM_STATICTEXT);
//
// Under Wine 8 the system's objects for standard controls give the right
// names but the client role and no default action: only a control's own
// accessible object (WM_GETOBJECT) reports a specific role.

#include "uxl/sys/win32/win.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk_test::ui {

struct TAccessibleInfo {
  long ChildId = 0;  // 0 (CHILDID_SELF) for the object itself
  std::u16string Name;
  std::u16string Value;
  std::u16string DefaultAction;
  long Role = 0;
  std::u16string RoleText;                // as the system names the role ("push button")
  long State = 0;                         // STATE_SYSTEM_* bits
  std::vector<TAccessibleInfo> Children;  // one level: simple elements and child objects
};

// The accessible object of the window's client area (OBJID_CLIENT) with its
// direct children; nothing when the window offers none. The calling thread
// must have COM initialised.
std::optional<TAccessibleInfo> ReadAccessible(HWND window);

// Runs the default action of the object (childId 0) or of one of its simple
// children, as a screen reader's "activate" does; false when it refused.
bool DoDefaultAction(HWND window, long childId);

// The object as lines, children indented by two spaces:
//   accessible <child id> <role text> state=0x<bits> <name>
//   (then " action=<default action>" and " value=<value>" when present)
std::string FormatAccessible(const TAccessibleInfo& info, int depth = 0);

}  // namespace vesk_test::ui
