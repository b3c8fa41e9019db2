/*
 * Maps each item-file format to its extension, description and fixed header, and builds the
 * readers and writers on that one table. Reading runs Load, then ReadPrefix, ParseFile, Parse and
 * FromImage: only header plus record bytes are read, the header is compared, and the 368-byte
 * record after it is decoded, with ParseFile adding the path to errors. Writing runs Save or
 * SaveOutput through FileImage and ToImage, putting the same header first. Every lookup goes
 * through Info, which indexes kInfo by format number minus one, a layout the static_assert
 * enforces.
 */
#include "item/item_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "io/file_io.h"
#include "io/path_text.h"

namespace itemview {

namespace {

// "ITM01.I'll get that al'Thor!" and four zero bytes.
constexpr std::array<std::uint8_t, 32> kItmHeader = {
    0x49, 0x54, 0x4D, 0x30, 0x31, 0x2E, 0x49, 0x27, 0x6C, 0x6C, 0x20, 0x67, 0x65, 0x74, 0x20, 0x74,
    0x68, 0x61, 0x74, 0x20, 0x61, 0x6C, 0x27, 0x54, 0x68, 0x6F, 0x72, 0x21, 0x00, 0x00, 0x00, 0x00};

// "MANDRAK ITEM DUMP FILE v1" and one zero byte.
constexpr std::array<std::uint8_t, 26> kMifHeader = {
    0x4D, 0x41, 0x4E, 0x44, 0x52, 0x41, 0x4B, 0x20, 0x49, 0x54, 0x45, 0x4D, 0x20,
    0x44, 0x55, 0x4D, 0x50, 0x20, 0x46, 0x49, 0x4C, 0x45, 0x20, 0x76, 0x31, 0x00};

// DIE's empty header makes its file exactly one record: FileLength gives 400 for ITM (32 + 368),
// 368 for DIE and 394 for MIF (26 + 368).
constexpr std::array<FormatInfo, kFormatCount> kInfo = {{
    {ItemFormat::ITM, "ITM", "Trader Item Format", kItmHeader},
    {ItemFormat::DIE, "DIE", "Diablo Item Extractor", {}},
    {ItemFormat::MIF, "MIF", "Mandrak's Item File", kMifHeader},
}};

// Checks both that row i holds format i + 1 and that kFormats runs 1, 2, 3 without gaps. Info
// relies on this to index by number minus one, and ExtensionList relies on it to find the last row
// by kFormats.back().
constexpr bool InFormatOrder() {
  for (std::size_t i = 0; i < kFormatCount; ++i)
    if (kInfo[i].format != kFormats[i] || static_cast<std::size_t>(kFormats[i]) != i + 1)
      return false;
  return true;
}
static_assert(InFormatOrder(), "one row per format, in the order of the formats' numbers");

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "an ITM", "an MIF", "a DIE": the extension spoken letter by letter (or as
// the word it spells), with the article its first sound takes.
std::string WithArticle(std::string_view extension) {
  // Letters whose spoken name begins with a vowel sound (F as "eff", M as "em", X as "ex") take
  // "an", while U and the rest take "a". Only the first character is checked and only upper case
  // matches, which fits the upper-case table extensions. The extension must not be empty.
  const bool vowel_sound =
      std::string_view("AEFHILMNORSX").find(extension.front()) != std::string_view::npos;
  return (vowel_sound ? "an " : "a ") + std::string(extension);
}

}  // namespace

// There is no range check here: format must be one of the three enumerators, because any other
// value would index outside kInfo.
const FormatInfo& Info(ItemFormat format) { return kInfo[static_cast<std::size_t>(format) - 1]; }

std::size_t FileLength(ItemFormat format) { return Info(format).header.size() + kRecordSize; }

std::string ExtensionList(std::string_view prefix, std::string_view separator,
                          std::string_view last) {
  std::string list;
  for (const FormatInfo& info : kInfo) {
    // Each separator goes before the name that follows it, so the final one is last. With ".", ",
    // " and " or ", the rows yield ".ITM", then ", .DIE", then " or .MIF".
    if (!list.empty()) list += info.format == kFormats.back() ? last : separator;
    list.append(prefix).append(info.extension);
  }
  return list;
}

std::optional<ItemFormat> FormatFromExtension(std::string_view extension) {
  // Only one leading dot is removed, so "..ITM" matches nothing; an empty extension matches
  // nothing either, since no table extension is empty.
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  for (const FormatInfo& info : kInfo) {
    // Only the input is upper-cased, on the assumption that table extensions are already upper
    // case, so "mif", "Mif" and "MIF" all give MIF.
    if (extension.size() == info.extension.size() &&
        std::equal(extension.begin(), extension.end(), info.extension.begin(),
                   [](char a, char b) { return Upper(a) == b; }))
      return info.format;
  }
  return std::nullopt;
}

std::string AFileOf(ItemFormat format) {
  const std::string_view name = Info(format).description;
  // The article is always "a", and " file" is added unless the description already ends in "File",
  // so no name reads "File file".
  return "a " + std::string(name) + (name.ends_with("File") ? "" : " file");
}

std::optional<ItemFormat> FormatFromPath(const std::filesystem::path& path) {
  const std::string extension = PathText(path.extension());
  // A path without an extension stops here; otherwise the leading dot that extension() keeps is
  // stripped by FormatFromExtension.
  if (extension.empty()) return std::nullopt;
  return FormatFromExtension(extension);
}

std::optional<ItemFormat> OtherFormatsHeader(ItemFormat asked,
                                             std::span<const std::uint8_t> bytes) {
  for (const FormatInfo& info : kInfo) {
    // DIE is skipped through its empty header, and a span shorter than a header is skipped before
    // std::equal so it is never read past its end. The first matching row in table order wins.
    if (info.format != asked && !info.header.empty() && bytes.size() >= info.header.size() &&
        std::equal(info.header.begin(), info.header.end(), bytes.begin()))
      return info.format;
  }
  return std::nullopt;
}

Result<ItemRecord> Parse(ItemFormat format, std::span<const std::uint8_t> bytes) {
  const FormatInfo& info = Info(format);
  const std::size_t length = FileLength(format);
  // A header present in full but wrong is rejected as such, even when the
  // bytes are too few for its record as well.
  const std::size_t headerSize = info.header.size();
  // The header test needs only headerSize bytes, so a truncated file with a wrong header reports
  // InvalidFormat rather than TooShort. With fewer bytes than the header, the test is skipped and
  // TooShort follows. For DIE the empty ranges always compare equal.
  if (bytes.size() >= headerSize &&
      !std::equal(info.header.begin(), info.header.end(), bytes.begin()))
    return Error{ErrorCode::InvalidFormat, {}, "Invalid File Format!"};
  if (bytes.size() < length) {
    // Example: 100 bytes asked for as ITM give "is 100 bytes; an ITM item file holds at least 400
    // bytes".
    return Error{ErrorCode::TooShort,
                 {},
                 "is " + std::to_string(bytes.size()) + " bytes; " + WithArticle(info.extension) +
                     " item file holds at least " + std::to_string(length) + " bytes"};
  }
  RecordImage image;
  // The length check above guarantees this subspan is in range; any bytes past header plus 368 are
  // ignored.
  const auto record = bytes.subspan(headerSize, kRecordSize);
  std::copy(record.begin(), record.end(), image.begin());
  return FromImage(image);
}

Result<ItemRecord> Load(ItemFormat format, const std::filesystem::path& path) {
  // Asks for at most FileLength bytes, so a larger file is not read in full; a read error is
  // returned as it comes, without going through ParseFile.
  auto read = ReadPrefix(path, FileLength(format));
  if (!read) return read.error();
  return ParseFile(format, path, read.value());
}

Result<ItemRecord> ParseFile(ItemFormat format, const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes) {
  Result<ItemRecord> parsed = Parse(format, bytes);
  if (!parsed) {
    Error error = parsed.error();
    // Parse leaves the path empty, so it is filled in here from PathText.
    error.path = PathText(path);
    return error;
  }
  return parsed;
}

std::vector<std::uint8_t> FileImage(ItemFormat format, const ItemRecord& record) {
  const FormatInfo& info = Info(format);
  // The header goes first (nothing for DIE), so the result is exactly FileLength(format) bytes
  // long.
  std::vector<std::uint8_t> bytes(info.header.begin(), info.header.end());
  const RecordImage image = ToImage(record);
  bytes.insert(bytes.end(), image.begin(), image.end());
  return bytes;
}

Status Save(ItemFormat format, const std::filesystem::path& path, const ItemRecord& record) {
  return WriteFileSafely(path, FileImage(format, record));
}

bool IsStandardOutput(const std::filesystem::path& output) {
#ifdef __linux__
  if (output == "/dev/stdout") return true;
#endif
  return output == "-";
}

Status SaveOutput(ItemFormat format, const std::filesystem::path& output, const ItemRecord& record,
                  SaveBatch* batch) {
  // Standard output is written directly and never touches batch; any other path goes through
  // WriteFileSafely with batch, which may be null.
  if (IsStandardOutput(output)) return WriteStandardOutput(FileImage(format, record));
  return WriteFileSafely(output, FileImage(format, record), batch);
}

}  // namespace itemview
