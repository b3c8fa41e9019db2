// The web page's way into the item code: plain C functions that the page's
// script calls. Opening an item runs the presenter, as the desktop windows
// do, with ports that keep what it shows: the title, the 36 box texts, the
// Details window's contents and the message it would put in a box. Replies
// are JSON texts in UTF-8, valid until the next call.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#define EMSCRIPTEN_KEEPALIVE  // built natively for the fuzzer
#endif

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/path_text.h"
#include "item/describe.h"
#include "item/item_file.h"
#include "itemview_version.h"
#include "save/save_items.h"
#include "ui/about_box.h"
#include "ui/command_line.h"
#include "ui/details.h"
#include "ui/file_filters.h"
#include "ui/layout.h"
#include "ui/menus.h"
#include "ui/ports.h"
#include "ui/presenter.h"
#include "ui/save_window.h"
#include "ui/sites_list.h"

namespace {

using namespace itemview;
using namespace itemview::ui;
using Json = nlohmann::ordered_json;

// The window as the page shows it. The page has no position and never ends:
// a wrong file leaves the page and its item as they were.
class PageView final : public MainView {
 public:
  void SetTitle(std::string_view text) override { title = text; }
  void SetBoxText(BoxId box, std::string_view text) override {
    boxes[std::string(box.name())] = text;
  }
  std::string BoxText(BoxId box) const override {
    const auto found = boxes.find(std::string(box.name()));
    return found == boxes.end() ? std::string() : found->second;
  }
  Size OuterSize() const override { return {0, 0}; }
  Size ScreenSize() const override { return {0, 0}; }
  void SetTop(float) override {}
  void SetLeft(float) override {}
  void ShowAbout() override {}
  void ShowSites() override {}
  void ShowDetails(const Details& shown) override { details = shown; }
  void RefreshDetails(const Details& shown) override { details = shown; }
  void ShowSaveGame(const SaveWindow& shown) override { save = shown; }
  void CopyText(std::string_view) override {}  // the page copies with the browser's clipboard
  // The page offers its downloads once an item is shown.
  void EnableCommand(Command, bool, bool) override {}
  void Quit() override {}

  std::string title;
  std::map<std::string, std::string> boxes;
  Details details{};
  SaveWindow save{};
};

// The page picks files itself; the presenter never asks.
class NoDialog final : public FileDialog {
 public:
  Choice Show(Form, const std::filesystem::path&, const std::filesystem::path&, int) override {
    return {};
  }
};

// The page asks no question in a box: each is answered as closing the box
// would (No, Cancel). A question whether to open a file in another format is
// kept, to be shown in the page with a button for Yes; the browser's own
// question whether to leave takes the place of the one about changes.
class InlineQuestions final : public AskPort {
 public:
  Answer Ask(std::string_view, std::string_view text, std::span<const Answer> buttons) override {
    if (Closed(buttons) == Answer::No) question = text;
    return Closed(buttons);
  }
  std::string question;
};

// The page reads no files: it hands the presenter the bytes of the one it
// was given.
class NoFiles final : public Files {
 public:
  Result<std::vector<std::uint8_t>> Read(const std::filesystem::path& path, std::size_t) override {
    return Error{ErrorCode::Io, PathText(path), "the page reads no files"};
  }
  Status WriteSafely(const std::filesystem::path& path, std::span<const std::uint8_t>) override {
    return Error{ErrorCode::Io, PathText(path), "the page writes no files"};
  }
};

// The message the desktop shows in a box, kept to be shown in the page.
class InlineMessages final : public MessageBoxPort {
 public:
  void ShowMessage(Kind, std::string_view, std::string_view text) override { message = text; }
  std::string message;
};

struct Page {
  PageView view;
  NoDialog dialog;
  InlineMessages messages;
  InlineQuestions ask;
  NoFiles files;
  ItemViewPresenter presenter{MainPorts{view, dialog, messages, ask, files, {}}};
  std::string reply;
  std::vector<std::uint8_t> image;
};

Page& ThePage() {
  static Page page;
  return page;
}

const char* Reply(const Json& json) {
  // A file name is the one text from outside; bytes that are no UTF-8 in it
  // become U+FFFD instead of stopping the page.
  ThePage().reply = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  return ThePage().reply.c_str();
}

std::string Hex(Rgb color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t part : {color.red, color.green, color.blue}) {
    text += kDigits[part >> 4];
    text += kDigits[part & 15];
  }
  return text;
}

// A caption with an access key ("&About") as its text and its key.
Json Caption(std::string_view caption) {
  std::string text;
  std::string key;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) key = caption[i + 1];
    if (caption[i] != '&') text += caption[i];
  }
  return Json{{"text", text}, {"key", key}};
}

