/*
 * Gives a system-drawn control an accessible name, and optionally a value, by wrapping the
 * system's standard accessible object. AnswerWithAccessibleName gets oleacc once through TOleAcc
 * and asks it for the control's standard client object. It wraps that object in a TNamedAccessible
 * holding the name and the value callback, then hands the wrapper to LresultFromObject. The
 * wrapper answers get_accName for CHILDID_SELF with its own name, and get_accValue for
 * CHILDID_SELF from the callback when one is set. Other calls, and those two for child elements,
 * go to the inner object.
 */
#include "uxl/ui/accessible_name.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/ui/toolkit.h"

#include <oleacc.h>

#include <atomic>
#include <string>
#include <utility>

namespace uxl {

namespace {

using win::W;

// oleacc, loaded from System32 once and kept (never imported: a planted copy
// beside the setup must not be loaded).
struct TOleAcc {
  using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using ResultFrom = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  // Module is initialized before the constructor body runs, so the lookups below see its handle.
  win::UniqueModule Module = LoadSystemLibrary(L"oleacc.dll");
  // These stay null when the export is not found, and AnswerWithAccessibleName checks both before
  // use.
  CreateStd CreateStdAccessibleObject = nullptr;
  ResultFrom LresultFromObject = nullptr;

  TOleAcc() noexcept {
    FindFunction(Module.get(), "CreateStdAccessibleObject", CreateStdAccessibleObject);
    FindFunction(Module.get(), "LresultFromObject", LresultFromObject);
  }
  static const TOleAcc& Get() {
    // It is built once, on first use, with the thread-safe initialization of a function-local
    // static, and it lives until the program exits.
    static const TOleAcc oleacc;
    return oleacc;
  }
};

// The system's object with another name for the control itself; everything
// else, its children and interfaces included, is the system's.
class TNamedAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to the inner object. The name is copied into a string
  // because the view need not outlive the call.
  TNamedAccessible(win::ComPtr<IAccessible> inner, std::u16string_view name, TAccessibleValue value)
      : Inner_(std::move(inner)), Name_(name), Value_(std::move(value)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // One pointer serves all three interfaces, because IAccessible derives from IDispatch and
    // IUnknown.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // Child enumeration, the window behind the object: the system's.
    return Inner_->QueryInterface(iid, object);
  }
  // The count is atomic, so AddRef and Release on different threads do not lose updates.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --References_;
    // This is the only place the object is deleted. The destructor is private, so nothing else can
    // delete it while references remain.
    if (left == 0) delete this;
    return left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return Inner_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return Inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return Inner_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
    return Inner_->Invoke(id, iid, locale, flags, params, result, exception, argument);
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    // Only the control itself gets the new name, and child elements keep the system's names. Each
    // call allocates a new BSTR for the client to free.
    if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
      *name = ::SysAllocStringLen(W(Name_), static_cast<UINT>(Name_.size()));
      return *name ? S_OK : E_OUTOFMEMORY;
    }
    return Inner_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return Inner_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return Inner_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return Inner_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    // With no callback, or for a child, the system's value stands. The callback runs on every
    // read, and a throw becomes E_FAIL with a null BSTR, so no exception crosses the COM call.
    if (Value_ && child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
      try {
        const std::u16string text = Value_();
        *value = ::SysAllocStringLen(W(text), static_cast<UINT>(text.size()));
        return *value ? S_OK : E_OUTOFMEMORY;
      } catch (...) {
        *value = nullptr;
        return E_FAIL;
      }
    }
    return Inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return Inner_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return Inner_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Inner_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Inner_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return Inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Inner_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return Inner_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return Inner_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return Inner_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return Inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return Inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
    return Inner_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return Inner_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return Inner_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return Inner_->put_accValue(child, value);
  }

 private:
  // The destructor is private, so instances can only be made with new and ended by Release.
  ~TNamedAccessible() = default;

  // Holds the system's object for the wrapper's whole life; the forwarding methods rely on it
  // never being null.
  win::ComPtr<IAccessible> Inner_;
  std::u16string Name_;
  TAccessibleValue Value_;
  // Starts at 1 for the creator's reference, which AnswerWithAccessibleName drops after
  // LresultFromObject.
  std::atomic<ULONG> References_{1};
};

}  // namespace

bool AnswerWithAccessibleName(HWND window, WPARAM wParam, LPARAM lParam, std::u16string_view name,
                              LRESULT& result, TAccessibleValue value) noexcept {
  // Only the client object is wrapped. False lets the caller pass other requests on, for example
  // OBJID_WINDOW.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return false;
  try {
    const TOleAcc& oleacc = TOleAcc::Get();
    // Without either export there is nothing to build or return the object with.
    if (!oleacc.CreateStdAccessibleObject || !oleacc.LresultFromObject) return false;
    win::ComPtr<IAccessible> standard;
    // The standard object arrives with one reference, owned by standard and then moved into the
    // wrapper.
    if (FAILED(oleacc.CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, standard.put_void())))
      return false;
    // If new throws bad_alloc, the catch below answers false.
    auto* named = new TNamedAccessible(std::move(standard), name, std::move(value));
    // LresultFromObject holds its own reference for the client.
    result = oleacc.LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(named));
    // Drops the creator's reference. From here the wrapper's lifetime rests on the references
    // clients hold.
    named->Release();
    return true;
  } catch (...) {
    // The function is noexcept, so any exception, including one from building TOleAcc the first
    // time, becomes false.
    return false;
  }
}

}  // namespace uxl
