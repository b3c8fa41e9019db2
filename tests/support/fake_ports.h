// Fakes of the window's ports, shared by the tests
// of the window logic and of both front-ends.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/path_text.h"
#include "item/item_file.h"
#include "ui/layout.h"
#include "ui/ports.h"

namespace itemview::ui {

// The main window, every port of it: records every call in one log, in order.
class FakeView : public ItemView,
                 public DetailsView,
                 public SaveGameView,
                 public WindowPlacement,
                 public Application {
 public:
  void SetTitle(std::string_view text) override {
    title = text;
    log.push_back("title " + title);
  }
  void SetModified(bool value) override {
    modified = value;
    log.push_back(value ? "modified" : "not modified");
  }
  void SetEditable(bool value) override {
    editable = value;
    log.push_back(value ? "editable" : "read-only");
  }
  void SetBoxText(BoxId box, std::string_view text) override {
    boxes[std::string(box.name())] = text;
    log.push_back("box " + std::string(box.name()));
  }
  Size OuterSize() const override { return outer; }
  Size ScreenSize() const override { return screen; }
  void SetTop(float value) override {
    top = value;
    log.push_back("top");
  }
  void SetLeft(float value) override {
    left = value;
    log.push_back("left");
  }
  void ShowAbout() override { log.push_back("about"); }
  void ShowSites() override { log.push_back("sites"); }
  void ShowDetails(const Details& shown) override {
    details = shown;
    log.push_back("details");
  }
  void RefreshDetails(const Details& shown) override {
    details = shown;
    log.push_back("refresh details");
  }
  void CloseDetails() override { log.push_back("close details"); }
  void ShowSaveGame(const SaveWindow& window) override {
    save_window = window;
    log.push_back("save game " + window.title);
  }
  void CopyText(std::string_view text) override {
    copied = text;
    log.push_back("copy");
  }
  void EnableCommand(Command command, bool enabled, bool checked) override {
    commands[command] = {enabled, checked};
    log.push_back(std::string(enabled ? "enable " : "disable ") + CommandName(command) +
                  (checked ? " checked" : ""));
  }
  void SetCommandCaption(Command command, std::string_view caption) override {
    captions[command] = caption;
    log.push_back("caption " + std::string(caption));
  }
  // A command's caption: the last one given, else the menu's own.
  std::string caption(Command command) const {
    const auto it = captions.find(command);
    return it == captions.end() ? std::string(MenuItemOf(command).caption) : it->second;
  }
  // Whether a command is enabled (Save As by default); none until the
  // presenter says.
  std::optional<bool> enabled(Command command = Command::SaveAs) const {
    const auto it = commands.find(command);
    return it == commands.end() ? std::nullopt : std::optional(it->second.enabled);
  }
  bool checked(Command command) const {
    const auto it = commands.find(command);
    return it != commands.end() && it->second.checked;
  }
  void Quit() override {
    ++quits;
    log.push_back("quit");
  }

  std::vector<std::string> log;
  std::string title{kProgramTitle};
  std::map<std::string, std::string> boxes;
  Size outer{10815, 6450};
  Size screen{19200, 14400};
  std::optional<float> top, left;
  int quits = 0;
  std::optional<bool> modified;  // none until the presenter says
  bool editable = false;
  struct CommandState {
    bool enabled, checked;
  };
  std::map<Command, CommandState> commands;  // as the presenter set them last
  std::map<Command, std::string> captions;   // the captions the presenter gave
  std::optional<Details> details;            // the last contents given
  std::optional<SaveWindow> save_window;     // the Save Game window's last contents
  std::string copied;

 private:
  static const char* CommandName(Command command) {
    switch (command) {
      case Command::Load:
        return "Load";
      case Command::OpenSaveGame:
        return "OpenSaveGame";
      case Command::Save:
        return "Save";
      case Command::SaveAs:
        return "SaveAs";
      case Command::Exit:
        return "Exit";
      case Command::Undo:
        return "Undo";
      case Command::Redo:
        return "Redo";
      case Command::EditMode:
        return "EditMode";
      case Command::CopyDescription:
        return "CopyDescription";
      case Command::About:
        return "About";
      case Command::Internet:
        return "Internet";
      case Command::Details:
        return "Details";
    }
    return "?";
  }
};

// The ports of a whole window, every part of it played by `view`.
inline MainPorts PortsOf(FakeView& view, FileDialog& dialog, MessageBoxPort& messages, AskPort& ask,
                         Files& files, std::function<void()> register_file_types = {}) {
  return {view,   view,     view, &view, &view,
          dialog, messages, ask,  files, std::move(register_file_types)};
}

// A file dialog that gives what it is told and records how it was shown.
class FakeDialog : public FileDialog {
 public:
  struct Shown {
    Form form;
    std::filesystem::path folder, name;
    int filter_index = 0;
    bool operator==(const Shown&) const = default;
  };
  Choice Show(Form form, const std::filesystem::path& folder, const std::filesystem::path& name,
              int filter_index) override {
    forms.push_back(form);
    shown.push_back({form, folder, name, filter_index});
    return next;
  }
  Choice next;
  std::vector<Form> forms;
  std::vector<Shown> shown;
};

// A message box that records what it was asked to show: the texts in
// `shown`, each with its kind and title at the same place.
class FakeMessages : public MessageBoxPort {
 public:
  void ShowMessage(Kind kind, std::string_view title, std::string_view text) override {
    kinds.push_back(kind);
    titles.emplace_back(title);
    shown.emplace_back(text);
  }
  std::vector<Kind> kinds;
  std::vector<std::string> titles;
  std::vector<std::string> shown;
};

// A question that records what it was asked and gives the answers it is
// told, in order; once they run out, what closing the box answers.
class FakeAsk : public AskPort {
 public:
  struct Asked {
    std::string title, text;
    std::vector<Answer> buttons;
    bool operator==(const Asked&) const = default;
  };
  Answer Ask(std::string_view title, std::string_view text,
             std::span<const Answer> buttons) override {
    asked.push_back({std::string(title), std::string(text), {buttons.begin(), buttons.end()}});
    if (answers.empty()) return Closed(buttons);
    const Answer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<Answer> answers;
  std::vector<Asked> asked;
};

// Files in memory, in folders that exist or not: a read of a file that is
// not there, or of a folder, fails; a write into a folder that does not
// exist fails and changes nothing. Errors name the path as the disk's do.
class FakeFiles : public Files {
 public:
  Result<std::vector<std::uint8_t>> Read(const std::filesystem::path& path,
                                         std::size_t count) override {
    if (folders.contains(path)) return Error{ErrorCode::Io, PathText(path), "Is a directory"};
    const auto it = files.find(path);
    if (it == files.end()) return Error{ErrorCode::Io, PathText(path), "No such file or directory"};
    const std::vector<std::uint8_t>& bytes = it->second;
    return std::vector<std::uint8_t>(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
  }
  Status WriteSafely(const std::filesystem::path& path,
                     std::span<const std::uint8_t> bytes) override {
    if (!folders.contains(path.parent_path()))
      return Error{ErrorCode::Io, PathText(path), "No such file or directory"};
    files[path].assign(bytes.begin(), bytes.end());
    return Done{};
  }
  Status WriteNew(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override {
    if (files.contains(path) || folders.contains(path))
      return Error{ErrorCode::Io, PathText(path), "exists already; it is kept as it is"};
    return WriteSafely(path, bytes);
  }
  std::map<std::filesystem::path, std::vector<std::uint8_t>> files;
  std::set<std::filesystem::path> folders{"/items"};
};

}  // namespace itemview::ui
