/*
 * Reads the file names a drag carries and answers OLE's drag callbacks for one window. DragEnter
 * runs the caller's takes_ test once and keeps the result in taken_. DragOver answers from taken_
 * alone, so the test does not run on every mouse move. Drop reads the names again, clears taken_,
 * and passes the names to drop_ only when the answer is a copy. The object counts its own
 * references and deletes itself when the last one is released.
 */
#include "ui/win32/drop_target.h"

#include <algorithm>
#include <string>

#include "ui/win32/window.h"

namespace itemview::win32 {

std::vector<std::filesystem::path> DroppedNames(HDROP drop) {
  using Query = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
  const auto query = LateFunction<Query>(L"shell32.dll", "DragQueryFileW");
  if (query == nullptr) return {};
  // Index 0xFFFFFFFF asks for the number of files rather than a name, so the vector starts with
  // one empty path per file.
  std::vector<std::filesystem::path> files(query(drop, 0xFFFFFFFF, nullptr, 0));
  for (UINT i = 0; i < files.size(); ++i) {
    // With a null buffer the call returns the name's length without its terminator; one more
    // character leaves room for it, and the resize below drops it again.
    std::wstring path(static_cast<std::size_t>(query(drop, i, nullptr, 0)) + 1, L'\0');
    path.resize(query(drop, i, path.data(), static_cast<UINT>(path.size())));
    files[i] = path;
  }
  return files;
}

std::vector<std::filesystem::path> DroppedNames(IDataObject* data) {
  using Release = void(WINAPI*)(STGMEDIUM*);
  const auto release = LateFunction<Release>(L"ole32.dll", "ReleaseStgMedium");
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data == nullptr || release == nullptr || FAILED(data->GetData(&format, &medium))) return {};
  std::vector<std::filesystem::path> names;
  if (medium.tymed == TYMED_HGLOBAL) names = DroppedNames(static_cast<HDROP>(medium.hGlobal));
  release(&medium);
  return names;
}

HRESULT DropTarget::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG DropTarget::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

DWORD DropTarget::Effect(bool taken, DWORD allowed) {
  return taken && (allowed & DROPEFFECT_COPY) ? DWORD{DROPEFFECT_COPY} : DWORD{DROPEFFECT_NONE};
}

bool DropTarget::Takes(const Names& names) const {
  return std::any_of(names.begin(), names.end(), takes_);
}

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  taken_ = Takes(DroppedNames(data));
  *effect = Effect(taken_, *effect);
  return S_OK;
}

HRESULT DropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  *effect = Effect(taken_, *effect);
  return S_OK;
}

HRESULT DropTarget::DragLeave() {
  taken_ = false;
  return S_OK;
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  const Names names = DroppedNames(data);
  taken_ = false;
  *effect = Effect(Takes(names), *effect);
  if (*effect != DROPEFFECT_NONE) drop_(names);
  return S_OK;
}

}  // namespace itemview::win32
