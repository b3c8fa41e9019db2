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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/path_text.h"
#include "item/item_file.h"
#include "itemview_version.h"
#include "save/save_items.h"
#include "ui/about_box.h"
#include "ui/command_line.h"
#include "ui/details.h"
#include "ui/details_json.h"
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

// The window as the page shows it: its item view, its Details table, shown
// always, and its list of a save's items. The page has no position, no small
// windows and no end: a wrong file leaves the page and its item as they were.
class PageView final : public ItemView, public DetailsView, public SaveGameView {
 public:
  void SetTitle(std::string_view text) override {
    title = text;
    ++items_shown;
  }
  void SetModified(bool value) override { modified = value; }
  void SetEditable(bool value) override { editable = value; }
  void SetBoxText(BoxId box, std::string_view text) override {
    boxes[std::string(box.name())] = text;
  }
  void EnableCommand(Command command, bool enabled, bool checked) override {
    commands[command] = {enabled, checked};
  }
  void SetCommandCaption(Command command, std::string_view caption) override {
    captions[command] = caption;
  }
  void ShowDetails(const Details& shown) override { details = shown; }
  void RefreshDetails(const Details& shown) override { details = shown; }
  void CloseDetails() override {}  // the page shows the details always
  void ShowSaveGame(const SaveWindow& shown) override { save = shown; }

  std::string title;
  bool modified = false, editable = false;
  std::map<Command, std::pair<bool, bool>> commands;  // enabled, checked
  std::map<Command, std::string> captions;            // as the presenter changed them
  std::map<std::string, std::string> boxes;
  Details details{};
  std::size_t items_shown = 0;
  SaveWindow save{};
};

// The page picks files to open itself: an Open dialog asked for is kept, for
// the page to show its own. A save is a download: it is named by the item's
// base name and the format's extension, the format the one the page chose
// (its Save as buttons) or else the item's own.
class DownloadDialog final : public FileDialog {
 public:
  Choice Show(Form form, const std::filesystem::path&, const std::filesystem::path&,
              int filter_index) override {
    if (form == Form::Open) {
      open_asked = true;
      return {};
    }
    const auto filter = FilterAt(form, filter_index);
    const auto format = chosen ? chosen : filter ? filter->format : std::nullopt;
    if (!format) return {};
    return {PathFromUtf8(base + "." + std::string(Info(*format).extension)),
            FilterIndexOf(form, *format)};
  }
  std::string base = "item";
  std::optional<ItemFormat> chosen;
  bool open_asked = false;
};

// The page asks no question in a box: each is answered as closing the box
// would (No, Cancel), and kept to be asked in the page. A question whether
// to open a file in another format is shown with a button for Yes; the one
// about changes with Save, Discard and Cancel, whose answer the page gives
// when it tries again, as it gives Yes to Remove From Save's; the browser's
// own question whether to leave takes its place when the page is left.
class InlineQuestions final : public AskPort {
 public:
  Answer Ask(std::string_view, std::string_view text, std::span<const Answer> buttons) override {
    if (yes && std::find(buttons.begin(), buttons.end(), Answer::Yes) != buttons.end())
      return Answer::Yes;
    if (Closed(buttons) == Answer::No) question = text;
    if (std::find(buttons.begin(), buttons.end(), Answer::Discard) != buttons.end()) {
      changes = text;
      return changes_answer;
    }
    return Closed(buttons);
  }
  std::string question;
  std::string changes;
  Answer changes_answer = Answer::Cancel;
  bool yes = false;  // a question with Yes is answered Yes
};

