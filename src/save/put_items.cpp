#include "save/put_items.h"

#include "io/path_text.h"

namespace itemview::save {

Result<SaveChanged> PutItems(const std::filesystem::path& path, std::span<const ItemRecord>,
                             const PutOptions&) {
  return Error{ErrorCode::InvalidValue, PathText(path), "putting items into saves is not yet done"};
}

Result<SaveChanged> RemoveItems(const std::filesystem::path& path, std::span<const std::string>) {
  return Error{ErrorCode::InvalidValue, PathText(path),
               "removing items from saves is not yet done"};
}

}  // namespace itemview::save
