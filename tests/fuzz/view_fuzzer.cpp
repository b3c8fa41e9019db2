// What show and dump print of any record: every field as its box shows it,
// in UTF-8 and escaped for a terminal; and any bytes (a file name) escaped
// for a terminal. The escaped text is valid UTF-8 without a control
// character, or the terminal could be driven by a file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "item/display.h"
#include "item/field_table.h"
#include "item/item_record.h"
#include "ui/layout.h"

namespace {

// Valid UTF-8 with no C0, DEL or C1 control: decoded strictly.
bool SafeForTerminal(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4, code = lead & 0x07u;
    else if (lead >= 0x80)
      return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(k) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(k) & 0x3Fu);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  if (!SafeForTerminal(itemview::TerminalText(raw))) std::abort();

  itemview::RecordImage image{};
  std::copy_n(data, std::min(size, image.size()), image.begin());
  const itemview::ItemRecord record = itemview::FromImage(image);
  for (const itemview::FieldDesc& field : itemview::kFields) {
    const std::string shown = itemview::DisplayText(record, field);
    if (!field.shown() && !shown.empty()) std::abort();  // a hidden field has no box
    if (!SafeForTerminal(itemview::TerminalText(itemview::Windows1252ToUtf8(shown)))) std::abort();
  }
  const std::string title =
      itemview::ui::TitleFor(itemview::DisplayText(record, *itemview::FieldByBox("tbIname")));
  if (!SafeForTerminal(itemview::TerminalText(itemview::Windows1252ToUtf8(title)))) std::abort();
  return 0;
}
