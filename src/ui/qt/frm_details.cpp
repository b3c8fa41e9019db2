#include "ui/qt/frm_details.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "ui/qt/program.h"

namespace itemview::qt {

namespace {

QColor ColorOf(ui::Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// The table of members; the copy key (Ctrl+C) copies whole selected rows,
// where a table copies only its current cell.
class FieldTable final : public QTableWidget {
 public:
  FieldTable(QWidget* parent, std::function<void()> copy)
      : QTableWidget(parent), copy_(std::move(copy)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->matches(QKeySequence::Copy)) return QTableWidget::keyPressEvent(event);
    copy_();
    event->accept();
  }

 private:
  std::function<void()> copy_;
};

}  // namespace

GameBoxArea::GameBoxArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picGame"));
}

void GameBoxArea::SetDetails(const ui::Details* details) {
  details_ = details;
  setFixedHeight(Pixels(details->area_height));
  update();
}

void GameBoxArea::paintEvent(QPaintEvent*) {
  if (!details_) return;
  QPainter painter(this);
  const int box_width = std::min(Pixels(ui::kGameBoxWidth), width());
  const int left = (width() - box_width) / 2;
  painter.setPen(ColorOf(ui::kGameBoxBorder));
  painter.setBrush(ColorOf(ui::kGameBoxBackground));
  for (const ui::GameBoxFrame& box : details_->boxes)
    painter.drawRect(left, Pixels(box.top), box_width - 1, Pixels(box.height) - 1);
  const QFont font = FontOf(ui::kGameFont), title_font = FontOf(ui::kGameTitleFont);
  for (const ui::GameLine& line : details_->lines) {
    painter.setFont(line.bold ? title_font : font);
    painter.setPen(ColorOf(line.color));
    painter.drawText(QRect(left, Pixels(line.top), box_width, Pixels(ui::kGameLineHeight)),
                     Qt::AlignCenter | Qt::TextSingleLine, Q(line.text));
  }
}

frmDetails::frmDetails(QWidget* owner)
    : QWidget(owner, Qt::Window),
      area_(new GameBoxArea(this)),
      table_(new FieldTable(this, [this] { CopySelection(); })) {
  setObjectName(Q(ui::kDetailsName));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(ui::kDetailsTitle));
  setWindowIcon(ProgramIcon());
  addActions(owner->actions());  // the main window's shortcut keys work here too
  resize(Pixels(ui::kDetailsClientWidth), Pixels(ui::kDetailsClientHeight));

  table_->setObjectName(QStringLiteral("lvFields"));
  table_->setColumnCount(static_cast<int>(ui::kDetailsColumns.size()));
  QStringList captions;
  for (const ui::DetailsColumn& column : ui::kDetailsColumns) captions << Q(column.caption);
  table_->setHorizontalHeaderLabels(captions);
  for (int c = 0; c < table_->columnCount(); ++c)
    table_->setColumnWidth(c, Pixels(ui::kDetailsColumns[static_cast<std::size_t>(c)].width));
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setWordWrap(false);

  auto* layout = new QVBoxLayout(this);
  const int margin = Pixels(ui::kDetailsMargin);
  layout->setContentsMargins(0, 0, 0, margin);
  layout->setSpacing(0);
  layout->addWidget(area_);
  auto* table_row = new QHBoxLayout;
  table_row->setContentsMargins(margin, 0, margin, 0);
  table_row->addWidget(table_);
  layout->addLayout(table_row, 1);
}

void frmDetails::SetDetails(const ui::Details& details) {
  details_ = details;
  table_->setRowCount(static_cast<int>(details_.rows.size()));
  for (int r = 0; r < table_->rowCount(); ++r) {
    const ui::DetailsRow& row = details_.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < table_->columnCount(); ++c) {
      const auto column = static_cast<std::size_t>(c);
      QTableWidgetItem* cell = table_->item(r, c);
      if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(ui::kDetailsColumns[column].numeric
                                   ? Qt::AlignRight | Qt::AlignVCenter
                                   : Qt::AlignLeft | Qt::AlignVCenter);
        table_->setItem(r, c, cell);
      }
      cell->setText(Q(row[column]));  // the selection stays where it was
    }
  }
  area_->SetDetails(&details_);
}

void frmDetails::ShowAgain() { ShowInFront(*this, shown_); }

void frmDetails::CopySelection() {
  std::vector<std::size_t> selected;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    selected.push_back(static_cast<std::size_t>(index.row()));
  QGuiApplication::clipboard()->setText(Q(ui::RowsAsText(details_, selected, "\n")));
}

}  // namespace itemview::qt