// A frame whose first row is at `tab_index` in the tab order.
Json FrameJson(const Frame& frame, std::size_t tab_index) {
  Json rows = Json::array();
  for (std::size_t r = 0; r < frame.row_count; ++r) {
    const BoxId box = kTabOrder[tab_index + r];
    rows.push_back(Json{
        {"label", frame.rows[r].label}, {"caption", box.field().caption}, {"box", box.name()}});
  }
  return Json{{"name", frame.name}, {"left", frame.left}, {"rows", rows}};
}

Json MenuItemJson(Command command) {
  for (const Menu& menu : kMenus)
    for (const MenuItem& item : menu.items)
      if (!item.separator() && item.command == command) return Caption(item.caption);
  return nullptr;
}

Json RectJson(const GameRect& rect) {
  return Json{
      {"left", rect.left}, {"top", rect.top}, {"width", rect.width}, {"height", rect.height}};
}

Json DetailsJson(const Details& details) {
  Json boxes = Json::array();
  for (const GameBox& box : details.boxes) {
    Json lines = Json::array();
    for (const GameLine& line : box.lines)
      lines.push_back(Json{{"text", line.text},
                           {"color", Hex(line.color)},
                           {"left", line.left},
                           {"width", line.width},
                           {"top", line.top}});
    boxes.push_back(Json{{"frame", RectJson(box.frame)},
                         {"divider", box.divider ? RectJson(*box.divider) : Json(nullptr)},
                         {"lines", lines}});
  }
  return Json{{"boxes", boxes}, {"dropped", details.dropped}, {"rows", details.rows}};
}

// The Save Game window as the page draws it: the hero, then each group's
// rows with their ids, places, titles and colours.
Json SaveJson(const SaveWindow& window) {
  Json groups = Json::array();
  for (const SaveGroup& group : window.groups) {
    Json rows = Json::array();
    for (const SaveRow& row : group.rows)
      rows.push_back(Json{{"id", row.id},
                          {"place", row.place},
                          {"title", row.title},
                          {"color", Hex(row.rgb())},
                          {"greyed", row.greyed},
                          {"reason", row.reason},
                          {"name", row.AccessibleName(group.caption)}});
    groups.push_back(Json{{"caption", group.caption}, {"rows", rows}});
  }
  return Json{
      {"title", window.title}, {"hero", window.hero}, {"game", window.game}, {"groups", groups}};
}

// The longest file name the page takes, in UTF-8 bytes: far more than any
// file system gives a file, and small beside the page's memory.
constexpr std::size_t kNameLimit = 4096;

// The name a save downloads under, before its extension: the file's name
// without its last extension, or "item" where that leaves nothing but dots.
std::string SaveBaseName(std::string_view file) {
  const std::size_t dot = file.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? file : file.substr(0, dot);
  if (base.find_first_not_of('.') == std::string_view::npos) return "item";
  return std::string(base);
}

// The current item as the page shows it, downloaded under `save_name`.
Json ItemReply(const Page& page, std::string save_name) {
  return Json{{"title", page.view.title},
              {"boxes", page.view.boxes},
              {"description", DescriptionText(page.presenter.CurrentItem())},
              {"color", ColorName(Describe(page.presenter.CurrentItem()).color)},
              {"details", DetailsJson(page.view.details)},
              {"save_name", std::move(save_name)}};
}

}  // namespace

