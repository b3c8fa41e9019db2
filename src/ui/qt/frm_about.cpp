/*
 * Fills the About box's three labels from the program's own version information as the window is
 * built, then refits each label to its new text.
 */
#include "ui/qt/frm_about.h"

#include <QLabel>

#include "ui/qt/program.h"

namespace itemview::qt {

frmAbout::frmAbout(QWidget* owner) : SmallWindow(ui::kAboutBox, owner) { Form_Load(); }

void frmAbout::Form_Load() {
  const VersionInfo version = OwnVersion();
  Control<QLabel>("lbCopy")->setText(Q(version.copyright));
  Control<QLabel>("lbDesc")->setText(Q(version.description));
  Control<QLabel>("lbVer")->setText(Q(ui::VersionCaption(version.major, version.minor)));
  for (const char* label : {"lbCopy", "lbDesc", "lbVer"}) Refit(label);  // fit the new texts
}

}  // namespace itemview::qt
