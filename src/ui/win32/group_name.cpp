/*
 * Gives a control a screen-reader name by subclassing it. NameForScreenReaders attaches a heap
 * copy of the AccessibleNames as the subclass data, and Named answers WM_GETOBJECT for the client
 * area with a NamedGroup wrapped around MSAA's standard accessible object. NamedGroup answers the
 * name and role from its own copy of those names and passes every other IAccessible and IDispatch
 * call to the standard object, which it holds until its last Release. The oleacc, oleaut32 and
 * comctl32 functions are looked up through LateFunction on first use and kept in function-local
 * statics, and the names copy is freed and the subclass removed at the control's WM_NCDESTROY.
 */
#include "ui/win32/group_name.h"

#include <commctrl.h>
#include <oleacc.h>

#include "ui/win32/window.h"

namespace itemview::win32 {

namespace {

// oleacc and oleaut32 are loaded when a screen reader first asks, not at start.
using CreateStandard = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using AllocateString = BSTR(WINAPI*)(const OLECHAR*);

// The frame's standard accessible object, with the group's name and the role
// of a group (not every system's standard object says so) for the frame
// itself; everything else is the standard object's. A COM object ends
// in its own Release, never through a pointer to its interface, which has no
// virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class NamedGroup final : public IAccessible {
 public:
  // Takes over the caller's reference to `standard`, dropped in the destructor, and copies
  // `names`, so the object can still answer after the subclass data is freed.
  NamedGroup(IAccessible* standard, const AccessibleNames& names, AllocateString allocate)
      : standard_(standard), names_(names), allocate_(allocate) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // Only IUnknown, IDispatch and IAccessible are given out, all as the same IAccessible pointer
    // and each with a reference added; any other interface gets a null pointer and E_NOINTERFACE.
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    // Interlocked, so references taken and dropped on different threads are counted exactly.
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    // The count is returned from the local, never read from the object after the last Release has
    // deleted it.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Only a plain child id (VT_I4) can be looked up here; any other VARIANT goes to the standard
    // object.
    if (child.vt != VT_I4) return standard_->get_accName(child, name);
    // CHILDID_SELF asks for the control itself and gets `name`; any other id asks `child_name`
    // when one is set. Example: with a `child_name` giving L"Row 3" for id 3, that text is the
    // answer; an empty text from either path falls back to the standard object's name.
    const std::wstring own = child.lVal == CHILDID_SELF ? names_.name
                             : names_.child_name        ? names_.child_name(child.lVal)
                                                        : std::wstring();
    if (own.empty()) return standard_->get_accName(child, name);
    // Checked after the fallback, so in that case a null out pointer is left to the standard
    // object to report.
    if (name == nullptr) return E_POINTER;
    *name = allocate_(own.c_str());
    // SysAllocString gives null when it has no memory; the caller owns the BSTR it returns.
    return *name ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // The role is replaced only for the control itself and only when one was given:
    // ROLE_SYSTEM_GROUPING from NameGroupForScreenReaders is reported for the frame, while its
    // children keep the standard roles.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF || names_.role == 0)
      return standard_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = names_.role;
    return S_OK;
  }

  // The rest as the standard object answers.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(i, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* wrong) override {
    return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, wrong);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
    return standard_->accSelect(how, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so the object ends only through Release; it drops the standard object's reference
  // taken over in the constructor.
  ~NamedGroup() { standard_->Release(); }

  IAccessible* standard_;
  AccessibleNames names_;
  AllocateString allocate_;
  // Starts at 1 for its creator, which Named drops once LresultFromObject has its own.
  LONG references_ = 1;
};
#pragma GCC diagnostic pop

// One Named subclass per control; the same id is given again to remove it.
constexpr UINT_PTR kSubclassId = 1;

// comctl32 is loaded when the first window needs it, not at the start, so its
// subclassing calls are looked up too.
using SetSubclass = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
using RemoveSubclass = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR);
using DefSubclass = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

// `data` is the AccessibleNames that NameForScreenReaders put on the heap for this control.
LRESULT CALLBACK Named(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                       DWORD_PTR data) {
  auto* names = reinterpret_cast<AccessibleNames*>(data);
  // Only the client object is replaced; other object ids and every other message go on down the
  // chain.
  if (message == WM_GETOBJECT && static_cast<LONG>(lparam) == OBJID_CLIENT) {
    // Looked up once per process; if any function is missing or the standard object cannot be
    // made, the message goes on and the control keeps its standard accessible object.
    static const auto create =
        LateFunction<CreateStandard>(L"oleacc.dll", "CreateStdAccessibleObject");
    static const auto result = LateFunction<FromObject>(L"oleacc.dll", "LresultFromObject");
    static const auto allocate = LateFunction<AllocateString>(L"oleaut32.dll", "SysAllocString");
    IAccessible* standard = nullptr;
    if (create && result && allocate &&
        SUCCEEDED(create(control, OBJID_CLIENT, __uuidof(IAccessible),
                         reinterpret_cast<void**>(&standard)))) {
      // A fresh NamedGroup is made for each request, copying the names as they are now.
      auto* named = new NamedGroup(standard, *names, allocate);
      const LRESULT answer = result(__uuidof(IAccessible), wparam, named);
      named->Release();  // the answer holds its own reference
      return answer;
    }
  }
  static const auto remove = LateFunction<RemoveSubclass>(L"comctl32.dll", "RemoveWindowSubclass");
  static const auto next = LateFunction<DefSubclass>(L"comctl32.dll", "DefSubclassProc");
  // The control's last message: the subclass is removed and the names freed here, so `names` must
  // not be used after it; objects handed out earlier keep their own copy.
  if (message == WM_NCDESTROY) {
    remove(control, Named, kSubclassId);
    delete names;
  }
  // Every message, WM_NCDESTROY included, still goes on to the next procedure.
  return next(control, message, wparam, lparam);
}

}  // namespace

// Without SetWindowSubclass the control keeps its standard names. The names are moved to the heap,
// and Named frees them at WM_NCDESTROY.
void NameForScreenReaders(HWND control, AccessibleNames names) {
  static const auto set = LateFunction<SetSubclass>(L"comctl32.dll", "SetWindowSubclass");
  if (set == nullptr) return;
  set(control, Named, kSubclassId,
      reinterpret_cast<DWORD_PTR>(new AccessibleNames(std::move(names))));
}

void NameGroupForScreenReaders(HWND frame, std::wstring name) {
  // No child names are given, so the frame's children keep the standard object's names.
  NameForScreenReaders(frame, {.name = std::move(name), .role = ROLE_SYSTEM_GROUPING});
}

}  // namespace itemview::win32
