// Paths as text: the program's texts are UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace itemview {

// The text of a path for messages, in UTF-8, and a path from such a text.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(std::string_view text);

}  // namespace itemview
