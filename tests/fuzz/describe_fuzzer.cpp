// Any record, described as the game shows it and laid out member by member
// as the Details window lists it, then copied as rows: no fault, one row one
// line, and every member of the layout in the table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "item/describe.h"
#include "item/display.h"
#include "item/game_layout.h"
#include "item/item_record.h"
#include "ui/details.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  itemview::RecordImage image{};
  std::copy_n(data, std::min(size, image.size()), image.begin());
  const itemview::ItemRecord record = itemview::FromImage(image);

  const itemview::Description description = itemview::Describe(record);
  std::string all = description.title;
  for (const std::string& line : description.lines) all += line;
  if (description.unique) all += description.unique->name;
  (void)itemview::TerminalText(itemview::Windows1252ToUtf8(all));

  const itemview::ui::Details details = itemview::ui::MakeDetails(record);
  if (details.rows.size() != itemview::LayoutRows(record).size()) std::abort();
  std::vector<std::size_t> every(details.rows.size());
  std::iota(every.begin(), every.end(), std::size_t{0});
  const std::string copied = itemview::ui::RowsAsText(details, every, "\n");
  if (static_cast<std::size_t>(std::count(copied.begin(), copied.end(), '\n')) !=
      details.rows.size())
    std::abort();  // a value broke its row into two lines
  return 0;
}
