#include "ui/qt/frm_inter.h"

#include <QListWidget>
#include <QPushButton>

#include "ui/qt/program.h"
#include "ui/sites_list.h"

namespace itemview::qt {

frmInter::frmInter(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmInter"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(ui::kSitesTitle));
  setWindowIcon(ProgramIcon());
  // Owned by the main window, above it. System menu, minimize and close; no
  // maximize; not resizable.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Pixels(3990), Pixels(1665));

  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  setFont(font);

  auto* lbSites = new QListWidget(this);
  lbSites->setObjectName(QStringLiteral("lbSites"));
  lbSites->setSelectionMode(QAbstractItemView::SingleSelection);
  lbSites->setGeometry(0, 0, Pixels(3975), Pixels(1035));
  for (const std::string_view site : ui::kSites) lbSites->addItem(Q(site));

  const auto button = [this](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(Pixels(left), Pixels(1200), Pixels(1215), Pixels(375));
    b->setAutoDefault(true);  // Enter presses it while it has the focus
    return b;
  };
  QPushButton* btnOk = button("btnOk", "&Ok", 120);
  button("btnVisit", "&Visit", 2640)->setEnabled(false);
  connect(btnOk, &QPushButton::clicked, this, &QWidget::close);

  setTabOrder(lbSites, btnOk);
  lbSites->setFocus();
}

void frmInter::ShowAgain() { ShowInFront(*this, shown_); }

}  // namespace itemview::qt
