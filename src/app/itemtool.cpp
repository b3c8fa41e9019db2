// itemtool: the item viewer's command-line companion. Shows an item as the
// window does, describes it as the game does, dumps every field, and converts
// items between the three item-file formats, one file or many.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/check.h"
#include "game/recreate.h"
#include "io/file_io.h"
#include "io/mapped_file.h"
#include "io/output_clashes.h"
#include "io/path_text.h"
#include "item/describe.h"
#include "item/display.h"
#include "item/edit.h"
#include "item/field_table.h"
#include "item/item_file.h"
#include "itemview_version.h"
#include "save/put_items.h"
#include "save/save_game.h"
#include "save/save_items.h"
#include "ui/details.h"
#include "ui/details_json.h"
#include "ui/layout.h"

#ifdef __unix__
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace itemview;
using Json = nlohmann::ordered_json;

enum Exit : int { kSuccess = 0, kFileError = 1, kUsageError = 2 };

// A usage error found after parsing (the format of a file cannot be told).
struct UsageError {
  std::string message;
};

// What a usage error prints: the program (and its command), what is wrong
// (its words from the user escaped for a terminal), and where to read more.
// "itemtool show: FILE is required\nRun 'itemtool show --help' for ...\n".
std::string UsageText(const std::string& where, std::string what) {
  if (what.size() > 1 && what[0] >= 'A' && what[0] <= 'Z' && what[1] >= 'a' && what[1] <= 'z')
    what[0] = static_cast<char>(what[0] - 'A' + 'a');  // "The following..." but "FILE is..."
  return where + ": " + TerminalText(what) + "\nRun '" + where + " --help' for more information.\n";
}

// The formats' extensions, lower-case, as the options take them: "itm|die|mif"
// with `separator` "|"; "itm, die or mif" with ", " and " or ".
std::string FormatList(std::string_view separator, std::string_view last_separator) {
  std::string list = ExtensionList("", separator, last_separator);
  for (char& c : list) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return list;
}

std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  std::istringstream list(FormatList(" ", " "));
  for (std::string name; list >> name;) names.push_back(name);
  return names;
}

// UTF-8 text for a terminal, control characters and invalid bytes escaped.
std::string ForTerminal(std::string_view text) { return TerminalText(text); }

void ReportFileError(const Error& error) {
  std::cerr << "itemtool: " << ForTerminal(error.Message()) << '\n';
}

// The item in the file, read in `format`. A wrong header that is another
// format's says which. Bytes read as DIE that begin with another format's
// header are read as asked, with a warning that names what they are.
Result<ItemRecord> LoadItem(ItemFormat format, const fs::path& path) {
  const auto bytes = ReadPrefix(path, FileLength(format));
  if (!bytes) return bytes.error();
  Result<ItemRecord> loaded = ParseFile(format, path, bytes.value());
  const bool wrong_header = !loaded && loaded.error().code == ErrorCode::InvalidFormat;
  if (!wrong_header && (!loaded || format != ItemFormat::DIE)) return loaded;
  const auto real = OtherFormatsHeader(format, bytes.value());
  if (!real) return loaded;
  const std::string what = AFileOf(*real) + " (." + std::string(Info(*real).extension) + ")";
  if (wrong_header) {
    Error error = loaded.error();
    error.reason += " This file is " + what + ".";
    return error;
  }
  std::cerr << "itemtool: warning: " << ForTerminal(PathText(path)) << ": this file is " << what
            << ", read as DIE as asked\n";
  return loaded;
}

ItemFormat FormatFor(const std::string& flag, const fs::path& path, const char* option) {
  if (!flag.empty()) return *FormatFromExtension(flag);
  if (const auto format = FormatFromPath(path)) return *format;
  // A save game holds many items: the way to them.
  if (save::IsSaveName(PathText(path)))
    throw UsageError{"'" + PathText(path) +
                     "' is a save game: list its items with 'itemtool items " + PathText(path) +
                     "', then choose one with --item ID"};
  throw UsageError{"cannot tell the format of '" + PathText(path) +
                   "' from its extension; name it with " + option + " " + FormatList("|", "|")};
}

// A box's text (Windows-1252) for a terminal.
std::string Printable(const std::string& boxText) {
  return ForTerminal(Windows1252ToUtf8(boxText));
}

std::string BoxTextOf(const ItemRecord& record, BoxId box) {
  return DisplayText(record, box.field());
}

std::string Title(const ItemRecord& record) { return ui::TitleFor(BoxTextOf(record, "tbIname")); }

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) hex += ' ';
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

std::string_view KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Byte:
      return "byte";
    case FieldKind::Int32:
      return "int32";
    case FieldKind::Text:
      return "text";
  }
  return "";
}

// show: the title and the 36 labelled boxes, group by group as the window
// lays them out.
void Show(const ItemRecord& record, bool json) {
  if (json) {
    Json boxes = Json::object();
    for (const BoxId box : ui::kTabOrder)
      boxes[std::string(box.name())] = Windows1252ToUtf8(BoxTextOf(record, box));
    std::cout << Json{{"title", Windows1252ToUtf8(Title(record))}, {"boxes", boxes}}.dump(2)
              << '\n';
    return;
  }
  std::cout << Printable(Title(record)) << '\n';
  std::size_t tab_index = 0;
  for (const ui::Frame& frame : ui::kFrames) {
    std::cout << '\n';
    for (std::size_t i = 0; i < frame.row_count; ++i) {
      const FieldDesc& field = ui::kTabOrder[tab_index++].field();
      std::string caption(field.caption);
      caption.resize(21, ' ');
      std::cout << "  " << caption << Printable(DisplayText(record, field)) << '\n';
    }
  }
}

