// The item as the game shows it: the box under the cursor (title in its
// colour, then the detail lines) and, for an identified unique item, the
// separate unique box; and every member of the game's layout with its value
// and meaning. Texts are 8-bit Windows-1252, as in the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "item/game_layout.h"
#include "item/item_record.h"

namespace itemview {

enum class TitleColor : std::uint8_t { White, Blue, Gold };

// "white", "blue" or "gold".
std::string_view ColorName(TitleColor color);

// The unique box: the name from the unique table, then one line per power
// that writes one.
struct UniqueBox {
  std::string name;
  std::vector<std::string> lines;
  // The table row's count of powers: the game gives each a row in the box,
  // the powers that write no line too, and places the rows by this count.
  std::size_t powers = 0;
  friend bool operator==(const UniqueBox&, const UniqueBox&) = default;
};

struct Description {
  std::string title;  // the item's name, or "N gold pieces"
  TitleColor color = TitleColor::White;
  std::vector<std::string> lines;   // in the game's order, all of them (the game draws four)
  std::optional<UniqueBox> unique;  // identified unique items of the table only
};

// The description the game builds for this record. Where the game repeats
// the line before for an effect that writes no text, nothing is added; lines
// after the fourth, which the game drops, are kept.
Description Describe(const ItemRecord& record);

// The description as lines of text, as `itemtool describe` prints it: the
// title, the detail lines, and for a unique item an empty line, the unique
// box's name and its lines.
std::vector<std::string> DescriptionLines(const Description& description);

// One member of the game's layout, read from a record.
struct LayoutRow {
  const GameField* field;
  std::optional<std::int64_t> number;  // every member but the two names
  std::string value;                   // the number in decimal, or the name
  std::string meaning;                 // the value in words; "" where the number says it all
  std::string_view box;                // the main window's box showing these bytes, or ""
};

// Every member of the game's layout, in offset order.
std::vector<LayoutRow> LayoutRows(const ItemRecord& record);

}  // namespace itemview
