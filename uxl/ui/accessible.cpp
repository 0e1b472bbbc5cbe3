/*
 * Implements the MSAA object that a self-painted control hands to screen readers. AnswerAccessible
 * makes the object through the control's factory on the first client-area WM_GETOBJECT and keeps
 * it in the control's ComPtr. It hands the object to the client through LresultFromObject, which
 * is loaded at run time. ReleaseAccessible disconnects the object once the control is gone, and
 * from then on Window_ is null. The entry points that read or act on an element check the child id
 * through Check or Text, then ask the protected virtuals a derived control overrides.
 */
#include "uxl/ui/accessible.h"

#include "uxl/ui/toolkit.h"

namespace uxl {

namespace {

BSTR MakeBstr(const std::u16string& text) {
  // Copies exactly text.size() UTF-16 units into a new BSTR. The result is null when allocation
  // fails, which Text turns into E_OUTOFMEMORY.
  return ::SysAllocStringLen(win::W(text), static_cast<UINT>(text.size()));
}

// LresultFromObject of oleacc, loaded from System32 once and kept.
LRESULT ResultFromObject(WPARAM wParam, IUnknown* object) {
  using Function = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  // These are function-local statics, so the library is loaded and the export looked up once, on
  // the first call. When either is missing, the answer is 0.
  static const win::UniqueModule oleacc = LoadSystemLibrary(L"oleacc.dll");
  static const auto function = oleacc ? reinterpret_cast<Function>(reinterpret_cast<void*>(
                                            ::GetProcAddress(oleacc.get(), "LresultFromObject")))
                                      : nullptr;
  return function ? function(IID_IAccessible, wParam, object) : 0;
}

}  // namespace

void ReleaseAccessible(win::ComPtr<TUXLAccessible>& object) noexcept {
  // Disconnects before dropping the reference, since a client may keep the object alive. Its later
  // calls then find Window_ null instead of a destroyed control.
  if (object) object->Disconnect();
  object.reset();
}

LRESULT AnswerAccessible(win::ComPtr<TUXLAccessible>& object, const std::function<TUXLAccessible*()>& make,
                         HWND window, WPARAM wParam, LPARAM lParam) {
  // Only the client-area object is answered here. The low 32 bits of lParam are read as a signed
  // object id, so the negative OBJID_CLIENT compares correctly.
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT)
    return ::DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
  // The new object starts with References_ at 1, and that reference becomes the ComPtr's. Later
  // messages reuse the same object.
  if (!object) *object.put() = make();
  return ResultFromObject(wParam, object.get());
}

HRESULT TUXLAccessible::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // One pointer serves all three interfaces, because IAccessible derives from IDispatch, which
  // derives from IUnknown.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TUXLAccessible::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&References_));
}

ULONG TUXLAccessible::Release() {
  const LONG left = ::InterlockedDecrement(&References_);
  // Deletes through the virtual destructor, so a derived control's object is destroyed whole.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT TUXLAccessible::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT TUXLAccessible::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  // While connected, it answers S_FALSE with no parent.
  return Window_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TUXLAccessible::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  if (!Window_) return RPC_E_DISCONNECTED;
  *count = ChildCount();
  return S_OK;
}

HRESULT TUXLAccessible::get_accChild(VARIANT, IDispatch** child) {
  if (!child) return E_POINTER;
  *child = nullptr;
  return S_FALSE;  // the elements are simple ones
}

HRESULT TUXLAccessible::get_accName(VARIANT child, BSTR* name) {
  return Text(child, name, &TUXLAccessible::Name);
}

HRESULT TUXLAccessible::get_accValue(VARIANT child, BSTR* value) {
  return Text(child, value, &TUXLAccessible::Value);
}

HRESULT TUXLAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return Text(child, action, &TUXLAccessible::DefaultAction);
}

HRESULT TUXLAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (topic) *topic = 0;
  return NoText(file);
}

HRESULT TUXLAccessible::get_accRole(VARIANT child, VARIANT* role) {
  long id = 0;
  if (const HRESULT hr = Check(child, role, id); hr != S_OK) return hr;
  role->vt = VT_I4;
  role->lVal = Role(id);
  return S_OK;
}