// dump: all 57 fields in record order, hidden ones included, texts with all
// their bytes in hex.
void Dump(const ItemRecord& record, bool json) {
  const RecordImage image = ToImage(record);
  Json fields = Json::array();
  for (const FieldDesc& field : kFields) {
    const std::uint8_t* stored = image.data() + field.offset;
    Json row{{"offset", field.offset},
             {"width", field.width},
             {"kind", KindName(field.kind)},
             {"name", field.name}};
    switch (field.kind) {
      case FieldKind::Byte:
        row["value"] = stored[0];
        break;
      case FieldKind::Int32:
        row["value"] = Int32FromBytes(stored);
        break;
      case FieldKind::Text:
        row["value"] = Windows1252ToUtf8(BoxText(stored, field.width));
        row["hex"] = Hex(stored, field.width);
        break;
    }
    if (field.shown()) {
      row["box"] = field.box;
      row["shown"] = Windows1252ToUtf8(DisplayText(record, field));
    }
    fields.push_back(std::move(row));
  }
  if (json) {
    std::cout << Json{{"fields", fields}}.dump(2) << '\n';
    return;
  }
  for (const FieldDesc& field : kFields) {
    const std::uint8_t* stored = image.data() + field.offset;
    std::string kind(KindName(field.kind));
    if (field.kind == FieldKind::Text) kind += std::to_string(field.width);
    char head[32];
    std::snprintf(head, sizeof head, "%4zu  %-6s %-7s", field.offset, kind.c_str(),
                  std::string(field.name).c_str());
    std::cout << head;
    if (field.kind == FieldKind::Byte) std::cout << unsigned{stored[0]};
    if (field.kind == FieldKind::Int32) std::cout << Int32FromBytes(stored);
    if (field.kind == FieldKind::Text)
      std::cout << '"' << Printable(BoxText(stored, field.width)) << "\"  ["
                << Hex(stored, field.width) << ']';
    if (field.display == Display::SixtyFourths)
      std::cout << "  (shown as " << DisplayText(record, field) << ')';
    std::cout << '\n';
  }
}

// describe: the item as the game shows it (title, detail lines, the unique
// box); --json prints the Details window's data, every member of the game's
// layout among it.
void DescribeItem(const ItemRecord& record, bool json) {
  if (json) {
    std::cout << ui::DetailsJson(ui::MakeDetails(record)).dump(2) << '\n';
    return;
  }
  for (const std::string& line : DescriptionLines(Describe(record)))
    std::cout << Printable(line) << '\n';
}

// What was printed reached its reader, or the failure is an error: a full
// disk, a closed pipe.
int FlushStandardOutput() {
  errno = 0;
  if (std::cout.flush()) return kSuccess;
  const int err = errno != 0 ? errno : EIO;
  ReportFileError(Error{ErrorCode::Io, "standard output",
                        std::string("cannot be written: ") + std::strerror(err)});
  return kFileError;
}

enum class View { Show, Describe, Dump };

#ifdef __unix__
// What is said when the mapped save is cut short while it is read: the
// bytes lost raise SIGBUS, and the run ends as a failed read.
std::string lost_save_message;  // NOLINT(*-avoid-non-const-global-variables)
extern "C" void SaveCutShort(int /*signal*/) {
  static_cast<void>(::write(STDERR_FILENO, lost_save_message.data(), lost_save_message.size()));
  std::_Exit(kFileError);
}
#endif

// The save at `file`, never written, its items handed to `sink` as they are
// read: mapped into memory where the system can, else read whole. A file
// larger than any save is refused before it is read. Errors name the save,
// then the inner file and the reason.
Result<save::SaveGame> LoadSave(const std::string& file, const save::ItemSink& sink) {
  const fs::path path = PathFromUtf8(file);
#ifdef __unix__
  if (const auto mapped = MappedFile::Map(path, save::kMaxSaveSize)) {
    lost_save_message = "itemtool: " + ForTerminal(PathText(path)) +
                        ": changed while it was read (another program made it shorter)\n";
    const auto previous = std::signal(SIGBUS, SaveCutShort);
    auto game = save::ReadNamedSave(mapped->Bytes(), PathText(path), sink);
    std::signal(SIGBUS, previous);
    return game;
  }
#endif
  return save::ReadSaveFile(path, ReadPrefix, sink);
}

// The items of the save at `file`, kept.
Result<save::SaveGame> LoadSave(const std::string& file) {
  return save::KeepingItems([&](const save::ItemSink& sink) { return LoadSave(file, sink); });
}

// The item `id` of a save, or why it cannot be taken out; errors name the
// save, then the id.
Result<const save::SaveItem*> FindExtractable(const std::string& file, const save::SaveGame& game,
                                              const std::string& id) {
  auto item = save::ExtractableItem(game, id);
  if (!item) return Error{item.error().code, file, item.error().Message()};
  return item;
}

// The record of item `id` in the save at `file`, or why there is none.
Result<ItemRecord> LoadSaveItem(const std::string& file, const std::string& id) {
  const auto game = LoadSave(file);
  if (!game) return game.error();
  const auto item = FindExtractable(file, game.value(), id);
  if (!item) return item.error();
  return item.value()->record;
}

