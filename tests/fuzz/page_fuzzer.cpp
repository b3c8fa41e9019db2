// The web page's entry points on any file name and bytes: the reply is
// always JSON, and the saves of a shown item are the formats' whole files.
// The input is the name, a NUL byte, then the file's bytes; the format is
// the one the name's extension names.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "item/item_file.h"

extern "C" {
const char* itemview_page();
const char* itemview_open(const char* name, std::size_t name_size, const char* extension,
                          const std::uint8_t* bytes, std::size_t size);
const std::uint8_t* itemview_save(const char* extension);
std::size_t itemview_saved_size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool page = nlohmann::json::accept(itemview_page());
  if (!page) std::abort();
  const std::uint8_t* end = data + size;
  const std::uint8_t* nul = std::find(data, end, 0);
  const std::uint8_t* bytes = nul == end ? end : nul + 1;
  const auto reply = nlohmann::json::parse(
      itemview_open(reinterpret_cast<const char*>(data), static_cast<std::size_t>(nul - data), "",
                    bytes, static_cast<std::size_t>(end - bytes)),
      nullptr, false);
  if (reply.is_discarded()) std::abort();  // not JSON
  if (reply.contains("message")) return 0;
  const auto name = reply["save_name"].get<std::string>();
  if (name.empty() || name.find_first_not_of('.') == std::string::npos) std::abort();
  for (const itemview::ItemFormat format : itemview::kFormats) {
    const std::string extension(itemview::Info(format).extension);
    if (itemview_save(extension.c_str()) == nullptr ||
        itemview_saved_size() != itemview::FileLength(format))
      std::abort();
  }
  return 0;
}
