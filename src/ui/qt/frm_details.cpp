/*
 * Shows one item in a separate window. GameBoxArea paints the game's boxes, the verdict and the
 * dropped lines from a ui::Details it points at, and a FieldTable below it lists the details'
 * rows. frmDetails keeps its own copy of the details: SetDetails fills the table from that copy,
 * then hands the area a pointer to it. Text typed into the value column goes to the edit callback,
 * and a refused value marks its cell. Ctrl+C copies the selected rows, Esc closes the window, and
 * closing runs the closed callback.
 */
#include "ui/qt/frm_details.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QToolTip>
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
  // Only the copy key is taken over; every other key keeps the table's own handling, editing
  // included.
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

// Only the pointer is kept, so the details must outlive this widget; frmDetails passes its own
// member copy.
void GameBoxArea::SetDetails(const ui::Details* details) {
  details_ = details;
  setFixedHeight(Pixels(details->area_height));
  update();
}

// Draws nothing until SetDetails has given it details.
void GameBoxArea::paintEvent(QPaintEvent*) {
  if (!details_) return;
  QPainter painter(this);
  painter.setFont(FontOf(ui::kGameFont));
  // Centres the layout's width in the widget, clamped to 0 so a narrower widget draws from its
  // left edge.
  const int area_left = std::max(0, (width() - Pixels(details_->area_width)) / 2);
  const int line_height = Pixels(ui::kGameLineHeight);
  for (const ui::GameBox& box : details_->boxes) {
    const QRect frame(area_left + Pixels(box.frame.left), Pixels(box.frame.top),
                      Pixels(box.frame.width), Pixels(box.frame.height));
    painter.setPen(ColorOf(ui::kGameBoxBorder));
    painter.setBrush(ColorOf(ui::kGameBoxBackground));
    // Shrunk by one pixel because the one-pixel outline falls outside a rectangle's right and
    // bottom edges.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    // At least one pixel high, so a thin divider that rounds to 0 pixels still shows.
    if (box.divider)
      painter.fillRect(frame.left() + Pixels(box.divider->left),
                       frame.top() + Pixels(box.divider->top), Pixels(box.divider->width),
                       std::max(1, Pixels(box.divider->height)), ColorOf(ui::kGameBoxBorder));
    for (const ui::GameLine& line : box.lines) {
      // Centred in its room when it fits, else from the room's left edge
      // and cut at its right.
      const QString text = Q(line.text);
      const QRect room(frame.left() + Pixels(line.left), frame.top() + Pixels(line.top),
                       Pixels(line.width), line_height);
      const bool fits = painter.fontMetrics().horizontalAdvance(text) <= room.width();
      painter.setPen(ColorOf(line.color));
      // Clips to the room's column over the whole frame height, so a line too long to fit is cut
      // at the room's right edge rather than spilling into the next one.
      painter.setClipRect(room.left(), frame.top(), room.width(), frame.height());
      const int across = fits ? Qt::AlignHCenter : Qt::AlignLeft;
      painter.drawText(room, across | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                       text);
      // Without this, the verdict and the dropped lines drawn later would stay clipped to the last
      // room.
      painter.setClipping(false);
    }
  }
  // Whether the item is what its seed makes.
  painter.setPen(palette().color(QPalette::WindowText));
  const int margin = Pixels(ui::kDetailsMargin);
  painter.drawText(QRect(margin, Pixels(details_->verdict_top), width() - 2 * margin, line_height),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, Q(details_->verdict));
  if (details_->dropped.empty()) return;
  // The lines the game drops, dimmed, under their caption.
  const ui::GameBox& info = details_->boxes.front();
  painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
  QRect room(area_left + Pixels(info.frame.left), Pixels(details_->dropped_top),
             Pixels(info.frame.width), line_height);
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, Q(ui::kDroppedCaption));
  for (const std::string& text : details_->dropped) {
    // The caption takes the first line; each dropped text goes one line lower than the one before
    // it.
    room.translate(0, line_height);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Q(text));
  }
}

// The table's column that edit mode lets the user type into.
constexpr int kValueColumn = 3;