int ViewItem(const std::string& file, const std::string& format,
             const std::optional<std::string>& item, bool json, View view) {
  const fs::path path = PathFromUtf8(file);
  const auto loaded =
      item ? LoadSaveItem(file, *item) : LoadItem(FormatFor(format, path, "--format"), path);
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  switch (view) {
    case View::Show:
      Show(loaded.value(), json);
      break;
    case View::Describe:
      DescribeItem(loaded.value(), json);
      break;
    case View::Dump:
      Dump(loaded.value(), json);
      break;
  }
  return FlushStandardOutput();
}

int ConvertOne(const fs::path& input, ItemFormat from, const fs::path& output, ItemFormat to,
               SaveBatch* batch) {
  const auto loaded = LoadItem(from, input);
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  const Status saved = SaveOutput(to, output, loaded.value(), batch);
  if (!saved) {
    ReportFileError(saved.error());
    return kFileError;
  }
  return kSuccess;
}

struct Job {
  fs::path input;
  ItemFormat from;
  fs::path output;
  ItemFormat to;
  bool refused = false;
};

// Refuses, before anything is written, every job whose output is an input of
// the run or is the output of another job too; each refusal names both files.
void RefuseClashes(std::vector<Job>& jobs) {
  std::vector<Conversion> conversions;
  for (const Job& job : jobs) conversions.push_back({job.input, job.output});
  for (const Clash& clash : OutputClashes(conversions)) {
    Job& job = jobs[clash.conversion];
    ReportFileError(Error{ErrorCode::Io, PathText(job.input), "not converted: " + clash.why});
    job.refused = true;
  }
}

int Convert(const std::vector<std::string>& files, const std::string& from, const std::string& to,
            const std::optional<std::string>& outDir) {
  std::vector<Job> jobs;
  if (!outDir) {
    if (files.size() != 2)
      throw UsageError{"INPUT OUTPUT are required, or --out-dir DIR and INPUT..."};
    jobs.push_back({PathFromUtf8(files[0]), FormatFor(from, PathFromUtf8(files[0]), "--from"),
                    PathFromUtf8(files[1]), FormatFor(to, PathFromUtf8(files[1]), "--to")});
  } else {
    if (outDir->empty()) throw UsageError{"--out-dir needs a folder; it was given an empty text"};
    if (to.empty()) throw UsageError{"--out-dir needs --to " + FormatList("|", "|")};
    if (files.empty()) throw UsageError{"--out-dir needs INPUT..."};
    const ItemFormat target = *FormatFromExtension(to);
    for (const std::string& file : files) {
      const fs::path input = PathFromUtf8(file);
      fs::path output = PathFromUtf8(*outDir) / input.stem();
      output += "." + std::string(Info(target).extension);
      jobs.push_back({input, FormatFor(from, input, "--from"), output, target});
    }
  }
  RefuseClashes(jobs);
  int status = kSuccess;
  if (outDir) {
    std::error_code ec;
    fs::create_directories(PathFromUtf8(*outDir), ec);
    if (ec) {
      ReportFileError(Error{ErrorCode::Io, *outDir, "cannot be created: " + ec.message()});
      return kFileError;
    }
  }
  // A batch makes its outputs durable together, before it reports success.
  SaveBatch batch;
  for (const Job& job : jobs) {
    if (job.refused ||
        ConvertOne(job.input, job.from, job.output, job.to, outDir ? &batch : nullptr) != kSuccess)
      status = kFileError;
  }
  if (Status flushed = batch.Finish(); !flushed) {
    ReportFileError(flushed.error());
    status = kFileError;
  }
  return status;
}

