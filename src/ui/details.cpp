#include "ui/details.h"

#include <algorithm>
#include <array>

#include "game/check.h"
#include "item/display.h"
#include "item/field_table.h"

namespace itemview::ui {

namespace {

// A label's caption without its closing colon: "Min Damage:" is "Min Damage".
std::string_view BoxCaption(std::string_view box) {
  const FieldDesc* field = FieldByBox(box);
  if (field == nullptr) return {};
  std::string_view caption = field->caption;
  if (caption.ends_with(':')) caption.remove_suffix(1);
  return caption;
}

// The game's info box: 288 by 60 pixels, with the title and at most four
// detail lines. Their baselines, from the box's top, for each count of
// detail lines: the fewer the lines, the wider they are spread.
constexpr int kInfoWidth = 288, kInfoHeight = 60;
constexpr std::size_t kInfoLines = 4;
constexpr std::array<std::array<int, kInfoLines + 1>, kInfoLines + 1> kInfoBaselines = {{
    {36},
    {24, 48},
    {18, 36, 54},
    {14, 29, 43, 58},
    {12, 24, 36, 48, 59},
}};

// The game's unique box: 271 by 303 pixels; the name and the effects in a
// room 257 wide, 8 from the box's left; the divider under the name. The
// effects are two text rows (24 pixels) apart, centred on one row whatever
// their count.
constexpr int kUniqueWidth = 271, kUniqueHeight = 303;
constexpr int kUniqueTextLeft = 8, kUniqueTextWidth = 257;
constexpr int kUniqueNameBaseline = 43;
constexpr GameRect kUniqueDivider = {2, 73, 266, 3};
constexpr int kUniqueEffectBaseline = 187;  // for one effect; each more starts one row higher
constexpr int kUniqueRow = 12;

// The game's text sits on its baseline, about ten pixels high.
constexpr int kBaselineToLineTop = 13;

GameLine LineAt(std::string_view text, Rgb color, int left, int width, int baseline) {
  return {Windows1252ToUtf8(text), color, left * kGamePixel, width * kGamePixel,
          (baseline - kBaselineToLineTop) * kGamePixel};
}

GameRect Scaled(GameRect rect) {
  return {rect.left * kGamePixel, rect.top * kGamePixel, rect.width * kGamePixel,
          rect.height * kGamePixel};
}

// The info box: the title and the detail lines the game shows, all in the
// item's colour.
GameBox InfoBox(const Description& description, int left, int top) {
  GameBox box{Scaled({0, 0, kInfoWidth, kInfoHeight}), {}, std::nullopt};
  box.frame.left = left;
  box.frame.top = top;
  const Rgb color = TitleRgb(description.color);
  const std::size_t shown = std::min(description.lines.size(), kInfoLines);
  const auto& baselines = kInfoBaselines[shown];
  box.lines.push_back(LineAt(description.title, color, 0, kInfoWidth, baselines[0]));
  for (std::size_t i = 0; i < shown; ++i)
    box.lines.push_back(LineAt(description.lines[i], color, 0, kInfoWidth, baselines[i + 1]));
  return box;
}

// The unique box: the name in gold, the divider, the effects in white.
GameBox UniqueBoxAt(const UniqueBox& unique, int left, int top) {
  GameBox box{Scaled({0, 0, kUniqueWidth, kUniqueHeight}), {}, Scaled(kUniqueDivider)};
  box.frame.left = left;
  box.frame.top = top;
  box.lines.push_back(LineAt(unique.name, TitleRgb(TitleColor::Gold), kUniqueTextLeft,
                             kUniqueTextWidth, kUniqueNameBaseline));
  // Placed by the game's count of powers; a power that writes no line
  // leaves its row empty (the one that does so is a row's last).
  const int count = static_cast<int>(std::max(unique.powers, unique.lines.size()));
  int baseline = kUniqueEffectBaseline - kUniqueRow * (count - 1);
  for (const std::string& line : unique.lines) {
    box.lines.push_back(LineAt(line, kGameTextColor, kUniqueTextLeft, kUniqueTextWidth, baseline));
    baseline += 2 * kUniqueRow;
  }
  return box;
}

}  // namespace

Rgb TitleRgb(TitleColor color) {
  switch (color) {
    case TitleColor::Blue:
      return {128, 128, 255};
    case TitleColor::Gold:
      return {216, 184, 112};
    case TitleColor::White:
      break;
  }
  return kGameTextColor;
}

std::string VerdictLine(const ItemRecord& record, game::Rules rules) {
  const game::CheckResult result = game::Check(record, rules);
  std::string line = result.VerdictText();
  if (!result.differences.empty()) line += ": " + result.differences.front().Text();
  return Windows1252ToUtf8(line);
}

Details MakeDetails(const ItemRecord& record, game::Rules rules) {
  Details details;
  details.description = Describe(record);
  const Description& description = details.description;
  const GameBox& info =
      details.boxes.emplace_back(InfoBox(description, kDetailsMargin, kDetailsMargin));
  int right = info.frame.left + info.frame.width;
  int bottom = info.frame.top + info.frame.height;
  if (description.unique) {
    const GameBox& unique = details.boxes.emplace_back(
        UniqueBoxAt(*description.unique, right + kGameBoxGap, kDetailsMargin));
    right = unique.frame.left + unique.frame.width;
    bottom = std::max(bottom, unique.frame.top + unique.frame.height);
  }
  if (description.lines.size() > kInfoLines) {
    for (std::size_t i = kInfoLines; i < description.lines.size(); ++i)
      details.dropped.push_back(Windows1252ToUtf8(description.lines[i]));
    details.dropped_top = details.boxes[0].frame.top + details.boxes[0].frame.height + kGameBoxGap;
    const int listed = static_cast<int>(details.dropped.size()) + 1;  // the caption too
    bottom = std::max(bottom, details.dropped_top + listed * kGameLineHeight);
  }
  details.verdict = VerdictLine(record, rules);
  details.verdict_top = bottom + kGameBoxGap;
  bottom = details.verdict_top + kGameLineHeight;
  details.area_width = right + kDetailsMargin;
  details.area_height = bottom + kDetailsMargin;

  details.members = LayoutRows(record);
  for (const LayoutRow& row : details.members)
    details.rows.push_back({std::to_string(row.field->offset), std::to_string(row.field->size),
                            std::string(row.field->name), Windows1252ToUtf8(row.value),
                            Windows1252ToUtf8(row.meaning), std::string(BoxCaption(row.box))});
  return details;
}

ScreenRect DetailsPlace(const ScreenRect& main, Extent size, Extent least,
                        const ScreenRect& screen) {
  const int width = std::min(size.width, screen.width);
  const int height = std::min(size.height, screen.height);
  // Within the screen where it can be; the screen's start where it is too big.
  const auto clamp = [](int start, int extent, int first, int room) {
    return std::max(first, std::min(start, first + room - extent));
  };
  const int top = clamp(main.top, height, screen.top, screen.height);
  const int left = clamp(main.left, width, screen.left, screen.width);
  const ScreenRect right{main.right(), top, width, height};
  const ScreenRect at_left{main.left - width, top, width, height};
  const ScreenRect below{left, main.bottom(), width, height};
  const int rooms[] = {screen.right() - main.right(), main.left - screen.left,
                       screen.bottom() - main.bottom()};
  const ScreenRect* places[] = {&right, &at_left, &below};
  const int needs[] = {width, width, height};
  const int leasts[] = {least.width, least.width, least.height};
  // The first side with room; else the one that lacks least, the window
  // made as small as its room there.
  std::size_t most = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (rooms[i] >= needs[i]) return *places[i];
    if (rooms[i] - needs[i] > rooms[most] - needs[most]) most = i;
  }
  ScreenRect place = *places[most];
  if (3 * rooms[most] >= needs[most] && rooms[most] >= leasts[most]) {
    if (most == 2) {
      place.height = rooms[most];
    } else {
      place.width = rooms[most];
      place.left = most == 0 ? main.right() : screen.left;
    }
    return place;
  }
  // Too little room anywhere: over the main window, within the screen.
  place.left = clamp(place.left, width, screen.left, screen.width);
  place.top = clamp(place.top, height, screen.top, screen.height);
  return place;
}

std::string DescriptionText(const ItemRecord& record) {
  std::string text;
  for (const std::string& line : DescriptionLines(Describe(record)))
    text.append(Windows1252ToUtf8(line)).push_back('\n');
  return text;
}

std::string RowsAsText(const Details& details, std::span<const std::size_t> selected,
                       std::string_view newline) {
  std::vector<std::size_t> order(selected.begin(), selected.end());
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  std::string text;
  for (const std::size_t i : order) {
    if (i >= details.rows.size()) continue;
    const DetailsRow& row = details.rows[i];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) text += '\t';
      // A tab or a line break in a value would end its cell or its row.
      for (const char ch : row[c]) {
        switch (ch) {
          case '\\':
            text += "\\\\";
            break;
          case '\t':
            text += "\\t";
            break;
          case '\n':
            text += "\\n";
            break;
          case '\r':
            text += "\\r";
            break;
          default:
            text += ch;
        }
      }
    }
    text += newline;
  }
  return text;
}

}  // namespace itemview::ui
