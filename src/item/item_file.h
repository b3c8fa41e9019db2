// The three item-file formats and their readers and writers. Every format
// carries the same 368-byte record; ITM and MIF put a fixed header before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/result.h"
#include "item/item_record.h"

namespace itemview {

// The formats are numbered in the order in which the file dialogs list
// their filters.
enum class ItemFormat { ITM = 1, DIE = 2, MIF = 3 };

// Every format, in the order of their numbers.
inline constexpr std::array kFormats = {ItemFormat::ITM, ItemFormat::DIE, ItemFormat::MIF};
inline constexpr std::size_t kFormatCount = kFormats.size();

struct FormatInfo {
  ItemFormat format;
  std::string_view extension;            // "ITM", without the dot
  std::string_view description;          // "Trader Item Format"
  std::span<const std::uint8_t> header;  // compared and written as one unit
};

const FormatInfo& Info(ItemFormat format);
// The length of a file of this format as written: header plus record.
std::size_t FileLength(ItemFormat format);
// The formats' extensions in the formats' order for messages and help, each
// after `prefix`, joined by `separator` and the last one by `last`:
// ".ITM, .DIE or .MIF" from ".", ", " and " or ".
std::string ExtensionList(std::string_view prefix, std::string_view separator,
                          std::string_view last);
// The format as a sentence names a file of it: "a Trader Item Format file",
// "a Mandrak's Item File".
std::string AFileOf(ItemFormat format);
// The format with this extension, case-insensitive, with or without the dot.
std::optional<ItemFormat> FormatFromExtension(std::string_view extension);
// The format a file name's extension names ("Sword.die" -> DIE).
std::optional<ItemFormat> FormatFromPath(const std::filesystem::path& path);
// Bytes asked for in one format that carry another format's header: the
// format whose header they begin with, byte for byte (ITM or MIF), when it
// is not `asked`; none for the asked format's own header or no header. A DIE
// file has no header, so DIE is never the answer. The front-ends word the
// question whether to open the bytes in that format.
std::optional<ItemFormat> OtherFormatsHeader(ItemFormat asked, std::span<const std::uint8_t> bytes);

// The item that `bytes` hold in `format`: the header is compared (ITM, MIF),
// then the record that follows it is read; bytes after it are never looked
// at. A wrong header fails with "Invalid File Format!", too few bytes with
// their count. The error names no path: the caller knows where the bytes
// came from.
Result<ItemRecord> Parse(ItemFormat format, std::span<const std::uint8_t> bytes);

// Parse of the bytes read from the file at `path`: errors name the path.
Result<ItemRecord> ParseFile(ItemFormat format, const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes);

// The reader: reads exactly header plus 368 bytes of the file, or fewer when
// it is shorter, and Parses them. Errors name the path.
Result<ItemRecord> Load(ItemFormat format, const std::filesystem::path& path);

// The bytes a writer puts in the file: the header, then the record image.
std::vector<std::uint8_t> FileImage(ItemFormat format, const ItemRecord& record);

// The writer. A save never destroys what was there: see WriteFileSafely.
Status Save(ItemFormat format, const std::filesystem::path& path, const ItemRecord& record);

// Whether an output named on a command line means standard output: "-",
// and on Linux /dev/stdout as well (which may be a pipe).
bool IsStandardOutput(const std::filesystem::path& output);
// Writes the item to an output named on a command line: standard output
// (above) directly, any other path as Save does, within `batch` when given.
class SaveBatch;
Status SaveOutput(ItemFormat format, const std::filesystem::path& output, const ItemRecord& record,
                  SaveBatch* batch = nullptr);

}  // namespace itemview
