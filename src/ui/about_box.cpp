/*
 * Builds the About box's version caption from major and minor numbers.
 */
#include "ui/about_box.h"

namespace itemview::ui {

std::string VersionCaption(unsigned major, unsigned minor) {
  return "Beta " + std::to_string(major) + " Build " + std::to_string(minor);
}

}  // namespace itemview::ui
