// Fakes of the window's ports and small item helpers, shared by the tests
// of the window logic and of both front-ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "item/item_record.h"
#include "ui/main_window.h"

namespace itemview::ui {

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

// Puts `text` at the start of a text field; the rest of it becomes NUL.
template <std::size_t N>
void SetText(Text<N>& field, std::string_view text) {
  field = {};
  std::memcpy(field.data(), text.data(), std::min(N, text.size()));
}

inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace itemview::ui
