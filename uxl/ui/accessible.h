#pragma once
// What a screen reader sees of a control the toolkit paints itself: an
// accessible object (MSAA) with a role, a name, a state and a default action,
// and optionally simple child elements (ids 1..ChildCount). A control makes
// one on its first WM_GETOBJECT and answers with AnswerAccessible; the object
// can outlive the control while a client holds it, and then says it is no
// longer connected.
//
//   case WM_GETOBJECT: return AnswerAccessible(Accessible_, [this] { return new TMyAccessible(this); },
//                                              Handle(), wParam, lParam);

#include "uxl/sys/win32/handles.h"

#include <oleacc.h>

#include <functional>
#include <string>

namespace uxl {

class TUXLAccessible : public IAccessible {
 public:
  explicit TUXLAccessible(HWND window) noexcept : Window_(window) {}
  virtual ~TUXLAccessible() = default;
  // The control is gone: every call answers RPC_E_DISCONNECTED from now on.
  void Disconnect() noexcept { Window_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: clients use the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 protected:
  // What the control tells; `child` is CHILDID_SELF or 1..ChildCount(). Only
  // called while connected.
  virtual long ChildCount() { return 0; }
  virtual long Role(long child) = 0;
  virtual std::u16string Name(long child) = 0;
  virtual std::u16string Value(long) { return {}; }
  // STATE_SYSTEM_* bits beyond those of the window (unavailable, invisible,
  // and focused for the object itself when it has the focus).
  virtual long State(long child) = 0;
  virtual std::u16string DefaultAction(long) { return {}; }
  // Starts the default action; false when the element has none. Runs inside
  // the client's call: post anything that may show a window.
  virtual bool DoDefaultAction(long) { return false; }
  // The element's rectangle in the window's client area.
  virtual RECT Location(long child);
  // The element under a client point of the window.
  virtual long HitTest(POINT) { return CHILDID_SELF; }
  // The element that has the focus while the window has it.
  virtual long FocusedChild() { return CHILDID_SELF; }
  // Moves the keyboard focus to the element (the window already has it).
  virtual void Focus(long) {}

  HWND Window() const noexcept { return Window_; }

 private:
  // The child id of a VT_I4 variant that names the object or one of its
  // elements; clears `out` first.
  HRESULT Check(const VARIANT& child, VARIANT* out, long& id);
  HRESULT Text(const VARIANT& child, BSTR* out, std::u16string (TUXLAccessible::*text)(long));
  static HRESULT NoText(BSTR* out);

  LONG References_ = 1;
  HWND Window_;
};

// Tells the control's object, if it made one, that the control is gone, and
// lets go of it (a client may still hold it).
void ReleaseAccessible(win::ComPtr<TUXLAccessible>& object) noexcept;

// The answer to WM_GETOBJECT for the window's client area: the control's
// object, made on first use; everything else as the system answers it.
LRESULT AnswerAccessible(win::ComPtr<TUXLAccessible>& object, const std::function<TUXLAccessible*()>& make,
                         HWND window, WPARAM wParam, LPARAM lParam);

}  // namespace uxl