// items --json: one item of a save as JSON: its place, title and what is
// known of it.
Json ItemJson(const save::SaveItem& item) {
  const auto [title, color] = save::TitleOf(item);
  Json row{{"id", item.id},
           {"place", save::Place(item)},
           {"title", Windows1252ToUtf8(title)},
           {"color", ColorName(color)},
           {"extractable", item.extractable},
           {"recreated", item.recreated},
           {"reason", item.reason}};
  if (item.stash)
    row["stash"] = {{"players", save::PlayersName(item.stash->players)},
                    {"page", item.stash->page},
                    {"row", item.stash->row},
                    {"column", item.stash->column},
                    {"width", item.stash->width},
                    {"height", item.stash->height}};
  if (item.packed) {
    std::string hex;
    for (const std::uint8_t byte : item.packed->bytes)
      hex.append({"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 0xF]});
    row["packed"] = hex;
  }
  return row;
}

// items --json: a save as JSON, its items last: its kind, the hero (or the
// shared stash's gold).
Json SaveJson(const save::SaveGame& game) {
  Json out{{"kind", save::KindName(game.kind)}};
  if (game.IsStash()) {
    Json stashes = Json::array();
    for (const save::StashGold& stash : game.stash)
      stashes.push_back({{"players", save::PlayersName(stash.players)}, {"gold", stash.gold}});
    out["stash"] = std::move(stashes);
  } else {
    out["players"] = save::PlayersName(game.players);
    out["hero"] = {{"name", Windows1252ToUtf8(game.hero.name)},
                   {"class", save::ClassName(game.hero.class_code)},
                   {"level", game.hero.level}};
  }
  return out;
}

// The listing of a save's items, made as they are read and written once
// the save is read whole: a damaged save shows its error alone.
class Listing {
 public:
  explicit Listing(bool json) : json_(json) {}

  void Add(const save::SaveItem& item) { json_ ? AddJson(item) : AddLine(item); }

  // Makes room at once for `most` more items, of the usual length (a longer
  // text grows it).
  void Expect(std::size_t most) {
    if (!json_) lines_.reserve(lines_.size() + most);
    text_.reserve(text_.size() + most * (json_ ? kJsonItemRoom : kLineRoom));
  }

  // Writes the whole listing, with `game`'s hero (or the shared stash's
  // gold).
  void Write(std::ostream& out, const save::SaveGame& game) const {
    json_ ? WriteJson(out, game) : WriteLines(out, game);
  }

 private:
  // A line's parts in text_: the id, the place, then the title and notes.
  struct Line {
    std::size_t id, place, rest, end;
  };

  void AddJson(const save::SaveItem& item) {
    // Each item as it is in the array of the whole, two levels in.
    text_ += text_.empty() ? "[\n    " : ",\n    ";
    for (const char c : ItemJson(item).dump(2)) {
      text_ += c;
      if (c == '\n') text_ += "    ";
    }
  }

  void WriteJson(std::ostream& out, const save::SaveGame& game) const {
    const std::string head = SaveJson(game).dump(2);
    out << std::string_view(head).substr(0, head.size() - 2)  // "\n}": the items come last
        << ",\n  \"items\": ";
    if (text_.empty())
      out << "[]";
    else
      out << text_ << "\n  ]";
    out << "\n}\n";
  }

  void AddLine(const save::SaveItem& item) {
    Line line{.id = text_.size(), .place = 0, .rest = 0, .end = 0};
    text_ += item.id;
    line.place = text_.size();
    text_ += save::Place(item);
    line.rest = text_.size();
    text_ += Printable(save::TitleOf(item).text);
    if (!item.extractable) text_ += "  (not extractable: " + Printable(item.reason) + ')';
    if (item.recreated) text_ += "  (" + Printable(item.reason) + ')';
    line.end = text_.size();
    // The columns are as wide as their longest text and a space.
    id_width_ = std::max(id_width_, line.place - line.id + 1);
    place_width_ = std::max(place_width_, line.rest - line.place + 1);
    lines_.push_back(line);
  }

  void WriteLines(std::ostream& out, const save::SaveGame& game) const {
    if (game.IsStash())
      out << save::StashLine(game) << '\n';
    else
      out << Printable(game.hero.name) << ", " << save::ClassName(game.hero.class_code)
          << ", level " << game.hero.level << '\n';
    out << save::GameLine(game) << '\n';
    const std::string_view text = text_;
    for (const Line& line : lines_) {
      std::string id(text.substr(line.id, line.place - line.id));
      id.resize(id_width_, ' ');
      const std::string_view place = text.substr(line.place, line.rest - line.place);
      out << Printable(id) << place << std::string(place_width_ - place.size(), ' ')
          << text.substr(line.rest, line.end - line.rest) << '\n';
    }
  }

  static constexpr std::size_t kLineRoom = 64, kJsonItemRoom = 256;

  bool json_;
  std::string text_;
  std::vector<Line> lines_;
  std::size_t id_width_ = 18, place_width_ = 28;
};

// items: the hero (or the shared stash's gold), the game's kind, then each
// item with its place and title.
int ListItems(const std::string& file, bool json) {
  Listing listing(json);
  const auto loaded =
      LoadSave(file, {.take = [&listing](save::SaveItem&& item) { listing.Add(item); },
                      .expect = [&listing](std::size_t most) { listing.Expect(most); }});
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  listing.Write(std::cout, loaded.value());
  return FlushStandardOutput();
}

// extract: each extractable item named (all of them without IDs) into
// `outDir` as "<id with - for :>-<title>.<ext>". The outputs are worked out
// and checked for clashes before anything is written; what fails is named
// and the rest is still written.
int Extract(const std::string& file, const std::vector<std::string>& ids, const std::string& to,
            const std::string& outDir) {
  if (outDir.empty()) throw UsageError{"--out-dir needs a folder; it was given an empty text"};
  const ItemFormat target = to.empty() ? ItemFormat::ITM : *FormatFromExtension(to);
  const auto loaded = LoadSave(file);
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  const save::SaveGame& game = loaded.value();
  int status = kSuccess;
  std::vector<const save::SaveItem*> chosen;
  if (ids.empty()) {
    for (const save::SaveItem& item : game.items)
      if (item.extractable) chosen.push_back(&item);
  }
  for (const std::string& id : ids) {
    const auto item = FindExtractable(file, game, id);
    if (!item) {
      ReportFileError(item.error());
      status = kFileError;
    } else if (std::find(chosen.begin(), chosen.end(), item.value()) == chosen.end()) {
      chosen.push_back(item.value());
    }
  }
  if (chosen.empty()) {  // what was asked for is named above
    if (ids.empty())
      ReportFileError(Error{ErrorCode::InvalidValue, file,
                            "nothing was written: no item of this save can be taken out as an "
                            "item file"});
    return kFileError;
  }
  std::error_code ec;
  fs::create_directories(PathFromUtf8(outDir), ec);
  if (ec) {
    ReportFileError(Error{ErrorCode::Io, outDir, "cannot be created: " + ec.message()});
    return kFileError;
  }
  const auto failures = save::ExtractItems(chosen, PathFromUtf8(file), PathFromUtf8(outDir), target,
                                           WriteNewFileSafely);
  for (const Error& failure : failures) ReportFileError(failure);
  if (!failures.empty()) status = kFileError;
  return status;
}

// What the options of the subcommands are read into.
struct Options {
  std::string file, format, from, to;
  std::optional<std::string> outDir, item;
  std::vector<std::string> files;
  bool json = false;
  std::optional<std::string> out;
  std::vector<std::string> assignments;
  bool dryRun = false;
  std::string game = "retail";
  bool multiplayer = false;
  std::string packed;
  std::optional<int> page;
};

game::Rules RulesOf(const Options& o) {
  return game::Rules{
      .edition = o.game == "shareware" ? game::Edition::Shareware : game::Edition::Retail,
      .multiplayer = o.multiplayer};
}

// check's exit statuses: every item legitimate, one not, an error.
enum CheckExit : int { kLegitimate = 0, kNotLegitimate = 1, kCheckError = 2 };

// One item's check as one line: the verdict, each differing member, then the
// multiplayer rules it breaks; JSON: one object.
bool ReportCheck(const std::string& name, const ItemRecord& record, game::Rules rules, bool json) {
  const game::CheckResult result = game::Check(record, rules);
  if (json) {
    Json differences = Json::array();
    for (const game::Difference& d : result.differences)
      differences.push_back(Json{{"member", d.member},
                                 {"here", Windows1252ToUtf8(d.here)},
                                 {"from_seed", Windows1252ToUtf8(d.from_seed)}});
    const char* verdicts[] = {"legitimate", "not what its seed makes", "the game cannot make it"};
    std::cout << Json{{"file", name},
                      {"verdict", verdicts[static_cast<int>(result.verdict)]},
                      {"text", result.VerdictText()},
                      {"differences", differences},
                      {"reason", result.reason},
                      {"multiplayer_rules", result.rule_failures}}
                     .dump()
              << '\n';
  } else {
    std::string line = name + ": " + result.VerdictText();
    for (const game::Difference& d : result.differences) line += "; " + d.Text();
    if (!result.rule_failures.empty()) {
      line += " | multiplayer rules broken: ";
      for (std::size_t i = 0; i < result.rule_failures.size(); ++i)
        line += (i == 0 ? "" : "; ") + result.rule_failures[i];
    }
    std::cout << Printable(line) << '\n';
  }
  return result.verdict == game::Verdict::Legitimate &&
         !(rules.multiplayer && !result.rule_failures.empty());
}

// check --item: the item of a save, under the rules the save was made under.
int CheckSaveItem(const Options& o) {
  if (o.files.size() != 1) throw UsageError{"--item takes exactly one save game"};
  const auto loaded = LoadSave(o.files[0]);
  if (!loaded) {
    ReportFileError(loaded.error());
    return kCheckError;
  }
  const save::SaveItem* item = save::FindItem(loaded.value(), *o.item);
  if (item == nullptr || !item->extractable) {
    ReportFileError(
        Error{ErrorCode::UnknownField, o.files[0],
              *o.item + (item == nullptr ? ": no such item" : ": only packed: " + item->reason)});
    return kCheckError;
  }
  // The save tells the rules its items were made under.
  const bool legitimate = ReportCheck(o.files[0] + " " + *o.item, item->record,
                                      save::RulesOf(loaded.value(), *item), o.json);
  const int flushed = FlushStandardOutput();
  return flushed != kSuccess ? kCheckError : legitimate ? kLegitimate : kNotLegitimate;
}

// check: each item recreated from its own seed and compared with itself.
int CheckItems(const Options& o) {
  if (o.item) return CheckSaveItem(o);
  bool error = false, all_legitimate = true;
  for (const std::string& file : o.files) {
    const fs::path path = PathFromUtf8(file);
    const auto format = FormatFromPath(path);
    if (!format) {
      ReportFileError(Error{ErrorCode::InvalidFormat, file,
                            "cannot tell its format; name it " + ExtensionList(".", ", ", " or ")});
      error = true;
      continue;
    }
    const auto loaded = LoadItem(*format, path);
    if (!loaded) {
      ReportFileError(loaded.error());
      error = true;
      continue;
    }
    all_legitimate = ReportCheck(file, loaded.value(), RulesOf(o), o.json) && all_legitimate;
  }
  if (FlushStandardOutput() != kSuccess || error) return kCheckError;
  return all_legitimate ? kLegitimate : kNotLegitimate;
}

// recreate: the item file of a packed item, given as the 38 hex digits of
// its 19 bytes; nothing is written for values no source makes.
int RecreateItem(const Options& o) {
  const std::string& hex = o.packed;
  const bool well_formed =
      hex.size() == 2 * game::kPackedSize && std::all_of(hex.begin(), hex.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
      });
  if (!well_formed)
    throw UsageError{"PACKED is the 19 bytes of a packed item in hex: 38 digits, '" + hex +
                     "' is not"};
  std::array<std::uint8_t, game::kPackedSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  const fs::path output = PathFromUtf8(*o.out);
  std::optional<ItemFormat> format =
      o.format.empty() ? FormatFromPath(output) : FormatFromExtension(o.format);
  if (!format && IsStandardOutput(output)) format = ItemFormat::ITM;
  if (!format)
    throw UsageError{"cannot tell the format of '" + PathText(output) +
                     "'; give --format or end --out with " + ExtensionList(".", ", ", " or ")};
  const auto made = game::Recreate(game::PackedItem::FromBytes(bytes), RulesOf(o));
  if (!made) {
    ReportFileError(Error{made.error().code, hex, made.error().reason});
    return kFileError;
  }
  if (const Status saved = SaveOutput(*format, output, made.value()); !saved) {
    ReportFileError(saved.error());
    return kFileError;
  }
  return FlushStandardOutput();
}
// The most bytes set reads of an item file: the record and whatever follows
// it, which it keeps.
constexpr std::size_t kMostItemBytes = 1U << 20;

// Applies each NAME=VALUE to `record`, each checked by its field; reports
// every one refused. Whether all passed.
bool ApplyAssignments(ItemRecord& record, const std::vector<std::string>& assignments) {
  bool refused = false;
  std::vector<std::pair<const std::string*, FieldRef>> applied;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    const std::string_view text = std::string_view(assignment).substr(equals + 1);
    const auto field = FindEditable(std::string_view(assignment).substr(0, equals));
    const auto edit = field ? ParseEdit(record, field.value(), text) : Result<Edit>(field.error());
    if (edit) {
      Apply(record, edit.value());
      applied.emplace_back(&assignment, field.value());
    } else {
      ReportFileError(Error{edit.error().code, assignment, edit.error().reason});
      refused = true;
    }
  }
  // Current and maximum are compared as they would be written, whatever
  // the order they were given in.
  for (const auto& [assignment, field] : applied) {
    if (const Status within = CheckWithinMaximum(record, field); !within) {
      ReportFileError(Error{within.error().code, *assignment, within.error().reason});
      refused = true;
    }
  }
  return !refused;
}