HRESULT TUXLAccessible::get_accState(VARIANT child, VARIANT* state) {
  long id = 0;
  if (const HRESULT hr = Check(child, state, id); hr != S_OK) return hr;
  // State supplies the control's own bits, and the window's enabled and visible state is ORed on
  // top. FOCUSED goes only to the element FocusedChild names: for example, child 2 when the window
  // has the focus and FocusedChild() returns 2.
  long bits = State(id);
  if (!::IsWindowEnabled(Window_)) bits |= STATE_SYSTEM_UNAVAILABLE;
  if (!::IsWindowVisible(Window_)) bits |= STATE_SYSTEM_INVISIBLE;
  if (::GetFocus() == Window_ && FocusedChild() == id) bits |= STATE_SYSTEM_FOCUSED;
  state->vt = VT_I4;
  state->lVal = bits;
  return S_OK;
}

HRESULT TUXLAccessible::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  ::VariantInit(focus);
  if (!Window_) return RPC_E_DISCONNECTED;
  // S_FALSE, with the variant left VT_EMPTY by VariantInit, tells the client that nothing here has
  // the focus.
  if (::GetFocus() != Window_) return S_FALSE;
  focus->vt = VT_I4;
  focus->lVal = FocusedChild();
  return S_OK;
}

HRESULT TUXLAccessible::get_accSelection(VARIANT* selection) {
  if (!selection) return E_POINTER;
  ::VariantInit(selection);
  return S_FALSE;
}

HRESULT TUXLAccessible::accSelect(long flags, VARIANT child) {
  long id = 0;
  if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
  // Only taking the focus is supported, and flags without SELFLAG_TAKEFOCUS are rejected. The
  // window gets the focus first, then the element through Focus.
  if (!(flags & SELFLAG_TAKEFOCUS)) return E_INVALIDARG;
  ::SetFocus(Window_);
  if (id != CHILDID_SELF) Focus(id);
  return S_OK;
}

HRESULT TUXLAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  long id = 0;
  if (!left || !top || !width || !height) return E_POINTER;
  if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
  // Location gives client coordinates. MapWindowPoints with a null target converts both corners of
  // the RECT, read as two POINTs, to screen coordinates, and width and height are the differences.
  RECT r = Location(id);
  ::MapWindowPoints(Window_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

// By default, every element covers the whole client area.
RECT TUXLAccessible::Location(long) {
  RECT client{};
  ::GetClientRect(Window_, &client);
  return client;
}

HRESULT TUXLAccessible::accNavigate(long, VARIANT, VARIANT* end) {
  if (end) ::VariantInit(end);
  return E_NOTIMPL;
}

HRESULT TUXLAccessible::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  ::VariantInit(child);
  if (!Window_) return RPC_E_DISCONNECTED;
  // The client passes screen coordinates, which are turned into client ones and tested against the
  // client rectangle. HitTest therefore only sees points inside it.
  POINT p{x, y};
  ::ScreenToClient(Window_, &p);
  RECT client{};
  ::GetClientRect(Window_, &client);
  if (!::PtInRect(&client, p)) return S_FALSE;
  child->vt = VT_I4;
  child->lVal = HitTest(p);
  return S_OK;
}

HRESULT TUXLAccessible::accDoDefaultAction(VARIANT child) {
  long id = 0;
  if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
  // Returns DISP_E_MEMBERNOTFOUND when the element has no default action.
  return DoDefaultAction(id) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

HRESULT TUXLAccessible::Check(const VARIANT& child, VARIANT* out, long& id) {
  if (out) ::VariantInit(out);
  if (!Window_) return RPC_E_DISCONNECTED;
  // Accepts CHILDID_SELF (0) and 1..ChildCount(). With ChildCount 3, an lVal of 4 or -1 gives
  // E_INVALIDARG.
  if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > ChildCount()) return E_INVALIDARG;
  id = child.lVal;
  return S_OK;
}

HRESULT TUXLAccessible::Text(const VARIANT& child, BSTR* out, std::u16string (TUXLAccessible::*text)(long)) {
  if (!out) return E_POINTER;
  *out = nullptr;
  long id = 0;
  if (const HRESULT hr = Check(child, nullptr, id); hr != S_OK) return hr;
  // Calls Name, Value or DefaultAction virtually through the member pointer. An empty string
  // answers S_FALSE and leaves the BSTR null.
  const std::u16string value = (this->*text)(id);
  if (value.empty()) return S_FALSE;
  *out = MakeBstr(value);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT TUXLAccessible::NoText(BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return S_FALSE;
}

}  // namespace uxl
