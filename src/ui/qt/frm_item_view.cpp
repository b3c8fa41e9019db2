#include "ui/qt/frm_item_view.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "item/field_table.h"
#include "item/item_file.h"
#include "ui/file_filters.h"
#include "ui/layout.h"
#include "ui/menus.h"
#include "ui/qt/program.h"

namespace itemview::qt {

namespace {

// A path as the presenter takes it: the file system's own bytes.
std::string PathText(const QString& path) { return QFile::encodeName(path).toStdString(); }

QRect Twips(int left, int top, int width, int height) {
  return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
}

// One font for all 36 labels, in which every caption fits its label's
// width: the control font, made smaller where the system's face is wider than
// the classic one.
QFont LabelFont(QFont font) {
  const QFontMetrics metrics(font);
  const double scale = ui::LabelFitScale([&](std::size_t, std::string_view caption) {
    return metrics.horizontalAdvance(Q(caption)) * ui::kTwipsPerPixel;
  });
  if (scale < 1.0) font.setPointSizeF(font.pointSizeF() * scale);
  return font;
}

QKeySequence KeyOf(ui::Shortcut shortcut) {
  if (shortcut.ctrl_letter)
    return QKeySequence(QKeyCombination(
        shortcut.shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
        static_cast<Qt::Key>(Qt::Key_A + (shortcut.ctrl_letter - 'A'))));
  return QKeySequence(Qt::Key_F1 + (shortcut.function_key - 1));
}

// A box with a refused value: a red frame, and the reason as its tip.
constexpr char kRefusedProperty[] = "refused";
constexpr char kRefusedStyle[] = "QLineEdit { border: 2px solid #d00000; }";

// The one place that decides a box's tip: the reason of a refused value, or,
// when its text does not fit, the text whole.
void UpdateTip(QLineEdit& edit) {
  const QString reason = edit.property(kRefusedProperty).toString();
  if (!reason.isEmpty()) return edit.setToolTip(reason);
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  const QMargins margins = edit.textMargins();
  // The line's room as QLineEdit draws it: its contents less the margins and
  // two pixels on either side.
  const int room =
      edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() -
      margins.left() - margins.right() - 4;
  const QString text = edit.text();
  // Qt takes a tip that looks like markup for rich text: escaped, it shows
  // as typed, on one line.
  edit.setToolTip(edit.fontMetrics().horizontalAdvance(text) > room
                      ? "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>"
                      : QString());
}

// A box takes values in edit mode only, and shows it as the Windows program
// does: out of it, on the window's own colour; in it, on the colour of a
// field to type in.
void ShowEditable(QLineEdit& edit, bool editable) {
  edit.setReadOnly(!editable);
  QPalette palette;  // resolves nothing: everything else is inherited
  if (!editable) palette.setBrush(QPalette::Base, edit.parentWidget()->palette().window());
  edit.setPalette(palette);
}

float TwipsFromPixels(int pixels) { return static_cast<float>(pixels * ui::kTwipsPerPixel); }

}  // namespace

// ---- cdItem ----------------------------------------------------------------

QFileDialog& ItemFileDialog::dialog() {
  if (dialog_) return *dialog_;
  dialog_ = new QFileDialog(owner_);
  dialog_->setObjectName(QStringLiteral("cdItem"));
  // A name typed without an extension gets the chosen filter's; in the Save
  // form, one that ends in another format's extension takes the filter's.
  QObject::connect(dialog_, &QFileDialog::filterSelected, dialog_, [this](const QString& filter) {
    const int index = static_cast<int>(dialog_->nameFilters().indexOf(filter)) + 1;
    dialog_->setDefaultSuffix(Q(ui::DefaultExtension(form_, index)));
    const QStringList typed = dialog_->selectedFiles();
    if (form_ != Form::Save || typed.isEmpty()) return;
    const std::filesystem::path name =
        std::filesystem::path(PathText(typed.constFirst())).filename();
    const std::filesystem::path renamed = ui::NameForFilter(name, form_, index);
    if (renamed != name) dialog_->selectFile(QFile::decodeName(renamed.c_str()));
  });
  return *dialog_;
}

ui::FileDialog::Choice ItemFileDialog::Show(Form form, const std::filesystem::path& folder,
                                            const std::filesystem::path& name, int filter_index) {
  if (form == Form::Folder) {
    const QString chosen = QFileDialog::getExistingDirectory(
        owner_, QStringLiteral("Export All Items To"), QFile::decodeName(folder.c_str()));
    return {chosen.isEmpty() ? std::filesystem::path() : std::filesystem::path(PathText(chosen)),
            0};
  }
  QFileDialog& cdItem = dialog();
  const bool open = form != Form::Save;
  const bool items = form != Form::OpenSave;
  // Each form keeps the filter chosen in it last, unless told which.
  const int last = filter_index > 0 ? filter_index : !items ? 1 : open ? open_index_ : save_index_;
  form_ = form;
  QStringList filters;
  for (const ui::FileFilter& filter : ui::ItemFileFilters(form))
    filters << Q(filter.Description(' '));
  cdItem.setNameFilters(filters);
  cdItem.selectNameFilter(filters.value(last - 1));
  cdItem.setDefaultSuffix(Q(ui::DefaultExtension(form, last)));
  cdItem.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  cdItem.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  cdItem.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!folder.empty()) cdItem.setDirectory(QFile::decodeName(folder.c_str()));
  cdItem.selectFile(QFile::decodeName((open ? name : ui::NameForFilter(name, form, last)).c_str()));
  if (cdItem.exec() != QDialog::Accepted || cdItem.selectedFiles().isEmpty()) return {};
  const int index = static_cast<int>(cdItem.nameFilters().indexOf(cdItem.selectedNameFilter())) + 1;
  if (items) (open ? open_index_ : save_index_) = index;
  return {std::filesystem::path(PathText(cdItem.selectedFiles().constFirst())), index};
}

