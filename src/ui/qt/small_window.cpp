/*
 * Builds a small dialog from a ui::SmallWindow description, with every position and size in twips
 * turned into pixels. The constructor makes each listed control with Make, names it, places it
 * with Place and chains the focusable ones into the tab order in the order they are listed. The
 * button named as the closing one becomes the default and closes the window. Refit places a
 * control again from its description, and ShowAgain brings the window to the front, centred the
 * first time.
 */
#include "ui/qt/small_window.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ui/qt/program.h"

namespace itemview::qt {

namespace {

QWidget* Make(const ui::Control& c, QWidget* parent) {
  switch (c.kind) {
    case ui::ControlKind::Label: {
      auto* label = new QLabel(Q(c.text), parent);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case ui::ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setPixmap(ProgramIcon().pixmap(32, 32));
      picture->setBackgroundRole(QPalette::Base);
      picture->setAutoFillBackground(true);
      return picture;
    }
    case ui::ControlKind::Button: {
      auto* button = new QPushButton(Q(c.text), parent);
      button->setAutoDefault(true);  // Enter presses it while it has the focus
      button->setEnabled(c.enabled);
      return button;
    }
    case ui::ControlKind::List: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      return list;
    }
  }
  // A kind that none of the cases above returns still gets a plain widget, so the constructor
  // always has something to name and place.
  return new QWidget(parent);
}

// Places a control as described; a label as wide as its text, in a font made
// smaller where a stand-in face would not keep to its room.
void Place(QWidget& widget, const ui::Control& c) {
  if (c.kind == ui::ControlKind::Picture) {
    // The picture always shows the program's icon at its 32-pixel size. Only left and top come
    // from the description, so 300 twips becomes 20 pixels at 15 twips a pixel.
    widget.setGeometry(Pixels(c.left), Pixels(c.top), 32, 32);  // the picture's own size
    return;
  }
  QFont font = FontOf(*c.font);
  if (c.fit) {
    const auto* label = qobject_cast<QLabel*>(&widget);
    // The room is the control's described width, and the need is the label's current text measured
    // in the described font. A widget that is not a label is measured with empty text.
    const int width = QFontMetrics(font).horizontalAdvance(label ? label->text() : QString());
    const double scale = ui::FitScale(Pixels(c.width), width);
    // Only a scale below 1 is applied, so the font can shrink but never grows past its described
    // size.
    if (scale < 1.0) font.setPointSizeF(c.font->points * scale);
  }
  widget.setFont(font);
  // The described width and height are ignored here; adjustSize sizes the widget to its contents.
  if (c.size_to_text) {
    widget.move(Pixels(c.left), Pixels(c.top));
    widget.adjustSize();
  } else {
    widget.setGeometry(Pixels(c.left), Pixels(c.top), Pixels(c.width), Pixels(c.height));
  }
}

}  // namespace

SmallWindow::SmallWindow(const ui::SmallWindow& description, QWidget* owner)
    : QWidget(owner, Qt::Dialog), description_(description) {
  setObjectName(Q(description.name));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(description.title));
  // Owned by the main window, above it, with a title; no maximize button.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (description.title_bar_buttons)
    flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  if (description.program_icon) {
    setWindowIcon(ProgramIcon());
  } else {  // an empty picture, not the owner's
    QPixmap none(32, 32);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
  }
  const QSize client(Pixels(description.client_width), Pixels(description.client_height));
  if (description.sizable)
    resize(client);
  else
    setFixedSize(client);

  QWidget* previous = nullptr;
  for (const ui::Control& c : description.controls) {
    QWidget* widget = Make(c, this);
    widget->setObjectName(Q(c.name));
    Place(*widget, c);
    // Labels take no focus by default, so Tab moves between the buttons and lists in the order
    // they are described.
    if (widget->focusPolicy() != Qt::NoFocus) {
      if (previous) setTabOrder(previous, widget);
      previous = widget;
    }
  }
  if (auto* close = Control<QPushButton>(description.closes)) {
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
  }
  if (auto* focus = Control<QWidget>(description.focus)) focus->setFocus();
}

void SmallWindow::Refit(std::string_view label) {
  if (const ui::Control* c = ui::FindControl(description_, label))
    Place(*Control<QWidget>(label), *c);
}

// Keys no control took: Esc closes the window, Enter presses the closing button.
void SmallWindow::keyPressEvent(QKeyEvent* event) {
  auto* button = Control<QPushButton>(description_.closes);
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    this->close();
  } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && button) {
    button->click();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void SmallWindow::ShowAgain() { ShowInFront(*this, shown_); }

}  // namespace itemview::qt
