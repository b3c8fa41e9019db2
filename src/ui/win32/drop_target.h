// Files dragged over a window through OLE: the window shows the accept
// cursor only for a drag that carries a name it takes, and gets the names
// when they are dropped.
#pragma once

#include <windows.h>

#include <ole2.h>
#include <shellapi.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace itemview::win32 {

// The names of a dropped file list, in their order (shell32 is loaded at the
// first call); none when shell32 is missing.
std::vector<std::filesystem::path> DroppedNames(HDROP drop);

// The names a data object carries as a file list (CF_HDROP); none when it
// carries no file list.
std::vector<std::filesystem::path> DroppedNames(IDataObject* data);

// A window's drop target. A drag answers DROPEFFECT_COPY while `takes` holds
// for one of its names and the source allows a copy, DROPEFFECT_NONE
// otherwise; a drop hands all the names to `drop`. A COM object ends in its
// own Release, never through a pointer to its interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DropTarget final : public IDropTarget {
 public:
  using Names = std::vector<std::filesystem::path>;
  DropTarget(std::function<bool(const std::filesystem::path&)> takes,
             std::function<void(const Names&)> drop)
      : takes_(std::move(takes)), drop_(std::move(drop)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

 private:
  ~DropTarget() = default;
  // The answer to a drag of which one name is taken or none, when the source
  // allows `allowed`.
  static DWORD Effect(bool taken, DWORD allowed);
  bool Takes(const Names& names) const;

  std::function<bool(const std::filesystem::path&)> takes_;
  std::function<void(const Names&)> drop_;
  bool taken_ = false;  // the answer of the drag under way
  LONG references_ = 1;
};
#pragma GCC diagnostic pop

}  // namespace itemview::win32