// ---- frmItemView -------------------------------------------------------------

frmItemView::frmItemView(Options options)
    : cdItem_(this),
      presenter_({*this, *this, *this, this, this, options.dialog ? *options.dialog : cdItem_,
                  options.messages ? *options.messages : static_cast<ui::MessageBoxPort&>(*this),
                  options.ask ? *options.ask : static_cast<ui::AskPort&>(*this),
                  options.files ? *options.files : disk_, std::move(options.register_file_types)}) {
  setObjectName(QStringLiteral("frmItemView"));
  AnnounceWindows();
  setWindowTitle("[*]" + Q(ui::kProgramTitle));
  // The icon is decoded once the window is on the screen: the first image
  // read makes Qt look through its image plugins.
  QMetaObject::invokeMethod(
      this, [this] { setWindowIcon(ProgramIcon()); }, Qt::QueuedConnection);
  // Minimize and close, no maximize; the size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAcceptDrops(true);
  CreateMenus();
  CreateControls();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmItemView::~frmItemView() {
  for (QLineEdit* box : boxes_) {
    box->disconnect(this);
    box->removeEventFilter(this);
  }
}

void frmItemView::CreateMenus() {
  for (const ui::Menu& m : ui::kMenus) {
    QMenu* menu = menuBar()->addMenu(Q(m.caption));
    menu->setObjectName(Q(m.name));
    for (const ui::MenuItem& item : m.items) {
      if (item.separator()) {
        menu->addSeparator()->setObjectName(Q(item.name));
        continue;
      }
      QAction* action = menu->addAction(Q(item.caption));
      action->setObjectName(Q(item.name));
      QList<QKeySequence> keys{KeyOf(item.shortcut)};
      if (!item.also.none()) keys << KeyOf(item.also);
      action->setShortcuts(keys);
      addAction(action);  // the shortcut works with the menu closed
      connect(action, &QAction::triggered, this, [this, command = item.command] {
        CommitTyping();
        presenter_.Run(command);
      });
    }
  }
}

void frmItemView::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(Pixels(ui::kClientWidth), Pixels(ui::kClientHeight));
  setCentralWidget(client);
  // The classic control font: 8 points.
  QFont font = client->font();
  font.setPointSizeF(8.0);
  client->setFont(font);

  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = new QLineEdit(client);
    boxes_[i]->setObjectName(Q(ui::kTabOrder[i].name()));
    boxes_[i]->setAcceptDrops(false);  // a dropped file goes to the window
  }
  const QFont label_font = LabelFont(font);
  std::size_t i = 0;
  for (const ui::Frame& frame : ui::kFrames) {
    auto* box = new QGroupBox(client);
    box->setObjectName(Q(frame.name));
    box->setAccessibleName(Q(frame.caption));  // shown by no caption, named for screen readers
    box->setGeometry(Twips(frame.left, frame.top, frame.width, frame.height));
    // Each label and its box in tab order: a screen reader reads them so and
    // names the box by its label. tbFir and tbInvGfx, which stand on the
    // window itself elsewhere, stand in their frames here, in the same place.
    for (std::size_t r = 0; r < frame.row_count; ++r, ++i) {
      const ui::Row& row = frame.rows[r];
      auto* label = new QLabel(Q(ui::kTabOrder[i].field().caption), box);
      label->setObjectName(Q(row.label));
      label->setTextFormat(Qt::PlainText);
      label->setFont(label_font);
      label->setGeometry(Twips(ui::kLabelLeft, ui::kRowTops[r], row.label_width, ui::kLabelHeight));
      QLineEdit* edit = boxes_[i];
      edit->setParent(box);
      ShowEditable(*edit, false);  // a display: selectable, copyable, in the tab order
      edit->setGeometry(Twips(ui::kBoxLeft, ui::kRowTops[r], ui::kBoxWidth, ui::kBoxHeight));
      label->setBuddy(edit);
      connect(edit, &QLineEdit::textChanged, edit, [edit] { UpdateTip(*edit); });
      // Enter, or the focus leaving a box whose text changed.
      connect(edit, &QLineEdit::editingFinished, this, [this, i] { CommitBox(i); });
      edit->installEventFilter(this);
    }
  }
  for (std::size_t b = 0; b + 1 < boxes_.size(); ++b) setTabOrder(boxes_[b], boxes_[b + 1]);
  boxes_[0]->setFocus();  // tbUName, once the window is shown
}

