// What the Qt windows share about the program itself: its version
// information and its icon.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>

#include "ui/controls.h"
#include "ui/details.h"

class QWidget;

namespace itemview::qt {

// UTF-8 text, as the window logic hands it over, as a QString.
QString Q(std::string_view utf8);

// A described font: its face, or its fallback where the face is missing.
QFont FontOf(const ui::Font& font);

// The program's version information, from the build.
struct VersionInfo {
  std::string_view description;
  std::string_view copyright;
  unsigned major, minor;
};
VersionInfo OwnVersion();

// The program's icon, drawn from data/itemview.svg at 16, 32 and 64 pixels.
QIcon ProgramIcon();

// Screen readers hear the program's windows made of a plain QWidget (the
// Details and Save Game windows, About, the sites list) announced as what
// they are, a window or a dialog, not as Qt's nameless filler. Once is enough.
void AnnounceWindows();
// The 32-pixel picture as a PNG file's bytes (for the desktop's icon theme).
QByteArray ProgramIconPng();

// Window sizes and positions are in twips; the toolkit's device-independent
// pixels are 15 twips.
int Pixels(int twips);

// Where a window of `size` stands in the middle of the screen it is on.
QPoint CentredOnScreen(QSize size);

// Shows a modeless window, centred on the screen when it is new (`shown`
// still false), and brings it to the front.
void ShowInFront(QWidget& window, bool& shown);

// Places a window not yet shown beside its owner, where `place` (given the
// owner's outer rectangle, the window's outer size and the screen's free
// area) puts its outer rectangle. Its frame, not made before it is first
// shown, is taken to be as its owner's.
void PlaceBesideOwner(QWidget& window, ui::PlaceRule place);

}  // namespace itemview::qt