frmDetails::frmDetails(QWidget* owner, EditMember edit, std::function<void()> closed)
    : QWidget(owner, Qt::Window),
      closed_(std::move(closed)),
      edit_(std::move(edit)),
      area_(new GameBoxArea(this)),
      table_(new FieldTable(this, [this] { CopySelection(); })) {
  setObjectName(Q(ui::kDetailsName));
  // Closing deletes the window; the closed callback is how its owner learns of this.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(ui::kDetailsTitle));
  setWindowIcon(ProgramIcon());
  addActions(owner->actions());  // the main window's shortcut keys work here too
  resize(Pixels(ui::kDetailsClientWidth), Pixels(ui::kDetailsClientHeight));

  // The game box's context menu: Copy Description.
  if (auto* copy = owner->findChild<QAction*>(QStringLiteral("mnCopyDescription")))
    area_->addAction(copy);
  area_->setContextMenuPolicy(Qt::ActionsContextMenu);

  table_->setObjectName(QStringLiteral("lvFields"));
  table_->setColumnCount(static_cast<int>(ui::kDetailsColumns.size()));
  QStringList captions;
  for (const ui::DetailsColumn& column : ui::kDetailsColumns) captions << Q(column.caption);
  table_->setHorizontalHeaderLabels(captions);
  for (int c = 0; c < table_->columnCount(); ++c)
    table_->setColumnWidth(c, Pixels(ui::kDetailsColumns[static_cast<std::size_t>(c)].width));
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  // Each row is one line of the table's font plus 4 pixels.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  // AnyKeyPressed lets typing start an edit without a double-click or F2.
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  // cellChanged also fires when the code itself sets a cell's text or data, which is why filling_
  // guards CommitCell.
  connect(table_, &QTableWidget::cellChanged, this, &frmDetails::CommitCell);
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

// Cuts the table's signals to this window, so an editor still open while the window is destroyed
// cannot reach CommitCell.
frmDetails::~frmDetails() { table_->disconnect(this); }

// Existing cells are reused rather than recreated, so the selection survives a refresh.
// setRowCount drops any rows beyond the new count.
void frmDetails::SetDetails(const ui::Details& details) {
  details_ = details;
  filling_ = true;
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
      // Only the value column, and only in edit mode, can be edited; every other cell has the flag
      // cleared.
      cell->setFlags(c == kValueColumn && editable_ ? cell->flags() | Qt::ItemIsEditable
                                                    : cell->flags() & ~Qt::ItemIsEditable);
      // Clears any refusal mark that CommitCell left.
      cell->setData(Qt::BackgroundRole, QVariant());
      cell->setToolTip({});
    }
  }
  filling_ = false;
  area_->SetDetails(&details_);
}

void frmDetails::SetEditable(bool editable) {
  editable_ = editable;
  // Passes a copy, so SetDetails never assigns details_ from itself.
  SetDetails(ui::Details(details_));  // the cells' flags, and the values as they are
}

void frmDetails::CommitCell(int row, int column) {
  // Ignores changes made by filling, by other columns, or outside edit mode.
  if (filling_ || column != kValueColumn || !editable_) return;
  QTableWidgetItem* cell = table_->item(row, column);
  const Status taken = edit_(static_cast<std::size_t>(row), cell->text().toStdString());
  if (taken) return;  // the new contents came through SetDetails
  // Setting the background also fires cellChanged; without filling_, the refused text would be
  // sent to the editor a second time.
  filling_ = true;
  cell->setData(Qt::BackgroundRole, QColor(255, 200, 200));
  cell->setToolTip(Q(taken.error().reason));
  filling_ = false;
  // Shows the reason at once, just under the cell's bottom-left corner, in screen coordinates.
  QToolTip::showText(table_->viewport()->mapToGlobal(table_->visualItemRect(cell).bottomLeft()),
                     Q(taken.error().reason), table_);
}

void frmDetails::ShowAgain() {
  // Placed only on the first show; later calls keep wherever the window was moved.
  if (!shown_) {
    // Beside the main window, never over it.
    PlaceBesideOwner(*this, ui::DetailsPlace);
    shown_ = true;
  }
  ShowInFront(*this, shown_);
}

void frmDetails::keyPressEvent(QKeyEvent* event) {
  // Esc with any modifier held goes on to the usual key handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmDetails::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The callback runs only if the close went through.
  if (event->isAccepted() && closed_) closed_();
}

void frmDetails::CopySelection() {
  std::vector<std::size_t> selected;
  // Collects only whole selected rows, which is all there is under row selection; the order is the
  // selection model's.
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    selected.push_back(static_cast<std::size_t>(index.row()));
  QGuiApplication::clipboard()->setText(Q(ui::RowsAsText(details_, selected, "\n")));
}

}  // namespace itemview::qt
