// Fakes of the window's ports, shared by the tests
// of the window logic and of both front-ends.
#pragma once

#include <algorithm>
#include <cstring>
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
  std::optional<Details> details;  // the last contents given
};

// A file dialog that gives what it is told and records how it was shown.
class FakeDialog : public FileDialog {
 public:
  Choice Show(Form form) override {
    forms.push_back(form);
    return next;
  }
  Choice next;
  std::vector<Form> forms;
};

// A message box that records what it was asked to show.
class FakeMessages : public MessageBoxPort {
 public:
  void ShowStop(std::string_view text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

}  // namespace itemview::ui