// set: each NAME=VALUE names a field as FindEditable finds it and its new
// value. Every assignment is checked before anything is written; only the
// named fields' bytes change. The item is written back in its own format with
// the safe save, or to --out in the format of its extension, or with
// --dry-run only described.
int SetFields(const Options& o) {
  const fs::path input = PathFromUtf8(o.file);
  const ItemFormat from = FormatFor(o.format, input, "--format");
  fs::path output = input;
  ItemFormat to = from;
  if (o.out) {
    output = PathFromUtf8(*o.out);
    const auto format = FormatFromPath(output);
    if (!format)
      throw UsageError{"cannot tell the format of '" + PathText(output) +
                       "' from its extension; end --out with " + ExtensionList(".", ", ", " or ")};
    to = *format;
  }
  for (const std::string& assignment : o.assignments)
    if (assignment.find('=') == std::string::npos)
      throw UsageError{"'" + assignment + "' has no '=': give NAME=VALUE"};

  // Written back in place, the file keeps every byte the record does not
  // cover, and other runs of set on files of its folder wait for this one.
  const bool in_place = !o.out;
  std::optional<FolderLock> lock;
  if (in_place && !o.dryRun) lock.emplace(input.parent_path());
  auto bytes = ReadPrefix(input, kMostItemBytes + 1);
  if (bytes && bytes.value().size() > kMostItemBytes)
    bytes = Error{ErrorCode::InvalidFormat, PathText(input),
                  "larger than any item file (" + std::to_string(kMostItemBytes) + " bytes)"};
  auto loaded = bytes ? ParseFile(from, input, bytes.value()) : Result<ItemRecord>(bytes.error());
  if (!loaded) {
    ReportFileError(loaded.error());
    return kFileError;
  }
  ItemRecord& record = loaded.value();
  if (!ApplyAssignments(record, o.assignments)) return kFileError;
  if (o.dryRun) {
    DescribeItem(record, false);
    return FlushStandardOutput();
  }
  Status saved = Done{};
  if (in_place) {
    std::vector<std::uint8_t>& image = bytes.value();
    const RecordImage changed = ToImage(record);
    std::copy(changed.begin(), changed.end(),
              image.begin() + static_cast<std::ptrdiff_t>(Info(from).header.size()));
    saved = WriteFileSafely(output, image);
  } else {
    saved = Save(to, output, record);
  }
  if (!saved) {
    ReportFileError(saved.error());
    return kFileError;
  }
  return kSuccess;
}

