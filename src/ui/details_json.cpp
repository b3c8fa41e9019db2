/*
 * Turns a Details value into the ordered JSON the header lays out, with keys kept in insertion
 * order. The description's title, colour name and detail lines come from the description itself.
 * Each game box becomes its frame, its divider or null, and its lines with hex colours. Each
 * layout member pairs with its table row.
 */
#include "ui/details_json.h"

#include <cstddef>
#include <utility>

#include "item/display.h"

namespace itemview::ui {

namespace {

using Json = nlohmann::ordered_json;

// Description texts are Windows-1252, so each one is converted here. Box lines, dropped lines and
// the verdict are already UTF-8 and go in as they are.
Json TextsJson(const std::vector<std::string>& texts) {
  Json json = Json::array();
  for (const std::string& text : texts) json.push_back(Windows1252ToUtf8(text));
  return json;
}

Json RectJson(const GameRect& rect) {
  return Json{
      {"left", rect.left}, {"top", rect.top}, {"width", rect.width}, {"height", rect.height}};
}

Json BoxJson(const GameBox& box) {
  Json lines = Json::array();
  for (const GameLine& line : box.lines)
    lines.push_back(Json{{"text", line.text},
                         {"color", ColorHex(line.color)},
                         {"left", line.left},
                         {"width", line.width},
                         {"top", line.top}});
  // Only the unique box has a divider; the info box writes null.
  return Json{{"frame", RectJson(box.frame)},
              {"divider", box.divider ? RectJson(*box.divider) : Json(nullptr)},
              {"lines", std::move(lines)}};
}

}  // namespace

std::string ColorHex(Rgb color) {
  // Each byte gives two digits, its high nibble and then its low one, so {216, 184, 112} becomes
  // "#d8b870".
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t part : {color.red, color.green, color.blue}) {
    text += kDigits[part >> 4];
    text += kDigits[part & 15];
  }
  return text;
}

Json DetailsJson(const Details& details) {
  const Description& description = details.description;
  Json unique = nullptr;
  if (description.unique) {
    unique = Json{{"name", Windows1252ToUtf8(description.unique->name)},
                  {"lines", TextsJson(description.unique->lines)}};
  }
  Json boxes = Json::array();
  for (const GameBox& box : details.boxes) boxes.push_back(BoxJson(box));
  Json fields = Json::array();
  // Stops at the shorter list; MakeDetails fills members and rows one for one, so both are
  // normally the same length.
  for (std::size_t i = 0; i < details.members.size() && i < details.rows.size(); ++i) {
    const LayoutRow& member = details.members[i];
    const DetailsRow& row = details.rows[i];  // the meaning and the box as the table shows them
    // The value is the member's number where it has one, else its text converted to UTF-8.
    fields.push_back(Json{
        {"offset", member.field->offset},
        {"size", member.field->size},
        {"name", member.field->name},
        {"value", member.number ? Json(*member.number) : Json(Windows1252ToUtf8(member.value))},
        {"meaning", row[4]},
        {"box", row[5]}});
  }
  return Json{{"title", Windows1252ToUtf8(description.title)},
              {"color", ColorName(description.color)},
              {"lines", TextsJson(description.lines)},
              {"unique", std::move(unique)},
              {"boxes", std::move(boxes)},
              {"dropped", details.dropped},
              {"verdict", details.verdict},
              {"fields", std::move(fields)}};
}

}  // namespace itemview::ui
