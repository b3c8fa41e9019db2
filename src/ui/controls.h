// What the small windows are made of, toolkit-neutral: fonts by face, size
// and weight, and controls placed in twips. The About box and the sites list
// are described with these; a front-end creates and places what they say.
#pragma once

#include <span>
#include <string_view>

namespace itemview::ui {

struct Font {
  std::string_view face;
  double points;
  bool bold;
  std::string_view fallback;  // the face to use where `face` is missing
};

// The control font of the main window's boxes and labels, and of the small
// windows' texts and buttons.
inline constexpr Font kControlFont = {
    .face = "MS Sans Serif", .points = 8.0, .bold = false, .fallback = "Tahoma"};
inline constexpr Font kDialogFont = {
    .face = "Tahoma", .points = 8.25, .bold = false, .fallback = "Tahoma"};

enum class ControlKind { Label, Picture, Button, List };

struct Control {
  std::string_view name;  // "lbName", "btnOk"
  ControlKind kind;
  std::string_view text;  // caption, or a label's text until its window fills it
  int left, top, width, height;
  const Font* font = &kDialogFont;
  // A label as wide as its text. With `fit`, `width` is the room its text may
  // take: a face wider than the one it was laid out for is made smaller.
  bool size_to_text = false;
  bool fit = false;
  bool enabled = true;
};

struct SmallWindow {
  std::string_view name;  // "frmAbout"
  std::string_view title;
  int client_width, client_height;
  bool title_bar_buttons;  // system menu, minimize and close
  bool program_icon;       // the program's icon in the title bar
  bool sizable;
  std::span<const Control> controls;  // in tab order
  std::string_view focus;             // the control that has the focus when shown
  // The button that closes the window, its default button: Enter presses it
  // wherever the focus is, and Esc closes the window as well.
  std::string_view closes;
};

// The control called `name`; nullptr when there is none.
const Control* FindControl(const SmallWindow& window, std::string_view name);

// The factor (at most 1) by which a font must shrink so that a text `width`
// wide fits `room`.
double FitScale(double room, double width);

}  // namespace itemview::ui
