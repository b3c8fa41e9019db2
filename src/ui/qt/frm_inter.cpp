/*
 * Fills the sites list box with each entry of ui::kSites, in order, as the window is built.
 */
#include "ui/qt/frm_inter.h"

#include <QListWidget>

#include "ui/qt/program.h"

namespace itemview::qt {

frmInter::frmInter(QWidget* owner) : SmallWindow(ui::kSitesList, owner) {
  auto* lbSites = Control<QListWidget>("lbSites");
  for (const std::string_view site : ui::kSites) lbSites->addItem(Q(site));
}

}  // namespace itemview::qt
