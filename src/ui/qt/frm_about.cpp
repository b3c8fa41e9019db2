#include "ui/qt/frm_about.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "ui/about_box.h"
#include "ui/qt/program.h"

namespace itemview::qt {

namespace {

QLabel* AddLabel(QWidget* parent, const char* name, std::string_view text, const QFont& font,
                 int left, int top) {
  auto* label = new QLabel(Q(text), parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->move(Pixels(left), Pixels(top));
  label->adjustSize();
  return label;
}

// The program's name in its rounded face. Where that face is missing a
// stand-in is used, made smaller if need be so that the name keeps to the
// width it was laid out for.
QFont NameFont() {
  QFont font(QStringLiteral("Arial Rounded MT Bold"));
  font.setPointSizeF(20.25);
  font.setBold(true);
  const int room = Pixels(3435);
  const int width = QFontMetrics(font).horizontalAdvance(Q(ui::kAboutName));
  if (width > room) font.setPointSizeF(20.25 * room / width);
  return font;
}

}  // namespace

frmAbout::frmAbout(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName(QStringLiteral("frmAbout"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(ui::kAboutTitle));
  // Owned by the main window, above it: a title, a sizable border, no
  // buttons and no icon of its own (an empty picture, not the owner's).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QPixmap none(32, 32);
  none.fill(Qt::transparent);
  setWindowIcon(QIcon(none));
  resize(Pixels(4680), Pixels(2385));

  auto* picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setPixmap(ProgramIcon().pixmap(32, 32));
  picIcon->setBackgroundRole(QPalette::Base);
  picIcon->setAutoFillBackground(true);
  picIcon->setGeometry(Pixels(120), Pixels(120), 32, 32);

  QFont text(QStringLiteral("Tahoma"));
  text.setPointSizeF(8.25);
  lbName_ = AddLabel(this, "lbName", ui::kAboutName, NameFont(), 840, 120);
  lbCopy_ = AddLabel(this, "lbCopy", "Copyright", text, 120, 720);
  lbVer_ = AddLabel(this, "lbVer", "Version", text, 120, 1080);
  lbDesc_ = AddLabel(this, "lbDesc", "Description", text, 120, 1440);

  auto* btnOk = new QPushButton(QStringLiteral("&Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setFont(text);
  btnOk->setGeometry(Pixels(1800), Pixels(1920), Pixels(1215), Pixels(375));
  btnOk->setAutoDefault(true);  // Enter presses it while it has the focus
  connect(btnOk, &QPushButton::clicked, this, &QWidget::close);
  btnOk->setFocus();

  Form_Load();
}

void frmAbout::Form_Load() {
  const VersionInfo version = OwnVersion();
  lbCopy_->setText(Q(version.copyright));
  lbDesc_->setText(Q(version.description));
  lbVer_->setText(Q(ui::VersionCaption(version.major, version.minor)));
  for (QLabel* label : {lbCopy_, lbDesc_, lbVer_}) label->adjustSize();  // fit the new texts
}

void frmAbout::ShowAgain() { ShowInFront(*this, shown_); }

}  // namespace itemview::qt
