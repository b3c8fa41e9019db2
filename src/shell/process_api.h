// What the registration needs to know about the running program, behind an
// interface so that tests can place the program anywhere.
#pragma once

#include <filesystem>
#include <string>

namespace itemview {

class ProcessApi {
 public:
  virtual ~ProcessApi() = default;

  // The full path of the program's executable, as UTF-8 text
  // ("C:\Program Files\Quib\ItemView.exe").
  virtual std::string ModuleFileName() = 0;
  // The file that a UTF-8 path text names.
  virtual std::filesystem::path FilePath(const std::string& text) = 0;
};

}  // namespace itemview