extern "C" {

// What the page is made of: the window's frames, rows and captions, the
// table's columns, the game box's measures and colours, the small windows'
// texts, the formats and how many bytes of a file are ever read.
EMSCRIPTEN_KEEPALIVE const char* itemview_page() {
  Json frames = Json::array();
  std::size_t tab_index = 0;
  for (const Frame& frame : kFrames) {
    frames.push_back(FrameJson(frame, tab_index));
    tab_index += frame.row_count;
  }
  Json columns = Json::array();
  for (const DetailsColumn& column : kDetailsColumns)
    columns.push_back(Json{{"caption", column.caption}, {"numeric", column.numeric}});
  Json formats = Json::array();
  std::size_t read_limit = 0;
  for (const ItemFormat format : kFormats) {
    formats.push_back(
        Json{{"extension", Info(format).extension}, {"description", Info(format).description}});
    read_limit = std::max(read_limit, FileLength(format));
  }
  const Json about{
      {"menu", MenuItemJson(Command::About)},
      {"title", kAboutBox.title},
      {"name", kAboutName},
      {"copyright", version::kCopyright},
      {"version", VersionCaption(version::kMajor, version::kMinor)},
      {"description", version::kDescription},
      {"ok", Caption(FindControl(kAboutBox, kAboutBox.closes)->text)},
  };
  const Json sites{
      {"menu", MenuItemJson(Command::Internet)},
      {"title", kSitesList.title},
      {"sites", kSites},
      {"ok", Caption(FindControl(kSitesList, kSitesList.closes)->text)},
  };
  const Json game{{"line_height", kGameLineHeight},
                  {"gap", kGameBoxGap},
                  {"dropped_caption", kDroppedCaption},
                  {"background", Hex(kGameBoxBackground)},
                  {"border", Hex(kGameBoxBorder)}};
  return Reply(Json{{"title", TitleFor("")},
                    {"details_title", kDetailsTitle},
                    {"twips_per_pixel", kTwipsPerPixel},
                    {"frames", frames},
                    {"columns", columns},
                    {"game", game},
                    {"copy_description", MenuItemJson(Command::CopyDescription)},
                    {"about", about},
                    {"sites", sites},
                    {"formats", formats},
                    {"read_limit", read_limit},
                    {"save_limit", save::kMaxSaveSize + 1},
                    {"save_list", kSaveListName},
                    {"name_limit", kNameLimit}});
}

// Opens the `size` bytes of the file called `name` (`name_size` bytes of
// UTF-8) in the format with this extension ("ITM"), or the one the name's
// extension names when it is empty, as at start-up. The reply is
// {"message": ...} when the item cannot be shown (the item shown before
// stays); a save (a name ending in ".sv" with no extension given) replies
// {"save": its items, as the Save Game window lists them} or the message; else the title, the box
// texts, the title's colour name, the Details window's contents and the name saves download under,
// and with bytes of another format opened as asked the question whether to open them as that format
// instead and its extension: "question", "open_as".
EMSCRIPTEN_KEEPALIVE const char* itemview_open(const char* name, std::size_t name_size,
                                               const char* extension, const std::uint8_t* bytes,
                                               std::size_t size) {
  Page& page = ThePage();
  const std::string_view file(name, name_size);
  if (file.size() > kNameLimit) {
    return Reply(
        Json{{"message", std::string(file.substr(0, 64)) + "...: the file name is longer than " +
                             std::to_string(kNameLimit) + " bytes"}});
  }
  page.messages.message.clear();
  page.ask.question.clear();
  const std::span<const std::uint8_t> content(bytes, size);
  if (*extension == '\0' && LastThreeUpper(file) == ".SV") {
    // A save game: its items, for the page to list.
    page.presenter.OpenSaveGame(content, file);
    if (!page.messages.message.empty()) return Reply(Json{{"message", page.messages.message}});
    return Reply(Json{{"save", SaveJson(page.view.save)}});
  }
  const auto format = FormatFromExtension(*extension != '\0' ? extension : LastThreeUpper(file));
  if (!format) {
    return Reply(Json{{"message", std::string(file) + ": not an item file (" +
                                      ExtensionList("", ", ", " or ") + ") or save (.sv)"}});
  }
  page.presenter.Open(*format, content, file);
  if (!page.messages.message.empty()) return Reply(Json{{"message", page.messages.message}});
  Json reply = ItemReply(page, SaveBaseName(file));
  if (const auto real = FormatFromHeader(content); real && !page.ask.question.empty()) {
    reply["question"] = page.ask.question;
    reply["open_as"] = Info(*real).extension;
  }
  return Reply(reply);
}

// Shows the item `id` ("body:head") of the save opened last, as itemview_open
// shows an item; it downloads under the name `itemtool extract` gives it.
// {"message": ...} when the save has no such item, or holds it only packed.
EMSCRIPTEN_KEEPALIVE const char* itemview_show_save_item(const char* id) {
  Page& page = ThePage();
  const save::SaveGame* game = page.presenter.OpenSave();
  const save::SaveItem* item = game ? save::FindItem(*game, id) : nullptr;
  if (item == nullptr || !item->extractable)
    return Reply(Json{{"message", std::string(id) + ": no item of the save to show"}});
  page.presenter.ShowSaveItem(id);
  std::string name = save::ExtractName(*item, ItemFormat::ITM);
  name.resize(name.rfind('.'));
  return Reply(ItemReply(page, std::move(name)));
}

// What a drop of files with these names (UTF-8, one a line) does, as in the
// windows: {"open": the position of the one to open, or null, "warning":
// the text that names the others, or ""}.
EMSCRIPTEN_KEEPALIVE const char* itemview_plan_drop(const char* names) {
  std::vector<std::filesystem::path> files;
  std::string_view rest(names);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    files.push_back(PathFromUtf8(rest.substr(0, end)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  const ItemViewPresenter::DropPlan plan = ItemViewPresenter::PlanDrop(files);
  return Reply(
      Json{{"open", plan.open ? Json(*plan.open) : Json(nullptr)}, {"warning", plan.warning}});
}

// The bytes of the current item as a file of the format with this
// extension; itemview_saved_size tells how many. Null for no such format.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* itemview_save(const char* extension) {
  const auto format = FormatFromExtension(extension);
  if (!format) return nullptr;
  ThePage().image = FileImage(*format, ThePage().presenter.CurrentItem());
  return ThePage().image.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t itemview_saved_size() { return ThePage().image.size(); }

// Whether the page may be left: 0 when the presenter keeps it open, and
// the page asks the browser to ask.
EMSCRIPTEN_KEEPALIVE int itemview_may_leave() { return ThePage().presenter.MayClose() ? 1 : 0; }

}  // extern "C"