QLineEdit* frmItemView::Box(std::string_view name) const {
  const std::size_t i = ui::TabIndex(name);
  return i < boxes_.size() ? boxes_[i] : nullptr;
}

void frmItemView::ShowAbout() {
  if (!about_) about_ = new frmAbout(this);
  about_->ShowAgain();
}

void frmItemView::ShowSites() {
  if (!inter_) inter_ = new frmInter(this);
  inter_->ShowAgain();
}

void frmItemView::ShowDetails(const ui::Details& details) {
  if (!details_) {
    details_ = new frmDetails(
        this,
        [this](std::size_t row, const std::string& text) {
          return presenter_.EditMember(row, text);
        },
        [this] { presenter_.DetailsClosed(); });
    details_->SetEditable(presenter_.EditMode());
  }
  details_->SetDetails(details);
  details_->ShowAgain();
}

void frmItemView::RefreshDetails(const ui::Details& details) {
  if (details_) details_->SetDetails(details);
}

void frmItemView::ShowSaveGame(const ui::SaveWindow& window) {
  if (!save_game_) save_game_ = new frmSaveGame(this, presenter_.SaveHandlers());
  save_game_->SetWindow(window);
  save_game_->ShowAgain();
}

void frmItemView::CloseDetails() {
  if (details_) details_->close();
}

void frmItemView::SetTitle(std::string_view text) {
  // "[*]" is where Qt puts the modified mark; in the name it stands for itself.
  setWindowTitle("[*]" + Q(text).replace("[*]", "[*][*]"));
}

void frmItemView::SetModified(bool modified) { setWindowModified(modified); }

void frmItemView::SetBoxText(BoxId box, std::string_view text) {
  QLineEdit* edit = boxes_[ui::TabIndex(box.name())];
  if (edit->property(kRefusedProperty).isValid()) {
    edit->setProperty(kRefusedProperty, QVariant());
    edit->setStyleSheet({});
    // Qt puts back the palette the box had when the mark came: the mode's
    // ground again.
    ShowEditable(*edit, !edit->isReadOnly());
  }
  edit->setText(Q(text));
  edit->setCursorPosition(0);  // a long text shows its beginning
  UpdateTip(*edit);
}

void frmItemView::SetEditable(bool editable) {
  for (QLineEdit* box : boxes_) ShowEditable(*box, editable);
  if (details_) details_->SetEditable(editable);
}

void frmItemView::CommitBox(std::size_t index) {
  QLineEdit* edit = boxes_[index];
  if (edit->isReadOnly()) return;
  const Status taken = presenter_.EditBox(ui::kTabOrder[index], edit->text().toStdString());
  if (taken) return;  // the presenter showed it
  const QString reason = Q(taken.error().reason);
  edit->setProperty(kRefusedProperty, reason);
  edit->setStyleSheet(QString::fromLatin1(kRefusedStyle));
  UpdateTip(*edit);
  if (edit->isVisible())
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), reason, edit);
}

void frmItemView::CommitTyping() {
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i]->hasFocus() && boxes_[i]->isModified()) return CommitBox(i);
}

