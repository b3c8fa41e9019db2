// Parse on any bytes, in the format the first byte picks: it accepts or
// rejects without a fault, and what it accepts is written back byte for
// byte (header and record; the bytes after them are never part of an item).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "item/item_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using itemview::ItemFormat;
  const ItemFormat format = itemview::kFormats[data[0] % itemview::kFormatCount];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const auto parsed = itemview::Parse(format, bytes);
  if (!parsed) return 0;
  const auto image = itemview::FileImage(format, parsed.value());
  if (image.size() != itemview::FileLength(format) || image.size() > bytes.size() ||
      !std::equal(image.begin(), image.end(), bytes.begin()))
    std::abort();  // a record that does not write back as it was read
  return 0;
}
