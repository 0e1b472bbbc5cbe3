/*
 * Reads a window's MSAA client object and its direct children into a TAccessibleInfo tree and
 * prints it as text. ClientObject gets the IAccessible, ReadOne asks it for the name, value,
 * default action, role and state of one child id, and ReadAccessible applies ReadOne to the object
 * and to each child. FormatAccessible turns the result into indented lines, escaping text with
 * EscapeValue from the UI automation helpers.
 */
#include "tests/support/win32/ui_accessible.h"

#include "tests/support/win32/ui_automation.h"
#include "uxl/sys/win32/handles.h"

#include <oleacc.h>

#include <cstdio>

namespace vesk_test::ui {

namespace {

using uxl::win::ComPtr;
using uxl::win::U;

// A BSTR owned for the scope of one call.
class Bstr {
 public:
  // put() hands the slot to a getter that allocates the string, the destructor frees it, and str()
  // gives an empty string while nothing was returned.
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(Value_); }
  BSTR* put() noexcept { return &Value_; }
  std::u16string str() const { return Value_ ? std::u16string(U(Value_, ::SysStringLen(Value_))) : u""; }

 private:
  BSTR Value_ = nullptr;
};

// A VT_I4 variant holds no resource, so callers never clear it.
VARIANT Child(long id) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

TAccessibleInfo ReadOne(IAccessible* object, long childId) {
  TAccessibleInfo info;
  info.ChildId = childId;
  const VARIANT self = Child(childId);
  Bstr name, value, action;
  // Only S_OK fills a field; S_FALSE or an error leaves it empty.
  if (object->get_accName(self, name.put()) == S_OK) info.Name = name.str();
  if (object->get_accValue(self, value.put()) == S_OK) info.Value = value.str();
  if (object->get_accDefaultAction(self, action.put()) == S_OK) info.DefaultAction = action.str();
  VARIANT role;
  ::VariantInit(&role);
  if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) {
    info.Role = role.lVal;
    wchar_t text[128] = {};
    // The returned count excludes the terminator, and role text longer than 127 characters is cut
    // there.
    const UINT n = ::GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
    info.RoleText = std::u16string(U(text, n));
  }
  ::VariantClear(&role);
  VARIANT state;
  ::VariantInit(&state);
  if (object->get_accState(self, &state) == S_OK && state.vt == VT_I4) info.State = state.lVal;
  ::VariantClear(&state);
  return info;
}

ComPtr<IAccessible> ClientObject(HWND window) {
  ComPtr<IAccessible> object;
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          object.put_void())))
    object.reset();
  return object;
}

}  // namespace

std::optional<TAccessibleInfo> ReadAccessible(HWND window) {
  const ComPtr<IAccessible> object = ClientObject(window);
  if (!object) return std::nullopt;
  TAccessibleInfo info = ReadOne(object.get(), CHILDID_SELF);
  long count = 0;
  // A failing count or one below 1 gives the object with no children.
  if (object->get_accChildCount(&count) != S_OK || count <= 0) return info;
  std::vector<VARIANT> children(static_cast<size_t>(count));
  long obtained = 0;
  // AccessibleChildren can return fewer entries than asked for; only the obtained ones are read
  // and cleared.
  if (FAILED(::AccessibleChildren(object.get(), 0, count, children.data(), &obtained))) return info;
  for (long i = 0; i < obtained; ++i) {
    VARIANT& c = children[static_cast<size_t>(i)];
    // A VT_I4 entry is a simple element addressed by its id on the parent; a VT_DISPATCH entry is
    // an object of its own, read as CHILDID_SELF, so its ChildId is 0.
    if (c.vt == VT_I4) {
      info.Children.push_back(ReadOne(object.get(), c.lVal));
    } else if (c.vt == VT_DISPATCH && c.pdispVal) {
      ComPtr<IAccessible> child;
      if (SUCCEEDED(c.pdispVal->QueryInterface(IID_IAccessible, child.put_void())))
        info.Children.push_back(ReadOne(child.get(), CHILDID_SELF));
    }
    ::VariantClear(&c);
  }
  return info;
}

bool DoDefaultAction(HWND window, long childId) {
  const ComPtr<IAccessible> object = ClientObject(window);
  return object && object->accDoDefaultAction(Child(childId)) == S_OK;
}

std::string FormatAccessible(const TAccessibleInfo& info, int depth) {
  char state[32];
  std::snprintf(state, sizeof state, "0x%lx", static_cast<unsigned long>(info.State));
  std::string out = std::string(static_cast<size_t>(depth) * 2, ' ') + "accessible " +
                    std::to_string(info.ChildId) + " " + EscapeValue(info.RoleText) + " state=" + state +
                    " " + EscapeValue(info.Name);
  if (!info.DefaultAction.empty()) out += " action=" + EscapeValue(info.DefaultAction);
  if (!info.Value.empty()) out += " value=" + EscapeValue(info.Value);
  out += "\n";
  // Depth grows by one per level, so children are indented two more spaces than their parent.
  for (const TAccessibleInfo& child : info.Children) out += FormatAccessible(child, depth + 1);
  return out;
}

}  // namespace vesk_test::ui