// put: the item files into the save, all or none; says where each went and
// where the save as it was is kept.
int PutIntoSave(const Options& o) {
  std::vector<ItemRecord> records;
  for (const std::string& file : o.files) {
    const fs::path path = PathFromUtf8(file);
    const auto record = LoadItem(FormatFor("", path, "a name ending in"), path);
    if (!record) {
      ReportFileError(record.error());
      return kFileError;
    }
    records.push_back(record.value());
  }
  const auto put =
      save::PutItems(PathFromUtf8(o.file), records, {.page = o.page, .multiplayer = o.multiplayer});
  if (!put) {
    ReportFileError(put.error());
    return kFileError;
  }
  for (std::size_t i = 0; i < records.size(); ++i)
    std::cout << ForTerminal(o.files[i]) << " -> " << put.value().ids[i] << '\n';
  std::cout << "the save as it was is kept as " << ForTerminal(PathText(put.value().backup))
            << '\n';
  return FlushStandardOutput();
}

// remove: the items out of the save, all or none.
int RemoveFromSave(const Options& o) {
  const auto removed = save::RemoveItems(PathFromUtf8(o.file), o.files);
  if (!removed) {
    ReportFileError(removed.error());
    return kFileError;
  }
  std::cout << "removed " << removed.value().ids.size() << " item"
            << (removed.value().ids.size() == 1 ? "" : "s") << "; the save as it was is kept as "
            << ForTerminal(PathText(removed.value().backup)) << '\n';
  return FlushStandardOutput();
}

