#include "ui/qt/frm_save_game.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "item/item_file.h"
#include "ui/qt/frm_item_view.h"
#include "ui/qt/program.h"

namespace itemview::qt {

namespace {

QColor ColorOf(ui::Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// The row's id, for rows of items; groups have none. A grey row's reason.
constexpr int kIdRole = Qt::UserRole;
constexpr int kReasonRole = Qt::UserRole + 1;

}  // namespace

frmSaveGame::frmSaveGame(QWidget* owner, Handlers handlers)
    : QWidget(owner, Qt::Window),
      handlers_(std::move(handlers)),
      hero_(new QLabel(this)),
      game_(new QLabel(this)),
      tree_(new QTreeWidget(this)),
      status_(new QLabel(this)),
      put_(new QPushButton(Q(ui::kPutCaption), this)),
      remove_(new QPushButton(Q(ui::kRemoveCaption), this)),
      export_(new QPushButton(Q(ui::kExportAllCaption), this)) {
  setObjectName(Q(ui::kSaveWindowName));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  addActions(owner->actions());  // the main window's shortcut keys work here too
  resize(Pixels(ui::kSaveClientWidth), Pixels(ui::kSaveClientHeight));

  hero_->setObjectName(QStringLiteral("lbHero"));
  hero_->setTextFormat(Qt::PlainText);
  QFont bold = hero_->font();
  bold.setBold(true);
  hero_->setFont(bold);
  game_->setObjectName(QStringLiteral("lbGame"));
  game_->setTextFormat(Qt::PlainText);

  tree_->setObjectName(QStringLiteral("tvItems"));
  tree_->setAccessibleName(Q(ui::kSaveListName));
  QStringList captions;
  for (const std::string_view caption : ui::kSaveColumns) captions << Q(caption);
  tree_->setColumnCount(static_cast<int>(captions.size()));
  tree_->setHeaderLabels(captions);
  tree_->setColumnWidth(0, Pixels(ui::kSavePlaceWidth));
  tree_->header()->setStretchLastSection(true);
  tree_->setRootIsDecorated(false);
  tree_->setItemsExpandable(false);
  tree_->setUniformRowHeights(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The items in the game's colours on the game's dark background.
  QPalette palette = tree_->palette();
  palette.setColor(QPalette::Base, ColorOf(ui::kGameBoxBackground));
  palette.setColor(QPalette::Text, ColorOf(ui::kGameTextColor));
  tree_->setPalette(palette);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](const QTreeWidgetItem* row) {
    EnableRemove();
    Choose(row);
  });
  connect(tree_, &QTreeWidget::itemActivated, this,
          [this](const QTreeWidgetItem* row) { Choose(row); });
  // A click on the row that is current already says its reason again.
  connect(tree_, &QTreeWidget::itemClicked, this,
          [this](const QTreeWidgetItem* row) { ShowReason(row); });

  status_->setObjectName(QStringLiteral("lbStatus"));
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  export_->setObjectName(QStringLiteral("btnExportAll"));
  connect(export_, &QPushButton::clicked, this, [this] { handlers_.export_all(); });
  put_->setObjectName(QStringLiteral("btnPut"));
  connect(put_, &QPushButton::clicked, this, [this] { handlers_.put(); });
  remove_->setObjectName(QStringLiteral("btnRemove"));
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (const QTreeWidgetItem* row = tree_->currentItem())
      handlers_.remove(row->data(0, kIdRole).toString().toStdString());
  });

  auto* layout = new QVBoxLayout(this);
  const int margin = Pixels(ui::kSaveMargin);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(hero_);
  layout->addWidget(game_);
  layout->addWidget(tree_, 1);
  auto* buttons = new QHBoxLayout;
  layout->addWidget(status_);
  buttons->addWidget(put_);
  buttons->addWidget(remove_);
  buttons->addStretch(1);
  buttons->addWidget(export_);
  layout->addLayout(buttons);
}

