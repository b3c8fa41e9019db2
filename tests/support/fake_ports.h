// Fakes of the window's ports, shared by the tests
// of the window logic and of both front-ends.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layout.h"
#include "ui/ports.h"

namespace itemview::ui {

// The main window: records every call in one log, in order.
class FakeView : public MainView {
 public:
  void SetTitle(std::string_view text) override {
    title = text;
    log.push_back("title " + title);
  }
  void SetBoxText(std::string_view box, std::string_view text) override {
    boxes[std::string(box)] = text;
    log.push_back("box " + std::string(box));
  }
  std::string BoxText(std::string_view box) const override {
    const auto it = boxes.find(std::string(box));
    return it == boxes.end() ? std::string() : it->second;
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
  void CopyText(std::string_view text) override {
    copied = text;
    log.push_back("copy");
  }
  void EnableSave(bool enabled) override {
    save_enabled = enabled;
    log.push_back(enabled ? "save on" : "save off");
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
  std::optional<bool> save_enabled;  // never set until the presenter says
  std::optional<Details> details;    // the last contents given
  std::string copied;
};

// A file dialog that gives what it is told and records how it was shown.
class FakeDialog : public FileDialog {
 public:
  struct Shown {
    Form form;
    std::filesystem::path folder, name;
    bool operator==(const Shown&) const = default;
  };
  Choice Show(Form form, const std::filesystem::path& folder,
              const std::filesystem::path& name) override {
    forms.push_back(form);
    shown.push_back({form, folder, name});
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

}  // namespace itemview::ui