// One subcommand: its name, what "itemtool --help" says of it, the options it
// takes, and what it does with them.
struct Tool {
  std::string name;
  std::string description;
  void (*add_options)(CLI::App& command, Options& options);
  int (*run)(const Options& options);
};

// The options of the subcommands that read one item.
void ItemOptions(CLI::App& command, Options& options) {
  command
      .add_option("--format", options.format,
                  FormatList(", ", " or ") + " (default: from the extension)")
      ->transform(CLI::IsMember(FormatNames(), CLI::ignore_case));
  command.add_flag("--json", options.json, "Print JSON");
  command.add_option("--item", options.item, "FILE is a save game: the item with this id")
      ->excludes("--format");
  command.add_option("FILE", options.file, "The item file, or with --item the save game")
      ->required();
}

void ItemsOptions(CLI::App& command, Options& options) {
  command.add_flag("--json", options.json, "Print JSON");
  command.add_option("SAVE", options.file, "The save game")->required();
}

void ExtractOptions(CLI::App& command, Options& options) {
  command.add_option("--to", options.to, "Format of the item files (default: itm)")
      ->transform(CLI::IsMember(FormatNames(), CLI::ignore_case));
  command.add_option("--out-dir", options.outDir, "Write the item files here")->required();
  command.add_option("SAVE", options.file, "The save game")->required();
  command.add_option("ID", options.files, "The items' ids (default: every extractable item)");
}

void PutOptions(CLI::App& command, Options& options) {
  command.add_option("--page", options.page, "The stash: the page to put the items on (from 1)")
      ->check(CLI::Range(1, 100));
  command.add_flag("--multiplayer", options.multiplayer, "The stash: its multiplayer part");
  command.add_option("SAVE", options.file, "The save game (close the game first)")->required();
  command.add_option("ITEMFILE", options.files, "The item files (.ITM, .DIE, .MIF)")->required();
}

void RemoveOptions(CLI::App& command, Options& options) {
  command.add_option("SAVE", options.file, "The save game (close the game first)")->required();
  command.add_option("ID", options.files, "The items' ids, as 'itemtool items' lists them")
      ->required();
}

// convert's usage names its two forms.
class ConvertUsage final : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* /*command*/, std::string name) const override {
    return "Usage: " + name + " [OPTIONS] INPUT OUTPUT\n       " + name +
           " [OPTIONS] --out-dir DIR INPUT...\n";
  }
};

void ConvertOptions(CLI::App& command, Options& options) {
  command.formatter(std::make_shared<ConvertUsage>());
  const auto formatCheck = CLI::IsMember(FormatNames(), CLI::ignore_case);
  command
      .add_option("--from", options.from, "Format of the input(s) (default: from the extension)")
      ->transform(formatCheck);
  command.add_option("--to", options.to, "Format of the output(s) (default: from the extension)")
      ->transform(formatCheck);
  command.add_option("--out-dir", options.outDir,
                     "Write each INPUT here, named after it with the new extension");
  // Their number is checked once --out-dir is known.
  command.add_option("FILES", options.files, "INPUT OUTPUT, or with --out-dir: INPUT...");
}

void SetOptions(CLI::App& command, Options& options) {
  command
      .add_option("--format", options.format,
                  FormatList(", ", " or ") + " of FILE (default: from the extension)")
      ->transform(CLI::IsMember(FormatNames(), CLI::ignore_case));
  command.add_option("--out", options.out,
                     "Write the item here instead, in the format of its extension");
  command.add_flag("--dry-run", options.dryRun,
                   "Write nothing; print what describe would print after the change");
  command.add_option("FILE", options.file, "The item file")->required();
  command
      .add_option("NAME=VALUE", options.assignments,
                  "A field by its box's control name, the game member's name or the caption "
                  "without its colon, and its new value")
      ->required();
}

// The rules an item was made under.
void RulesOptions(CLI::App& command, Options& options) {
  command
      .add_option("--game", options.game,
                  "retail or shareware: the game's numbering and rules (default: retail)")
      ->transform(CLI::IsMember({"retail", "shareware"}, CLI::ignore_case));
  command.add_flag("--multiplayer", options.multiplayer, "Made in a multiplayer game");
}

void CheckOptions(CLI::App& command, Options& options) {
  RulesOptions(command, options);
  command.add_flag("--json", options.json, "Print one JSON object a line");
  command.add_option("--item", options.item, "FILE is a save game: check the item with this id")
      ->excludes("--game")
      ->excludes("--multiplayer");
  command.add_option("FILE", options.files, "Item files, or with --item one save game")->required();
}

void RecreateOptions(CLI::App& command, Options& options) {
  RulesOptions(command, options);
  command
      .add_option("--format", options.format,
                  FormatList(", ", " or ") + " (default: from the extension)")
      ->transform(CLI::IsMember(FormatNames(), CLI::ignore_case));
  command.add_option("--out", options.out, "The item file to write, - for standard output")
      ->required();
  command
      .add_option("PACKED", options.packed,
                  "The packed item's 19 bytes as a hero file holds them, in hex")
      ->required();
}