bool frmItemView::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit || event->type() != QEvent::ShortcutOverride)
    return QMainWindow::eventFilter(watched, event);
  const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
  for (const QAction* action : actions()) {
    if (!action->shortcuts().contains(keys)) continue;
    const QString name = action->objectName();
    if ((name == "mnUndo" && edit->isUndoAvailable()) ||
        (name == "mnRedo" && edit->isRedoAvailable()))
      return false;  // the box's own undo of its typing
    event->ignore();
    return true;  // the window's command
  }
  return QMainWindow::eventFilter(watched, event);
}

ui::WindowPlacement::Size frmItemView::OuterSize() const {
  const QRect outer = frameGeometry();
  return {TwipsFromPixels(outer.width()), TwipsFromPixels(outer.height())};
}

ui::WindowPlacement::Size frmItemView::ScreenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->geometry().size() : QSize();
  return {TwipsFromPixels(size.width()), TwipsFromPixels(size.height())};
}

void frmItemView::SetTop(float top) {
  move(x(), static_cast<int>(std::lround(top / static_cast<float>(ui::kTwipsPerPixel))));
}

void frmItemView::SetLeft(float left) {
  move(static_cast<int>(std::lround(left / static_cast<float>(ui::kTwipsPerPixel))), y());
}

void frmItemView::Quit() {
  ended_ = true;
  if (about_) about_->close();
  if (inter_) inter_->close();
  if (details_) details_->close();
  if (save_game_) save_game_->close();
  hide();
  // Ends the event loop that runs; before it runs (start-up) the caller
  // sees ended() and never starts it.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void frmItemView::CopyText(std::string_view text) {
  QGuiApplication::clipboard()->setText(Q(text));
}

void frmItemView::EnableCommand(ui::Command command, bool enabled, bool checked) {
  auto* action = findChild<QAction*>(Q(ui::MenuItemOf(command).name));
  action->setEnabled(enabled);
  if (checked) action->setCheckable(true);
  action->setChecked(checked);
}

void frmItemView::SetCommandCaption(ui::Command command, std::string_view caption) {
  findChild<QAction*>(Q(ui::MenuItemOf(command).name))->setText(Q(caption));
}

void frmItemView::ShowMessage(Kind kind, std::string_view title, std::string_view text) {
  QMessageBox box(kind == Kind::Error     ? QMessageBox::Critical
                  : kind == Kind::Warning ? QMessageBox::Warning
                                          : QMessageBox::Information,
                  Q(title), Q(text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);  // a path or a name is never markup
  box.exec();
}

ui::AskPort::Answer frmItemView::Ask(std::string_view title, std::string_view text,
                                     std::span<const Answer> buttons) {
  QMessageBox box(QMessageBox::Question, Q(title), Q(text), QMessageBox::NoButton, this);
  std::vector<std::pair<QPushButton*, Answer>> pressed;
  for (const Answer answer : buttons) {
    const auto standard = answer == Answer::Save      ? QMessageBox::Save
                          : answer == Answer::Discard ? QMessageBox::Discard
                          : answer == Answer::Yes     ? QMessageBox::Yes
                          : answer == Answer::No      ? QMessageBox::No
                                                      : QMessageBox::Cancel;
    pressed.emplace_back(box.addButton(standard), answer);
    if (answer == Closed(buttons)) box.setEscapeButton(pressed.back().first);
  }
  box.exec();
  for (const auto& [button, answer] : pressed)
    if (box.clickedButton() == button) return answer;
  return Closed(buttons);  // closed without a button
}

void frmItemView::closeEvent(QCloseEvent* event) {
  if (!ended_) CommitTyping();
  if (ended_ || presenter_.MayClose()) return QMainWindow::closeEvent(event);
  event->ignore();
}

std::vector<std::filesystem::path> frmItemView::DroppedFiles(const QMimeData& data) {
  std::vector<std::filesystem::path> files;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) files.emplace_back(PathText(url.toLocalFile()));
  return files;
}

void frmItemView::dragEnterEvent(QDragEnterEvent* event) {
  const auto files = DroppedFiles(*event->mimeData());
  if (std::any_of(files.begin(), files.end(), &ui::ItemViewPresenter::Droppable))
    event->acceptProposedAction();
}

void frmItemView::dropEvent(QDropEvent* event) {
  const auto files = DroppedFiles(*event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  presenter_.Drop(files);
}

}  // namespace itemview::qt