// The page reads no files: it hands the presenter the bytes of the one it
// was given, and those of item files dropped on the Save Game box are
// handed over by name, to be read as those files by the next call. A file
// written is kept, to be downloaded under its name.
class DownloadFiles final : public Files {
 public:
  Result<std::vector<std::uint8_t>> Read(const std::filesystem::path& path,
                                         std::size_t count) override {
    const auto file = handed.find(PathText(path));
    if (file == handed.end())
      return Error{ErrorCode::Io, PathText(path), "the page reads no files"};
    const std::vector<std::uint8_t>& bytes = file->second;
    return std::vector<std::uint8_t>(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
  }
  Status WriteSafely(const std::filesystem::path& path,
                     std::span<const std::uint8_t> bytes) override {
    written.assign(bytes.begin(), bytes.end());
    name = PathText(path);
    return Done{};
  }
  Status WriteNew(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override {
    return WriteSafely(path, bytes);  // a download never replaces a file
  }
  std::vector<std::uint8_t> written;
  std::string name;  // of the last file written; empty when there is none to download
  std::map<std::string, std::vector<std::uint8_t>> handed;
};

// The message the desktop shows in a box, kept to be shown in the page.
class InlineMessages final : public MessageBoxPort {
 public:
  void ShowMessage(Kind, std::string_view, std::string_view text) override { message = text; }
  std::string message;
};

struct Page {
  PageView view;
  DownloadDialog dialog;
  InlineMessages messages;
  InlineQuestions ask;
  DownloadFiles files;
  ItemViewPresenter presenter{
      MainPorts{view, view, view, nullptr, nullptr, dialog, messages, ask, files, {}}};
  SaveWindowHandlers save_handlers = presenter.SaveHandlers();
  std::string reply;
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

Json MenuItemJson(Command command) { return Caption(MenuItemOf(command).caption); }

// What the page shows of the item and of its editing: the title and the
// modified mark, the boxes, the game's and the table's contents, edit mode,
// which commands can run and the captions of Undo and Redo ("Undo Minimum
// Damage"); with a file just written, the name to download it under
// ("download").
Json ItemJson(Page& page) {
  const PageView& view = page.view;
  Json commands = Json::object();
  for (const auto& [command, name] : {std::pair{Command::Undo, "undo"},
                                      {Command::Redo, "redo"},
                                      {Command::Save, "save"},
                                      {Command::EditMode, "edit"}}) {
    const auto state = view.commands.find(command);
    commands[name] = state != view.commands.end() && state->second.first;
  }
  Json captions = Json::object();
  for (const auto& [command, name] : {std::pair{Command::Undo, "undo"}, {Command::Redo, "redo"}}) {
    const auto caption = view.captions.find(command);
    captions[name] =
        caption != view.captions.end() ? Caption(caption->second) : MenuItemJson(command);
  }
  Json reply{{"title", view.title},
             {"modified", view.modified},
             {"editable", view.editable},
             {"commands", commands},
             {"captions", captions},
             {"boxes", view.boxes},
             {"description", DescriptionText(page.presenter.CurrentItem())},
             {"details", DetailsJson(view.details)}};
  if (!page.files.name.empty()) reply["download"] = page.files.name;
  return reply;
}

// The Save Game window as the page draws it: the hero, then each group's
// rows with their ids, places, titles and colours; the row selected after a
// change and the line under the list that says what it did.
Json SaveJson(const SaveWindow& window) {
  Json groups = Json::array();
  for (const SaveGroup& group : window.groups) {
    Json rows = Json::array();
    for (const SaveRow& row : group.rows)
      rows.push_back(Json{{"id", row.id},
                          {"place", row.place},
                          {"title", row.title},
                          {"color", ColorHex(row.rgb())},
                          {"greyed", row.greyed},
                          {"reason", row.reason},
                          {"name", row.AccessibleName(group.caption)}});
    groups.push_back(Json{{"caption", group.caption}, {"rows", rows}});
  }
  return Json{{"title", window.title}, {"hero", window.hero},         {"game", window.game},
              {"groups", groups},      {"selected", window.selected}, {"status", window.status}};
}

// The files of a text that names them one a line.
std::vector<std::filesystem::path> NameLines(std::string_view text) {
  std::vector<std::filesystem::path> files;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    files.push_back(PathFromUtf8(text.substr(0, end)));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return files;
}

// A change to the save open, made through the Save Game window's handlers:
// `change` runs with what the page shows cleared, then the reply says what
// it did: the list ("save") as it is now, the message it gave, Remove's
// question ("ask") when it was not answered yet, "choose" when it asked for
// an item file, "download" with the new save's name.
template <typename Change>
const char* ChangeSave(Change change) {
  Page& page = ThePage();
  page.messages.message.clear();
  page.ask.question.clear();
  page.files.name.clear();
  page.dialog.open_asked = false;
  change(page);
  page.ask.yes = false;
  page.files.handed.clear();
  Json reply{{"save", SaveJson(page.view.save)}};
  if (!page.messages.message.empty()) reply["message"] = page.messages.message;
  if (!page.ask.question.empty()) reply["ask"] = page.ask.question;
  if (page.dialog.open_asked) reply["choose"] = true;
  if (!page.files.name.empty()) reply["download"] = page.files.name;
  return Reply(reply);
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
                  {"background", ColorHex(kGameBoxBackground)},
                  {"border", ColorHex(kGameBoxBorder)}};
  return Reply(Json{{"title", TitleFor("")},
                    {"details_title", kDetailsTitle},
                    {"twips_per_pixel", kTwipsPerPixel},
                    {"frames", frames},
                    {"columns", columns},
                    {"game", game},
                    {"copy_description", MenuItemJson(Command::CopyDescription)},
                    {"commands", Json{{"edit", MenuItemJson(Command::EditMode)},
                                      {"undo", MenuItemJson(Command::Undo)},
                                      {"redo", MenuItemJson(Command::Redo)},
                                      {"save", MenuItemJson(Command::Save)}}},
                    {"about", about},
                    {"sites", sites},
                    {"formats", formats},
                    {"read_limit", read_limit},
                    {"save_limit", save::kMaxSaveSize + 1},
                    {"save_list", kSaveListName},
                    {"save_put", Caption(kPutCaption)},
                    {"save_remove", Caption(kRemoveCaption)},
                    {"name_limit", kNameLimit}});
}

// Opens the `size` bytes of the file called `name` (`name_size` bytes of
// UTF-8) in the format with this extension ("ITM"), or the one the name's
// extension names when it is empty, as at start-up. The reply is
// {"message": ...} when the item cannot be shown (the item shown before
// stays); a save (a name ending in ".sv" with no extension given) replies
// {"save": its items, as the Save Game window lists them} or the message;
// else the title, the box texts, the description Copy Description
// copies, the Details window's contents (as `itemtool describe --json`
// prints them), the state of editing and the name saves download under.
// Bytes of another format than the one asked for add the question whether
// to open them as that format and its extension: "question", "open_as"; as
// DIE they are shown as asked, as ITM or MIF they are not shown ("message"
// is "").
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
  page.ask.changes.clear();
  page.files.name.clear();
  const AskPort::Answer answer = page.ask.changes_answer;  // for this open only
  const std::span<const std::uint8_t> content(bytes, size);
  if (*extension == '\0' && save::IsSaveName(file)) {
    // A save game: its items, for the page to list.
    page.presenter.Saves().Open(content, file);
    if (!page.messages.message.empty()) return Reply(Json{{"message", page.messages.message}});
    return Reply(Json{{"save", SaveJson(page.view.save)}});
  }
  const auto format = FormatFromExtension(*extension != '\0' ? extension : LastThreeUpper(file));
  if (!format) {
    return Reply(Json{{"message", std::string(file) + ": not an item file (" +
                                      ExtensionList("", ", ", " or ") + ") or save (.sv)"}});
  }
  const std::size_t shown = page.view.items_shown;
  page.presenter.Open(*format, content, file);
  page.ask.changes_answer = AskPort::Answer::Cancel;
  // The item on screen has changes and stays: the page asks about them.
  if (!page.ask.changes.empty() && answer == AskPort::Answer::Cancel)
    return Reply(Json{{"changes", page.ask.changes}});
  if (!page.messages.message.empty()) {
    Json reply{{"message", page.messages.message}};
    if (!page.files.name.empty()) reply["download"] = page.files.name;
    return Reply(reply);
  }
  Json reply = Json::object();
  if (page.view.items_shown == shown) {
    reply["message"] = "";  // a question answered No: the item on screen stays
  } else {
    page.dialog.base = SaveBaseName(file);
    reply = ItemJson(page);
    reply["save_name"] = page.dialog.base;
  }
  if (const auto real = OtherFormatsHeader(*format, content); real && !page.ask.question.empty()) {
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
  const auto found = page.presenter.Saves().Extractable(id);
  if (!found) return Reply(Json{{"message", found.error().Message()}});
  const save::SaveItem* item = found.value();
  page.ask.changes.clear();
  page.files.name.clear();
  const AskPort::Answer answer = page.ask.changes_answer;  // for this choice only
  page.presenter.ShowSaveItem(id);
  page.ask.changes_answer = AskPort::Answer::Cancel;
  // The item on screen has changes and stays: the page asks about them.
  if (!page.ask.changes.empty() && answer == AskPort::Answer::Cancel)
    return Reply(Json{{"changes", page.ask.changes}});
  std::string name = save::ExtractName(*item, ItemFormat::ITM);
  name.resize(name.rfind('.'));
  page.dialog.base = name;
  Json reply = ItemJson(page);
  reply["save_name"] = std::move(name);
  return Reply(reply);
}

// What a drop of files with these names (UTF-8, one a line) does, as in the
// windows: {"open": the position of the one to open, or null, "warning":
// the text that names the others, or ""}.
EMSCRIPTEN_KEEPALIVE const char* itemview_plan_drop(const char* names) {
  const ItemViewPresenter::DropPlan plan = ItemViewPresenter::PlanDrop(NameLines(names));
  return Reply(
      Json{{"open", plan.open ? Json(*plan.open) : Json(nullptr)}, {"warning", plan.warning}});
}

// Save As in the format with this extension: the bytes of the file written,
// itemview_saved_size tells how many; the item counts as saved. Null for no
// such format, or no item.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* itemview_save(const char* extension) {
  Page& page = ThePage();
  const auto format = FormatFromExtension(extension);
  if (!format) return nullptr;
  page.files.name.clear();
  page.dialog.chosen = format;
  page.presenter.Run(Command::SaveAs);
  page.dialog.chosen.reset();
  return page.files.name.empty() ? nullptr : page.files.written.data();
}

// The size of the file written last (by itemview_save, or by Save through
// itemview_command or itemview_open), whose bytes itemview_saved gives.
EMSCRIPTEN_KEEPALIVE std::size_t itemview_saved_size() { return ThePage().files.written.size(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* itemview_saved() { return ThePage().files.written.data(); }

// The item and its editing as the page shows them (see ItemJson).
EMSCRIPTEN_KEEPALIVE const char* itemview_state() { return Reply(ItemJson(ThePage())); }

// A command of the Edit menu or Save: "edit" (edit mode on or off), "undo",
// "redo", "save". The reply is the state after it, with "download" when a
// file was written.
EMSCRIPTEN_KEEPALIVE const char* itemview_command(const char* name) {
  Page& page = ThePage();
  const std::string_view command(name);
  page.files.name.clear();
  if (command == "edit") page.presenter.Run(Command::EditMode);
  if (command == "undo") page.presenter.Run(Command::Undo);
  if (command == "redo") page.presenter.Run(Command::Redo);
  if (command == "save") page.presenter.Run(Command::Save);
  return Reply(ItemJson(page));
}

// The answer to the question about changes for the next itemview_open:
// 1 Save, 2 Discard; anything else Cancel.
EMSCRIPTEN_KEEPALIVE void itemview_answer_changes(int answer) {
  ThePage().ask.changes_answer = answer == 1   ? AskPort::Answer::Save
                                 : answer == 2 ? AskPort::Answer::Discard
                                               : AskPort::Answer::Cancel;
}

// A value typed in edit mode (`size` bytes of UTF-8) for the box with this
// control name, or for the member of the Details table at `row` when `box`
// is empty: {"reason": why it was refused}, or the state after it.
EMSCRIPTEN_KEEPALIVE const char* itemview_edit(const char* box, int row, const char* text,
                                               std::size_t size) {
  Page& page = ThePage();
  const std::string_view value(text, size);
  const std::string_view name(box);
  Status taken = Error{ErrorCode::UnknownField, {}, "no box " + std::string(name)};
  if (name.empty()) {
    taken = row < 0 ? taken : page.presenter.EditMember(static_cast<std::size_t>(row), value);
  } else {
    for (const BoxId id : kTabOrder)
      if (id.name() == name) taken = page.presenter.EditBox(id, value);
  }
  if (!taken) return Reply(Json{{"reason", taken.error().reason}});
  return Reply(ItemJson(page));
}

// "Put Item Into Save...": the item on screen into the save opened last, or
// with none {"choose": true}, for the page to ask for item files. The reply
// is ChangeSave's.
EMSCRIPTEN_KEEPALIVE const char* itemview_save_put() {
  return ChangeSave([](Page& page) { page.save_handlers.put(); });
}

// "Remove From Save" for the item `id`: with `yes` 0 the reply asks Remove's
// question ("ask"); with `yes` 1 it is answered Yes and the item taken out.
EMSCRIPTEN_KEEPALIVE const char* itemview_save_remove(const char* id, int yes) {
  return ChangeSave([id, yes](Page& page) {
    page.ask.yes = yes == 1;
    page.save_handlers.remove(id);
  });
}

// Hands over the `size` bytes of the file called `name` (`name_size` bytes
// of UTF-8) for the next itemview_save_drop, which reads them as that file.
EMSCRIPTEN_KEEPALIVE void itemview_hand_over(const char* name, std::size_t name_size,
                                             const std::uint8_t* bytes, std::size_t size) {
  ThePage().files.handed[std::string(name, name_size)].assign(bytes, bytes + size);
}

// Files dropped on the Save Game box (their names UTF-8, one a line, their
// bytes handed over first): the item files among them go into the save
// together, as on the windows' Save Game window. The reply is ChangeSave's.
EMSCRIPTEN_KEEPALIVE const char* itemview_save_drop(const char* names) {
  return ChangeSave([files = NameLines(names)](Page& page) { page.save_handlers.drop(files); });
}

// Whether the page may be left: 0 when the presenter keeps it open, and
// the page asks the browser to ask.
EMSCRIPTEN_KEEPALIVE int itemview_may_leave() { return ThePage().presenter.MayClose() ? 1 : 0; }

}  // extern "C"