// The subcommands, in the order "itemtool --help" lists them.
std::vector<Tool> Tools() {
  return {
      {.name = "show",
       .description = "Show an item as the viewer's window does",
       .add_options = ItemOptions,
       .run =
           [](const Options& o) { return ViewItem(o.file, o.format, o.item, o.json, View::Show); }},
      {.name = "describe",
       .description = "Describe an item as the game does, and name every byte with --json",
       .add_options = ItemOptions,
       .run =
           [](const Options& o) {
             return ViewItem(o.file, o.format, o.item, o.json, View::Describe);
           }},
      {.name = "dump",
       .description =
           "List all " + std::to_string(kFields.size()) + " fields of an item, hidden ones too",
       .add_options = ItemOptions,
       .run =
           [](const Options& o) { return ViewItem(o.file, o.format, o.item, o.json, View::Dump); }},
      {.name = "convert",
       .description =
           "Convert INPUT to OUTPUT, or each INPUT into --out-dir; the record is unchanged",
       .add_options = ConvertOptions,
       .run = [](const Options& o) { return Convert(o.files, o.from, o.to, o.outDir); }},
      {.name = "set",
       .description = "Set fields of an item by name, every value checked, and write it back",
       .add_options = SetOptions,
       .run = SetFields},
      {.name = "items",
       .description = "List the hero and every item of a save game, with its id",
       .add_options = ItemsOptions,
       .run = [](const Options& o) { return ListItems(o.file, o.json); }},
      {.name = "extract",
       .description = "Write items of a save game (all without ids) into --out-dir as item files",
       .add_options = ExtractOptions,
       .run = [](const Options& o) { return Extract(o.file, o.files, o.to, *o.outDir); }},
      {.name = "put",
       .description = "Put item files into a save game's hero or the shared stash where the game "
                      "would place them",
       .add_options = PutOptions,
       .run = PutIntoSave},
      {.name = "remove",
       .description = "Take items out of a save game by their ids",
       .add_options = RemoveOptions,
       .run = RemoveFromSave},
      {.name = "check",
       .description = "Tell whether each item is exactly what its seed makes (exit 0), or not (1)",
       .add_options = CheckOptions,
       .run = CheckItems},
      {.name = "recreate",
       .description = "Write the item file of a packed item, recreated as the game recreates it",
       .add_options = RecreateOptions,
       .run = RecreateItem},
  };
}

// What is wrong with the command the arguments name, if anything. The
// command is the first argument that is no option, unless an option before
// it asks for the help or the version.
std::optional<std::string> CommandError(int argc, char** argv, const std::vector<Tool>& tools) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help" || arg == "--version") return std::nullopt;
    if (arg.starts_with('-')) continue;
    if (std::any_of(tools.begin(), tools.end(), [&](const Tool& tool) { return tool.name == arg; }))
      return std::nullopt;
    return "unknown command '" + std::string(arg) + "'";
  }
  std::string names;
  for (const Tool& tool : tools)
    names += (names.empty() ? "" : &tool == &tools.back() ? " or " : ", ") + tool.name;
  return "a command is required: " + names;
}

int Run(int argc, char** argv) {
  CLI::App app{
      "itemtool: show, describe, dump, convert and edit Diablo item files (" +
          ExtensionList(".", ", ", ", ") +
          "), and list, extract, put and remove the items of save games and the shared stash (.sv)",
      "itemtool"};
  app.set_version_flag("--version", "itemtool " ITEMVIEW_VERSION_TEXT);
  app.require_subcommand(1);

  Options options;
  const std::vector<Tool> tools = Tools();
  std::vector<CLI::App*> commands;
  for (const Tool& tool : tools) {
    commands.push_back(app.add_subcommand(tool.name, tool.description));
    tool.add_options(*commands.back(), options);
  }

#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write, reported as one
#endif
  // The command that was being read names where a usage error is.
  const auto where = [&commands] {
    std::string text = "itemtool";
    for (const CLI::App* command : commands)
      if (command->parsed()) text += " " + command->get_name();
    return text;
  };
  app.failure_message([&where](const CLI::App* /*app*/, const CLI::Error& e) {
    return UsageText(where(), e.what());
  });

  if (const auto error = CommandError(argc, argv, tools)) {
    std::cerr << UsageText("itemtool", *error);
    return kUsageError;
  }
  try {
    app.parse(argc, argv);
    for (std::size_t i = 0; i < tools.size(); ++i)
      if (*commands[i]) return tools[i].run(options);
    return kUsageError;  // require_subcommand(1) lets no run get here
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsageError;
  } catch (const UsageError& e) {
    std::cerr << UsageText(where(), e.message);
    return kUsageError;
  }
}

}  // namespace

// Anything unforeseen (memory, a stream) ends the run as a failure, with its
// reason, rather than as a crash. Arguments are UTF-8 text: on Windows they
// are taken in UTF-16 and converted, so that any path can be named.
#ifdef _WIN32
int wmain(int argc, wchar_t** wide) {
  std::vector<std::string> texts;
  for (int i = 0; i < argc; ++i) {
    const std::u8string utf8 = fs::path(wide[i]).u8string();
    texts.emplace_back(utf8.begin(), utf8.end());
  }
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  char** argv = pointers.data();
#else
int main(int argc, char** argv) {
#endif
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "itemtool: " << ForTerminal(e.what()) << '\n';
  } catch (...) {
    std::cerr << "itemtool: unexpected failure\n";
  }
  return kFileError;
}
