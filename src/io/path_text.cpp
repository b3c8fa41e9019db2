/*
 * Converts paths to and from UTF-8 text by copying the char8_t code units byte for byte.
 */
#include "io/path_text.h"

namespace itemview {

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return {std::u8string(text.begin(), text.end())};
}

}  // namespace itemview