void frmSaveGame::SetWindow(const ui::SaveWindow& window) {
  setWindowTitle(Q(window.title));
  hero_->setText(Q(window.hero));
  game_->setText(Q(window.game));
  const QSignalBlocker quiet(tree_);  // filling the tree chooses nothing
  tree_->clear();
  status_->clear();
  QTreeWidgetItem* first = nullptr;
  bool exportable = false;
  for (const ui::SaveGroup& group : window.groups) {
    auto* caption = new QTreeWidgetItem(tree_, {Q(group.caption)});
    caption->setFlags(Qt::ItemIsEnabled);
    caption->setFirstColumnSpanned(true);
    QFont font = caption->font(0);
    font.setBold(true);
    caption->setFont(0, font);
    caption->setData(0, Qt::AccessibleTextRole, Q(group.caption));
    for (const ui::SaveRow& row : group.rows) {
      auto* item = new QTreeWidgetItem(caption);
      item->setData(0, kIdRole, Q(row.id));
      if (row.greyed) item->setData(0, kReasonRole, Q(row.reason));
      exportable = exportable || !row.greyed;
      // A tip that looks like markup would be read as rich text: escaped,
      // it shows as written.
      const QString tip =
          !row.reason.empty() ? "<p>" + Q(row.reason).toHtmlEscaped() + "</p>" : QString();
      // A screen reader reads the row cell by cell: each cell says its own
      // part once.
      const auto cells = row.Cells();
      const auto spoken = row.AccessibleCells(group.caption);
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const int column = static_cast<int>(c);
        item->setText(column, Q(cells[c]));
        item->setData(column, Qt::AccessibleTextRole, Q(spoken[c]));
        item->setForeground(column, ColorOf(row.rgb()));
        item->setToolTip(column, tip);
      }
      if (!first) first = item;
    }
  }
  tree_->expandAll();
  export_->setEnabled(exportable);  // nothing to export: nothing to ask
  // The row asked for (after a change, the new one) selected; else the
  // first is current.
  QTreeWidgetItem* selected = nullptr;
  for (QTreeWidgetItemIterator row(tree_); *row != nullptr && !window.selected.empty(); ++row)
    if ((*row)->data(0, kIdRole).toString() == Q(window.selected)) selected = *row;
  if (selected)
    tree_->setCurrentItem(selected);
  else if (first)
    tree_->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
  EnableRemove();
  ShowReason(tree_->currentItem());
  if (!window.status.empty()) status_->setText(Q(window.status));
}

void frmSaveGame::EnableRemove() {
  const QTreeWidgetItem* row = tree_->currentItem();
  remove_->setEnabled(row && !row->data(0, kIdRole).toString().isEmpty());
}

void frmSaveGame::Select(const std::string& id) {
  // Once the click or key that chose a row is done: the view selects that
  // row after telling of it.
  QMetaObject::invokeMethod(
      this,
      [this, wanted = Q(id)] {
        const QSignalBlocker quiet(tree_);
        QTreeWidgetItemIterator row(tree_);
        for (; *row != nullptr; ++row)
          if (!wanted.isEmpty() && (*row)->data(0, kIdRole).toString() == wanted) break;
        if (*row == nullptr) return tree_->clearSelection();
        tree_->setCurrentItem(*row);
        ShowReason(*row);
      },
      Qt::QueuedConnection);
}

void frmSaveGame::ShowReason(const QTreeWidgetItem* row) {
  status_->setText(row ? row->data(0, kReasonRole).toString() : QString());
}

void frmSaveGame::Choose(const QTreeWidgetItem* row) {
  if (!row) return;
  // A grey row shows nothing but says why, under the list.
  ShowReason(row);
  const QString id = row->data(0, kIdRole).toString();
  if (id.isEmpty()) return;
  const std::string shown = handlers_.choose(id.toStdString());
  // Cancel in "Save changes?" keeps the item on screen: the selection goes
  // back to its row. A grey row stays selected with its reason.
  if (!row->data(0, kReasonRole).isValid()) Select(shown);
}

void frmSaveGame::ShowAgain() {
  if (!shown_) {
    // Beside the main window, on the side the Details window does not take.
    PlaceBesideOwner(*this, ui::SaveGamePlace);
    shown_ = true;
  }
  ShowInFront(*this, shown_);
  tree_->setFocus();
}

void frmSaveGame::dragEnterEvent(QDragEnterEvent* event) {
  const auto files = frmItemView::DroppedFiles(*event->mimeData());
  if (std::any_of(files.begin(), files.end(), [](const std::filesystem::path& file) {
        return FormatFromPath(file).has_value();
      }))
    event->acceptProposedAction();
}

void frmSaveGame::dropEvent(QDropEvent* event) {
  const auto files = frmItemView::DroppedFiles(*event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  handlers_.drop(files);
}

void frmSaveGame::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace itemview::qt
