// The Qt windows driven like a user drives them: the boxes and the title
// after a load, the layout, tab order and shortcuts, the single About box
// and sites list, the file dialog cdItem, dropped files and the command line.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "item/item_file.h"
#include "save/save_writer.h"
#include "support/fake_ports.h"
#include "support/items.h"
#include "ui/details.h"
#include "ui/layout.h"
#include "ui/qt/frm_item_view.h"
#include "ui/qt/program.h"

using itemview::ItemFormat;
using itemview::ItemRecord;
namespace ui = itemview::ui;
namespace qt = itemview::qt;

namespace {

// An item with a value of each kind of conversion.
ItemRecord Sample() {
  ItemRecord item;
  itemview::testing::SetText(item.UName, "Sword");
  itemview::testing::SetText(item.IName, "Sword of Test");
  item.MinDam = -5;
  item.MaxDam = 2147483647;
  item.HP = 96;  // sixty-fourths: 1.5
  item.Mana = -32;
  item.Prefix = 200;  // unsigned byte
  item.Fir = 7;
  item.InvGfx = 61;
  item.Extra = 9;
  return item;
}

// The text a tip shows: Qt reads a tip as rich text when it looks like markup.
QString ShownTip(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument document;
  document.setHtml(tip);
  return document.toPlainText();
}

// Pixels of this colour, to a little (small text is smoothed), in what the
// widget paints.
int PixelsOf(QWidget& widget, ui::Rgb rgb) {
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      count += near(qRed(p), rgb.red) && near(qGreen(p), rgb.green) && near(qBlue(p), rgb.blue);
    }
  }
  return count;
}

}  // namespace

class FrmItemViewTest : public QObject {
  Q_OBJECT

 private:
  struct Window {
    ui::FakeDialog dialog;
    ui::FakeMessages messages;
    ui::FakeAsk ask;
    int registrations = 0;
    std::unique_ptr<qt::frmItemView> view;
  };
  std::unique_ptr<Window> Make(bool real_dialog = false, bool real_messages = false,
                               bool real_ask = false) {
    auto w = std::make_unique<Window>();
    Window* raw = w.get();
    w->view = std::make_unique<qt::frmItemView>(qt::frmItemView::Options{
        [raw] { ++raw->registrations; }, real_dialog ? nullptr : &w->dialog,
        real_messages ? nullptr : &w->messages, real_ask ? nullptr : &w->ask});
    return w;
  }
  QString SaveSample(const QString& name, ItemFormat format) {
    QString path = dir_.filePath(name);
    const auto saved = itemview::Save(format, path.toStdString(), Sample());
    if (!saved) qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  // A retail save with a helm worn, a club in the inventory and a magic
  // sword on the ground, and a second hero's sword held only packed.
  QString WriteSave(const QString& name) {
    namespace st = itemview::save::testing;
    st::GameContents game;
    game.hero = {{0, st::MakeRecord(50, "Helm", 100)}, {9, st::MakeRecord(135, "Club", 102)}};
    game.ground = {itemview::testing::MagicSword()};
    const st::Bytes bytes =
        name.startsWith("packed")
            ? st::WriteArchive({st::Encoded(
                  "hero", st::MakeHero("Solo", 1, 7,
                                       {{4, {.seed = 77, .base_index = 1}},
                                        // Its flag word says Hellfire made it.
                                        {5, {.seed = 78, .base_index = 1, .flags = 1}}}))})
            : st::WriteArchive({st::Encoded("hero", st::MakeHero("Aidan", 0, 12, {})),
                                st::Encoded("game", st::MakeGame(game))});
    QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  static void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }

  // A key on the main window, made the active window first, as the user
  // clicks it before pressing a shortcut.
  static void Press(qt::frmItemView& window, Qt::Key key) {
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, key);
  }
  static void Press(qt::frmItemView& window, const QKeySequence& keys) {
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, keys);
  }

  QTemporaryDir dir_;

 private slots:
  void boxesAndTitleAfterALoad_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("unidentified name") << "tbUName"
                                       << "Sword";
    QTest::newRow("identified name") << "tbIname"
                                     << "Sword of Test";
    QTest::newRow("negative integer") << "tbMinDam"
                                      << "-5";
    QTest::newRow("largest integer") << "tbMaxDam"
                                     << "2147483647";
    QTest::newRow("hit points in 64ths") << "tbHP"
                                         << "1.5";
    QTest::newRow("negative mana in 64ths") << "tbMana"
                                            << "-0.5";
    QTest::newRow("unsigned byte") << "tbPrefix"
                                   << "200";
    QTest::newRow("window-level tbFir") << "tbFir"
                                        << "7";
    QTest::newRow("window-level tbInvGfx") << "tbInvGfx"
                                           << "61";
    QTest::newRow("zero") << "tbArmor"
                          << "0";
    QTest::newRow("last box") << "tbExtra"
                              << "9";
  }
  void boxesAndTitleAfterALoad() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    auto w = Make();
    w->view->Form_Load(SaveSample("sample.mif", ItemFormat::MIF).toStdString());
    QCOMPARE(w->registrations, 1);
    QVERIFY(!w->view->ended());
    QCOMPARE(w->view->Box(box.toStdString())->text(), text);
    QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer - Sword of Test"));
  }

  // Loading the same item again sets the same name: the title still follows
  // the box, not the raw 64-character field.
  void reloadKeepsTheTitleRule() {
    auto w = Make();
    const QString path = SaveSample("again.ITM", ItemFormat::ITM);
    w->dialog.next = {path.toStdString(), 1};
    w->view->Form_Load("");
    QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer"));
    w->view->findChild<QAction*>("mnLoad")->trigger();
    w->view->findChild<QAction*>("mnLoad")->trigger();
    QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer - Sword of Test"));
  }

  // The boxes are displays: typing changes neither a box nor the title, yet
  // the text can be selected and copied.
  void boxesAreReadOnlyButCopyable() {
    auto w = Make();
    w->view->Form_Load(SaveSample("sample.die", ItemFormat::DIE).toStdString());
    ShowActive(*w->view);
    for (const char* box : {"tbIname", "tbMinDam", "tbExtra"}) {
      QLineEdit* edit = w->view->Box(box);
      const QString before = edit->text();
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_End);
      QTest::keyClicks(edit, "X9");
      QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClick(edit, Qt::Key_Home);
      QTest::keyClick(edit, Qt::Key_Delete);
      QCOMPARE(edit->text(), before);
      QApplication::clipboard()->clear();
      QTest::keySequence(edit, QKeySequence::SelectAll);
      QTest::keySequence(edit, QKeySequence::Copy);
      QCOMPARE(QApplication::clipboard()->text(), before);
    }
    QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer - Sword of Test"));
  }
  void layoutInPixels_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // 15 twips to the pixel
    QTest::newRow("first box") << "tbUName"
                               << "frName" << QRect(104, 16, 121, 19);
    QTest::newRow("second row") << "tbIname"
                                << "frName" << QRect(104, 40, 121, 19);
    QTest::newRow("fourth row") << "tbLitMax"
                                << "frFirLit" << QRect(104, 88, 121, 19);
    // Where the window-level boxes stand, in their frames, with their labels.
    QTest::newRow("tbFir") << "tbFir"
                           << "frRes" << QRect(104, 16, 121, 19);
    QTest::newRow("tbInvGfx") << "tbInvGfx"
                              << "frVarious" << QRect(104, 16, 121, 19);
    QTest::newRow("a label") << "lbMinDam"
                             << "frDamage" << QRect(8, 16, 97, 17);
    QTest::newRow("a frame") << "frExtra"
                             << "client" << QRect(480, 336, 233, 41);
    QTest::newRow("client area") << "client"
                                 << "frmItemView" << QRect(0, 0, 720, 384);
  }
  void layoutInPixels() {
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    auto w = Make();
    auto* widget = w->view->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->size(), geometry.size());
    if (control != "client") QCOMPARE(widget->pos(), geometry.topLeft());
  }

  void fixedSizeWithoutMaximizeButton() {
    auto w = Make();
    ShowActive(*w->view);
    QCOMPARE(w->view->minimumSize(), w->view->maximumSize());
    QVERIFY(!(w->view->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->view->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!w->view->windowIcon().isNull());
  }

  // What the first paint does not need is made at its first use: the file
  // dialog, the About box, the sites list and the Details window.
  void shownWithItsItemBeforeAnyOtherWindowIsMade() {
    auto w = Make(true);
    w->view->Form_Load(SaveSample("first.ITM", ItemFormat::ITM).toStdString());
    ShowActive(*w->view);
    QCOMPARE(w->view->findChildren<QFileDialog*>().size(), 0);
    QVERIFY(!w->view->about() && !w->view->sites() && !w->view->details());
    QFileDialog& dialog = w->view->cdItem().dialog();
    QCOMPARE(w->view->findChildren<QFileDialog*>(), QList<QFileDialog*>{&dialog});
  }

  void tabRunsThroughTheBoxesColumnByColumn() {
    auto w = Make();
    w->view->Form_Load("");
    ShowActive(*w->view);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("tbUName"));
    QStringList visited{"tbUName"};
    for (int i = 1; i < 36; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget()->objectName();
    }
    QStringList expected;
    for (const itemview::BoxId box : ui::kTabOrder) expected << qt::Q(box.name());
    QCOMPARE(visited, expected);
    QCOMPARE(visited.mid(10, 4), (QStringList{"tbDexBon", "tbVitBon", "tbInvGfx", "tbUPrice"}));
  }

  void shortcutsRunTheMenuCommands_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("command");
    QTest::newRow("Ctrl+L") << QKeySequence(Qt::CTRL | Qt::Key_L) << "load";
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "load";
    QTest::newRow("Ctrl+S: nothing to save") << QKeySequence(Qt::CTRL | Qt::Key_S) << "";
    QTest::newRow("Ctrl+Shift+S") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "save";
    QTest::newRow("Ctrl+E") << QKeySequence(Qt::CTRL | Qt::Key_E) << "edit";
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "exit";
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "about";
    QTest::newRow("F3") << QKeySequence(Qt::Key_F3) << "sites";
    QTest::newRow("Ctrl+D") << QKeySequence(Qt::CTRL | Qt::Key_D) << "details";
  }
  void shortcutsRunTheMenuCommands() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, command);
    auto w = Make();
    w->view->Form_Load(SaveSample("sample.itm", ItemFormat::ITM).toStdString());  // Save works
    ShowActive(*w->view);
    QTest::keySequence(w->view.get(), keys);
    using Form = ui::FileDialog::Form;
    QCOMPARE(w->dialog.forms, command == "load"   ? std::vector<Form>{Form::Open}
                              : command == "save" ? std::vector<Form>{Form::Save}
                                                  : std::vector<Form>{});
    QCOMPARE(w->view->ended(), command == "exit");
    QCOMPARE(w->view->presenter().EditMode(), command == "edit");
    QCOMPARE(w->view->about() != nullptr && w->view->about()->isVisible(), command == "about");
    QCOMPARE(w->view->sites() != nullptr && w->view->sites()->isVisible(), command == "sites");
    QCOMPARE(w->view->details() != nullptr && w->view->details()->isVisible(),
             command == "details");
  }

  void menusCarryCaptionsAndAccessKeys() {
    auto w = Make();
    const std::pair<const char*, const char*> captions[] = {
        {"mnFile", "&File"}, {"mnEdit", "&Edit"}, {"mnView", "&View"}, {"mnHelp", "&Help"}};
    for (const auto& [name, caption] : captions)
      QCOMPARE(w->view->findChild<QMenu*>(name)->title(), QString(caption));
    const std::pair<const char*, const char*> items[] = {
        {"mnLoad", "&Load Item..."},   {"mnSave", "&Save"},
        {"mnSaveItem", "Save &As..."}, {"mnExit", "E&xit"},
        {"mnUndo", "&Undo"},           {"mnRedo", "&Redo"},
        {"mnEditItem", "&Edit Item"},  {"mnDetails", "Item &Details"},
        {"mnAbout", "&About"},         {"mnInternet", "&Internet Sites To Visit"}};
    for (const auto& [name, caption] : items)
      QCOMPARE(w->view->findChild<QAction*>(name)->text(), QString(caption));
  }

  void oneAboutBoxWithTheVersion() {
    auto w = Make();
    ShowActive(*w->view);
    Press(*w->view, Qt::Key_F1);
    QPointer<QWidget> first = w->view->about();
    Press(*w->view, Qt::Key_F1);
    QCOMPARE(w->view->findChildren<QWidget*>("frmAbout").size(), 1);
    QVERIFY(w->view->about() == first);

    QWidget* about = w->view->about();
    QCOMPARE(about->windowTitle(), QString("About Quib's Item Viewer..."));
    QCOMPARE(about->size(), QSize(312, 159));
    QVERIFY(!(about->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(about->findChild<QLabel*>("lbName")->text(), QString("Quib's Item Viewer"));
    QCOMPARE(about->findChild<QLabel*>("lbVer")->text(), QString("Beta 1 Build 7"));
    QCOMPARE(about->findChild<QLabel*>("lbDesc")->text(), QString("Quib's Item Viewer"));
    QCOMPARE(about->findChild<QLabel*>("lbCopy")->text(),
             QString("Copyright (C) 2026 the itemview developers"));
    QCOMPARE(about->findChild<QLabel*>("lbVer")->pos(), QPoint(8, 72));

    // "&Ok" closes it for good; the next F1 shows a new one, centred.
    QTest::mouseClick(about->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    QTRY_VERIFY(first.isNull());
    w->view->ShowAbout();
    QVERIFY(w->view->about() && w->view->about()->isVisible());
    QCOMPARE(w->view->about()->pos(), qt::CentredOnScreen(QSize(312, 159)));
  }

  // Esc and Enter close either small window from the control that has the
  // focus when it opens; other keys leave it open. Neither can be resized.
  void smallWindowsCloseWithEscAndEnter_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    for (const QString window : {"about", "sites"}) {
      const QByteArray name = window.toUtf8();
      QTest::newRow(name + " Esc") << window << int(Qt::Key_Escape) << true;
      QTest::newRow(name + " Return") << window << int(Qt::Key_Return) << true;
      QTest::newRow(name + " keypad Enter") << window << int(Qt::Key_Enter) << true;
      QTest::newRow(name + " a letter") << window << int(Qt::Key_V) << false;
    }
  }
  void smallWindowsCloseWithEscAndEnter() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(bool, closes);
    auto w = Make();
    ShowActive(*w->view);
    if (window == "about")
      w->view->ShowAbout();
    else
      w->view->ShowSites();
    QPointer<QWidget> small = window == "about" ? static_cast<QWidget*>(w->view->about())
                                                : static_cast<QWidget*>(w->view->sites());
    QVERIFY(QTest::qWaitForWindowActive(small));
    QCOMPARE(small->minimumSize(), small->maximumSize());
    QCOMPARE(small->size(), small->minimumSize());
    QTRY_COMPARE(QApplication::focusWidget()->objectName(),
                 window == "about" ? QString("btnOk") : QString("lbSites"));
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    if (closes) {
      QTRY_VERIFY(small.isNull());
    } else {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(small && small->isVisible());
    }
  }

  // A text wider than its box shows whole in the box's tip; one that fits
  // has none, and the tip follows the text.
  void aTextCutOffShowsWholeInATip() {
    auto w = Make();
    ShowActive(*w->view);
    QLineEdit* name = w->view->Box("tbIname");
    const QString cut = "The Grandfather's Obsidian Ring of the Zodiac and Everlasting Fire";
    const QString fits = "Short Sword";
    QVERIFY(name->fontMetrics().horizontalAdvance(cut) > name->width());
    QVERIFY(name->fontMetrics().horizontalAdvance(fits) < name->width() - 20);
    w->view->SetBoxText("tbIname", cut.toStdString());
    QCOMPARE(ShownTip(name->toolTip()), cut);
    QHelpEvent help(QEvent::ToolTip, name->rect().center(),
                    name->mapToGlobal(name->rect().center()));
    QApplication::sendEvent(name, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(ShownTip(QToolTip::text()), cut);
    QToolTip::hideText();
    w->view->SetBoxText("tbIname", fits.toStdString());
    QCOMPARE(name->toolTip(), QString());
    // A growing number in another box: the tip comes with the first digit
    // that no longer fits, and goes with it.
    QLineEdit* price = w->view->Box("tbUPrice");
    std::string digits;
    while (price->toolTip().isEmpty() && digits.size() < 100) {
      digits += '9';
      w->view->SetBoxText("tbUPrice", digits);
    }
    QCOMPARE(ShownTip(price->toolTip()), QString::fromStdString(digits));
    QVERIFY(digits.size() > 10);
    w->view->SetBoxText("tbUPrice", digits.substr(1));
    QCOMPARE(price->toolTip(), QString());
  }

  // Ctrl+G opens a save; its items stand in groups in the game's colours,
  // named for screen readers; the arrows and Enter show an item in the main
  // window; Export All asks for a folder and writes the items there.
  void saveGameWindowListsAndShowsItems() {
    auto w = Make();
    const QString save = WriteSave("hero.sv");
    w->dialog.next = {save.toStdString(), 1};
    ShowActive(*w->view);
    Press(*w->view, QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(w->dialog.forms, std::vector{ui::FileDialog::Form::OpenSave});
    QPointer<qt::frmSaveGame> window = w->view->saveGame();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Save Game - hero.sv"));
    QCOMPARE(window->hero()->text(), QString("Aidan, Warrior, level 12"));
    QVERIFY(!window->frameGeometry().intersects(w->view->frameGeometry()));

    QTreeWidget* tree = window->tree();
    QCOMPARE(tree->accessibleName(), QString("Items in the save"));
    QCOMPARE(tree->headerItem()->text(0), QString("Place"));
    QCOMPARE(tree->headerItem()->text(1), QString("Item"));
    QStringList groups;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) groups << tree->topLevelItem(g)->text(0);
    QCOMPARE(groups, (QStringList{"Equipped", "Inventory", "Ground, level 1"}));
    QTreeWidgetItem* sword = tree->topLevelItem(2)->child(0);
    QCOMPARE(sword->text(1), QString("Long Sword of Testing"));
    QCOMPARE(sword->foreground(1).color(), QColor(ui::TitleRgb(itemview::TitleColor::Blue).red,
                                                  ui::TitleRgb(itemview::TitleColor::Blue).green,
                                                  ui::TitleRgb(itemview::TitleColor::Blue).blue));
    QCOMPARE(sword->data(0, Qt::AccessibleTextRole).toString(), QString("1st item"));
    QCOMPARE(sword->data(1, Qt::AccessibleTextRole).toString(), QString("Long Sword of Testing"));
    QVERIFY(PixelsOf(*tree->viewport(), ui::TitleRgb(itemview::TitleColor::Blue)) > 20);

    // Enter on the first row shows it; Down walks past the next group's
    // caption to the club.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Helm"));
    QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer - Helm (hero.sv, head)"));
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Club"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(sword).center());
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Long Sword of Testing"));

    // With changes, another row asks first; Cancel keeps the item on screen,
    // and its row selected again.
    w->view->presenter().Run(ui::Command::EditMode);
    QVERIFY(w->view->presenter().EditBox(itemview::BoxId("tbMinDam"), "7"));
    QTreeWidgetItem* helm = tree->topLevelItem(0)->child(0);
    w->ask.answers = {ui::AskPort::Answer::Cancel};
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(helm).center());
    QCOMPARE(w->ask.asked.size(), std::size_t{1});
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Long Sword of Testing"));
    QTRY_VERIFY(sword->isSelected() && !helm->isSelected());
    QCOMPARE(tree->currentItem(), sword);
    w->ask.answers = {ui::AskPort::Answer::Discard};
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(helm).center());
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Helm"));
    QTRY_VERIFY(helm->isSelected() && !sword->isSelected());
    w->view->presenter().Run(ui::Command::EditMode);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(sword).center());
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Long Sword of Testing"));

    QVERIFY(QDir(dir_.path()).mkpath("out"));
    w->dialog.next = {dir_.filePath("out").toStdString(), 0};
    QTest::mouseClick(window->exportAll(), Qt::LeftButton);
    QCOMPARE(w->dialog.forms.back(), ui::FileDialog::Form::Folder);
    QCOMPARE(QDir(dir_.filePath("out")).entryList(QDir::Files),
             (QStringList{"body-head-Helm.ITM", "ground-1-0-Long Sword of Testing.ITM",
                          "inventory-2-Club.ITM"}));
    QCOMPARE(w->messages.shown.size(), std::size_t{1});  // "3 items written to ..."
    QVERIFY(window->exportAll()->isEnabled());

    // Another save fills the same window; a row held only packed is
    // recreated and says so in its tip; one the game cannot make is grey,
    // says why in its tip, and shows nothing.
    w->dialog.next = {WriteSave("packed.sv").toStdString(), 1};
    w->view->findChild<QAction*>("mnOpenSaveGame")->trigger();
    QCOMPARE(w->view->findChildren<QWidget*>("frmSaveGame").size(), 1);
    const QTreeWidgetItem* packed = tree->topLevelItem(0)->child(1);
    QCOMPARE(packed->foreground(1).color(),
             QColor(ui::kPackedRowColor.red, ui::kPackedRowColor.green, ui::kPackedRowColor.blue));
    QVERIFY2(ShownTip(packed->toolTip(1)).contains("Hellfire"), qPrintable(packed->toolTip(1)));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(packed).center());
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Long Sword of Testing"));
    QVERIFY2(window->status()->text().contains("Hellfire") && window->status()->isVisible(),
             qPrintable(window->status()->text()));
    QVERIFY2(window->exportAll()->isEnabled(), "the recreated item can be exported");
    const QTreeWidgetItem* recreated = tree->topLevelItem(0)->child(0);
    QCOMPARE(ShownTip(recreated->toolTip(1)), QString("recreated from the hero's packed form"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(recreated).center());
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Short Sword"));
    QCoreApplication::processEvents();  // the list has selected the row
    // With an item of this save on screen, the grey row keeps its reason.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(packed).center());
    QCoreApplication::processEvents();
    QVERIFY2(window->status()->text().contains("Hellfire"), qPrintable(window->status()->text()));
    QCOMPARE(w->view->Box("tbIname")->text(), QString("Short Sword"));
  }

  // Ctrl+D opens the Details window, View > Item Details checked while it is
  // open, and closes it again; it follows each load, its title painted in
  // the item's colour; Ctrl+C copies the selected rows.
  void detailsWindowFollowsTheItem() {
    auto w = Make();
    const QString sword = dir_.filePath("magic.die"), armor = dir_.filePath("unique.die");
    QVERIFY(itemview::Save(ItemFormat::DIE, sword.toStdString(), itemview::testing::MagicSword()));
    QVERIFY(itemview::Save(ItemFormat::DIE, armor.toStdString(), itemview::testing::UniqueArmor()));
    w->dialog.next = {sword.toStdString(), 3};  // DIE
    w->view->findChild<QAction*>("mnLoad")->trigger();
    ShowActive(*w->view);
    Press(*w->view, Qt::Key_D);  // no Ctrl: nothing
    QVERIFY(!w->view->details());
    Press(*w->view, QKeySequence(Qt::CTRL | Qt::Key_D));
    QPointer<qt::frmDetails> first = w->view->details();
    QVERIFY(first && first->isVisible());
    QAction* mnDetails = w->view->findChild<QAction*>("mnDetails");
    QVERIFY(mnDetails->isChecked());
    // Ctrl+D in the Details window closes it.
    QApplication::setActiveWindow(first);
    QVERIFY(QTest::qWaitForWindowActive(first));
    QTest::keySequence(first, QKeySequence(Qt::CTRL | Qt::Key_D));
    QTRY_VERIFY(first.isNull());
    QVERIFY(!mnDetails->isChecked());
    w->view->activateWindow();  // no window is active once the active one is gone
    Press(*w->view, Qt::Key_D);
    Press(*w->view, QKeySequence(Qt::CTRL | Qt::Key_D));
    first = w->view->details();
    QVERIFY(first && first->isVisible());
    QVERIFY(mnDetails->isChecked());
    QCOMPARE(w->view->findChildren<QWidget*>("frmDetails").size(), 1);
    QCOMPARE(first->windowTitle(), QString("Item Details"));
    // Beside the main window, never over it.
    QVERIFY(!first->frameGeometry().intersects(w->view->frameGeometry()));
    // The main window's shortcut keys work in it.
    QTest::keySequence(first, QKeySequence(Qt::CTRL | Qt::Key_L));
    QCOMPARE(w->dialog.forms.size(), 2u);

    QTableWidget* table = first->table();
    QCOMPARE(table->rowCount(), 74);
    QCOMPARE(table->columnCount(), 6);
    QCOMPARE(table->horizontalHeaderItem(4)->text(), QString("Meaning"));
    const auto cell = [table](int row, int column) { return table->item(row, column)->text(); };
    QCOMPARE(cell(19, 2), QString("_iIName"));
    QCOMPARE(cell(19, 3), QString("Long Sword of Testing"));
    QCOMPARE(cell(19, 5), QString("Identified Name"));
    QVERIFY(PixelsOf(*first->area(), ui::TitleRgb(itemview::TitleColor::Blue)) > 20);
    QCOMPARE(PixelsOf(*first->area(), ui::TitleRgb(itemview::TitleColor::Gold)), 0);
    const int one_box = first->area()->height();

    // Rows 3 and 0, picked in that order, copy in table order.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(3, 2)).center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table->visualRect(table->model()->index(0, 2)).center());
    QApplication::clipboard()->clear();
    QTest::keySequence(table, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("0\t4\t_iSeed\t1234\tseed the item's random attributes were drawn from\t\n"
                     "8\t4\t_itype\t1\titem type: sword\t\n"));

    // A new load: the same window, new rows, the gold title and the unique box.
    w->dialog.next = {armor.toStdString(), 1};  // all item files
    w->view->findChild<QAction*>("mnLoad")->trigger();
    QVERIFY(w->view->details() == first);
    QCOMPARE(cell(19, 3), QString("The Gladiator's Bane"));
    QVERIFY(PixelsOf(*first->area(), ui::TitleRgb(itemview::TitleColor::Gold)) > 40);
    QCOMPARE(PixelsOf(*first->area(), ui::TitleRgb(itemview::TitleColor::Blue)), 0);
    QVERIFY(first->area()->height() > one_box);
    QCOMPARE(table->selectionModel()->selectedRows().size(), 2);

    // Closed by its close button, it is unchecked and stays closed through a
    // load; the menu opens a new one.
    first->close();
    QTRY_VERIFY(first.isNull());
    QVERIFY(!mnDetails->isChecked());
    w->view->findChild<QAction*>("mnLoad")->trigger();
    QVERIFY(!w->view->details());
    mnDetails->trigger();
    QPointer<qt::frmDetails> again = w->view->details();
    QVERIFY(again && again->isVisible());
    QVERIFY(mnDetails->isChecked());
    QCOMPARE(again->table()->item(19, 3)->text(), QString("The Gladiator's Bane"));
    // Esc closes it too, and unchecks it.
    QTest::keyClick(again->table(), Qt::Key_Escape);
    QTRY_VERIFY(again.isNull());
    QVERIFY(!mnDetails->isChecked());
  }

  void sitesList() {
    auto w = Make();
    ShowActive(*w->view);
    Press(*w->view, Qt::Key_F3);
    QWidget* sites = w->view->sites();
    QVERIFY(sites && sites->isVisible());
    QCOMPARE(sites->windowTitle(), QString("Internet Sites To Visit..."));
    QCOMPARE(sites->minimumSize(), QSize(266, 111));
    QCOMPARE(sites->maximumSize(), QSize(266, 111));
    auto* list = sites->findChild<QListWidget*>("lbSites");
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->item(0)->text(), QString("https://www.blizzard.com/games/diablo"));
    QCOMPARE(list->item(4)->text(), QString("https://itemview.github.io/items"));
    QVERIFY(!sites->findChild<QPushButton*>("btnVisit")->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // Tab walks the list and "&Ok", past the disabled "&Visit", and round.
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sites->findChild<QPushButton*>("btnOk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    // With the About box open as well, the command again still shows the
    // one list.
    w->view->ShowAbout();
    w->view->ShowSites();
    QCOMPARE(w->view->findChildren<QWidget*>("frmInter").size(), 1);
    QVERIFY(w->view->about() && w->view->about()->isVisible());
    QVERIFY(sites->isVisible());
  }

  void saveIsDisabledUntilAnItemIsLoaded() {
    auto w = Make();
    w->view->Form_Load("");
    ShowActive(*w->view);
    auto* save = w->view->findChild<QAction*>("mnSaveItem");
    QVERIFY(!save->isEnabled());
    QTest::keySequence(w->view.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QVERIFY(w->dialog.forms.empty());
    w->dialog.next = {SaveSample("sample.MIF", ItemFormat::MIF).toStdString(), 1};
    QTest::keySequence(w->view.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(save->isEnabled());
    QTest::keySequence(w->view.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QCOMPARE(w->dialog.forms.size(), 2u);
  }
  // cdItem, the real dialog: each form has its filters and keeps the one
  // chosen in it last; a name typed without extension gets the filter's; it
  // opens in the folder and with the name it is given, which in the Save
  // form ends in the chosen filter's extension, at the start and whenever
  // another filter is chosen. All item files lists every item file,
  // whatever the case of its extension, and nothing else.
  void fileDialogFormsAndFilters() {
    auto w = Make(true);
    qt::ItemFileDialog& cdItem = w->view->cdItem();
    QVERIFY(QDir(dir_.path()).mkpath("items"));
    const QString items = dir_.filePath("items");
    for (const char* name : {"a.itm", "b.DIE", "c.Mif", "d.txt", "e.ITM.bak"}) {
      QFile file(items + "/" + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QTimer::singleShot(0, [&] {
      QFileDialog& dialog = cdItem.dialog();
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.nameFilters(),
               (QStringList{"Trader Item Format (*.ITM)", "Diablo Item Extractor (*.DIE)",
                            "Mandrak's Item File (*.MIF)"}));
      QCOMPARE(dialog.selectedNameFilter(), QString("Trader Item Format (*.ITM)"));
      QCOMPARE(dialog.directory().absolutePath(), QDir(dir_.path()).absolutePath());
      QCOMPARE(dialog.selectedFiles(), QStringList{dir_.filePath("Sword.ITM")});
      auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
      QVERIFY(types);
      QTest::keyClick(types, Qt::Key_Down);  // as the user picks the second
      QCOMPARE(dialog.selectedFiles(), QStringList{dir_.filePath("Sword.DIE")});
      QTest::keyClick(types, Qt::Key_Down);  // and the third
      QCOMPARE(dialog.selectedFiles(), QStringList{dir_.filePath("Sword.MIF")});
      dialog.selectFile(dir_.filePath("sword"));
      static_cast<QDialog&>(dialog).accept();  // as the Save button does
    });
    const ui::FileDialog::Choice saved =
        cdItem.Show(ui::FileDialog::Form::Save, dir_.path().toStdString(), "Sword.DIE", 0);
    QCOMPARE(saved.filter_index, 3);
    QCOMPARE(QString::fromStdString(saved.file_name.string()), dir_.filePath("sword.MIF"));
    QTimer::singleShot(0, [&] {
      QFileDialog& dialog = cdItem.dialog();
      QCOMPARE(dialog.nameFilters(),
               (QStringList{"All item files (*.ITM *.DIE *.MIF)", "Trader Item Format (*.ITM)",
                            "Diablo Item Extractor (*.DIE)", "Mandrak's Item File (*.MIF)"}));
      QCOMPARE(dialog.selectedNameFilter(), QString("All item files (*.ITM *.DIE *.MIF)"));
      QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
      QCOMPARE(dialog.directory().absolutePath(), QDir(items).absolutePath());
      auto* list = dialog.findChild<QListView*>("listView");
      QVERIFY(list);
      const auto listed = [list] {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
          names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        names.sort();
        return names;
      };
      QTRY_COMPARE(listed(), (QStringList{"a.itm", "b.DIE", "c.Mif"}));
      dialog.reject();
    });
    QCOMPARE(cdItem.Show(ui::FileDialog::Form::Open, items.toStdString(), {}, 0).file_name,
             std::filesystem::path());
    QTimer::singleShot(0, [&] {
      QCOMPARE(cdItem.dialog().selectedNameFilter(), QString("Mandrak's Item File (*.MIF)"));
      cdItem.dialog().reject();
    });
    QCOMPARE(cdItem.Show(ui::FileDialog::Form::Save, {}, {}, 0).file_name, std::filesystem::path());
    // Told which filter, the form starts with that one.
    QTimer::singleShot(0, [&] {
      QCOMPARE(cdItem.dialog().selectedNameFilter(), QString("Diablo Item Extractor (*.DIE)"));
      cdItem.dialog().reject();
    });
    QCOMPARE(cdItem.Show(ui::FileDialog::Form::Save, {}, {}, 2).file_name, std::filesystem::path());
  }
  // Texts from a file or a path are never markup: an item named like a link
  // shows as typed in its box's tip, a path with a heading in the real
  // message box.
  void namesAndPathsShowAsTyped() {
    auto w = Make(false, true);
    ShowActive(*w->view);
    const QString link =
        "<a href=\"https://example.com/\">x</a> <b>bold</b> &amp; more text to be cut off";
    QLineEdit* name = w->view->Box("tbIname");
    w->view->SetBoxText("tbIname", link.toStdString());
    QCOMPARE(ShownTip(name->toolTip()), link);
    QVERIFY(!name->toolTip().contains("<a "));
    const QString path = dir_.filePath("<h1>big.ITM");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(400, 'x'));
    file.close();
    w->dialog.next = {path.toStdString(), 1};
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      text = box->text();
      format = box->textFormat();
      box->accept();
    });
    QTest::keySequence(w->view.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(text.contains(path), qPrintable(text));
  }
  // A file of the wrong format: the real message box, titled and iconed as
  // an error; one that is another format's file: the real question whether
  // to open it as that, and No. Then the same window with the same item.
  void aWrongHeaderIsAnErrorAndTheWindowGoesOn() {
    auto w = Make(false, true, true);
    w->view->Form_Load(SaveSample("good.DIE", ItemFormat::DIE).toStdString());
    ShowActive(*w->view);
    const QString bad = dir_.filePath("bad.ITM");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(400, 'x'));
    file.close();
    const QString mif = SaveSample("mif.ITM", ItemFormat::MIF);
    const struct {
      QString file, title, text;
      QMessageBox::Icon icon;
      QStringList buttons;
    } cases[] = {
        {bad, "Cannot Load Item", "Invalid File Format!\n" + bad, QMessageBox::Critical, {"OK"}},
        {mif,
         "Other Item Format",
         "Invalid File Format!\n" + mif +
             ": This file is a Mandrak's Item File.\nOpen it as a Mandrak's Item File?",
         QMessageBox::Question,
         {"No", "Yes"}},
    };
    for (const auto& c : cases) {
      w->dialog.next = {c.file.toStdString(), 2};  // ITM
      QString title, text;
      QStringList buttons;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* shown : box->buttons()) buttons << shown->text().remove('&');
        box->button(box->buttons().size() == 1 ? QMessageBox::Ok : QMessageBox::No)->click();
      });
      w->view->findChild<QAction*>("mnLoad")->trigger();
      buttons.sort();
      QCOMPARE(title, c.title);
      QCOMPARE(text, c.text);
      QCOMPARE(icon, c.icon);
      QCOMPARE(buttons, c.buttons);
      QVERIFY(!w->view->ended());
      QVERIFY(w->view->isVisible());
      QCOMPARE(w->view->Box("tbIname")->text(), QString("Sword of Test"));
      QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer - Sword of Test"));
    }
  }
  // An ITM file named .DIE: the real question, with Yes and No; Yes reads
  // it as ITM, No and Esc as DIE (the header then is record bytes, and the
  // name is not the item's).
  void aDieFileWithAnotherHeaderAsksYesOrNo_data() {
    QTest::addColumn<int>("button");  // none: Esc
    QTest::addColumn<bool>("as_itm");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("Esc") << int(QMessageBox::NoButton) << false;
  }
  void aDieFileWithAnotherHeaderAsksYesOrNo() {
    QFETCH(int, button);
    QFETCH(bool, as_itm);
    auto w = Make(false, false, true);
    const QString file = SaveSample("really an itm.DIE", ItemFormat::ITM);
    QString title, text;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* shown : box->buttons()) buttons << shown->text().remove('&');
      if (button == QMessageBox::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(static_cast<QMessageBox::StandardButton>(button))->click();
    });
    w->view->Form_Load(file.toStdString());
    QCOMPARE(title, QString("Other Item Format"));
    QCOMPARE(text, QString("This file is a Trader Item Format file. Open it as one?"));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"No", "Yes"}));
    QCOMPARE(w->view->Box("tbIname")->text() == "Sword of Test", as_itm);
    QVERIFY(w->view->findChild<QAction*>("mnSaveItem")->isEnabled());  // an item either way
  }
  // At start-up a wrong file leaves the window empty; a short one is named
  // with its reason.
  void fileErrors_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong signature") << QByteArray(400, 'x') << "Invalid File Format!\n";
    QTest::newRow("too short: path and reason") << QByteArray("ITM01.") << "bad.ITM: ";
  }
  void fileErrors() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFile file(dir_.filePath("bad.ITM"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    auto w = Make();
    w->view->Form_Load(file.fileName().toStdString());
    QVERIFY(!w->view->ended());
    QCOMPARE(w->messages.shown.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(w->messages.shown[0]).contains(message),
             w->messages.shown[0].c_str());
    QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer"));
    QVERIFY(!w->view->findChild<QAction*>("mnSaveItem")->isEnabled());
  }
  // Closing the window asks the presenter: an item with changes asks
  // first, and Cancel keeps the window open; Discard lets it close.
  void aCloseThePresenterRefusesKeepsTheWindow() {
    auto w = Make();
    w->view->Form_Load(SaveSample("changed.DIE", ItemFormat::DIE).toStdString());
    ShowActive(*w->view);
    w->view->presenter().Run(ui::Command::EditMode);
    QVERIFY(w->view->presenter().EditBox(itemview::BoxId("tbMinDam"), "7"));
    w->ask.answers = {ui::AskPort::Answer::Cancel};
    QVERIFY(!w->view->close());
    QVERIFY(w->view->isVisible());
    QCOMPARE(w->ask.asked.size(), 1u);
    w->ask.answers = {ui::AskPort::Answer::Discard};
    QVERIFY(w->view->close());
    QVERIFY(!w->view->isVisible());
    QCOMPARE(w->ask.asked.size(), 2u);
  }

  // Edit mode, typed as a user types: a refused value is marked with its
  // reason and changes nothing; a taken one marks the title as modified and
  // Ctrl+Z, with the focus still in the box, takes it back.
  void typedValuesInEditMode() {
    auto w = Make();
    w->view->Form_Load(SaveSample("typed.DIE", ItemFormat::DIE).toStdString());
    ShowActive(*w->view);
    QLineEdit* edit = w->view->Box("tbMinDam");
    QVERIFY(edit->isReadOnly());
    // What the box looks like, as drawn: its background right of the text.
    const auto ground = [&] {
      return edit->grab().toImage().pixelColor(edit->width() - 6, edit->height() / 2);
    };
    const QColor display = ground();
    QCOMPARE(display, w->view->palette().color(QPalette::Window));
    Press(*w->view, QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(ground(), w->view->palette().color(QPalette::Base));
    QVERIFY2(ground() != display, "edit mode shows in every box");
    QVERIFY(w->view->findChild<QAction*>("mnEditItem")->isChecked());

    const auto type = [&](const QString& text) {
      edit->setFocus();
      QTest::keySequence(edit, QKeySequence::SelectAll);
      QTest::keyClicks(edit, text);
      QTest::keyClick(edit, Qt::Key_Return);
    };
    type("3 x");
    QCOMPARE(edit->text(), QString("3 x"));
    QCOMPARE(ShownTip(edit->toolTip()), QString("must not contain spaces"));
    QVERIFY(edit->styleSheet().contains("border"));
    QCOMPARE(w->view->presenter().CurrentItem(), Sample());
    QVERIFY(!w->view->isWindowModified());

    type("12");
    QCOMPARE(w->view->presenter().CurrentItem().MinDam, 12);
    QCOMPARE(edit->text(), QString("12"));
    QVERIFY2(edit->styleSheet().isEmpty() && edit->toolTip().isEmpty(), "the mark goes");
    QVERIFY(w->view->isWindowModified());
    QCOMPARE(w->view->windowHandle()->title(), QString("*Quib's Item Viewer - Sword of Test"));
    const auto caption = [&](const char* name) {
      return w->view->findChild<QAction*>(name)->text();
    };
    QCOMPARE(caption("mnUndo"), QString("&Undo Minimum Damage"));

    QTest::keySequence(edit, QKeySequence(Qt::CTRL | Qt::Key_Z));  // the focus is in the box
    QCOMPARE(w->view->presenter().CurrentItem(), Sample());
    QCOMPARE(caption("mnUndo"), QString("&Undo"));
    QCOMPARE(caption("mnRedo"), QString("&Redo Minimum Damage"));
    QCOMPARE(edit->text(), QString("-5"));
    QVERIFY(!w->view->isWindowModified());
    QCOMPARE(w->view->windowHandle()->title(), QString("Quib's Item Viewer - Sword of Test"));
    QTest::keySequence(edit, QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(edit->text(), QString("12"));

    // Leaving edit mode: read-only again, the record shown over a refused value.
    type("x");
    Press(*w->view, QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->text(), QString("12"));
    QVERIFY(edit->styleSheet().isEmpty());
    QCOMPARE(ground(), display);
  }

  // The Details table's value column takes values for every member in edit
  // mode only; the box that shows the member follows, a refused value is
  // marked in its cell.
  void detailsTableEditsMembers() {
    auto w = Make();
    w->view->Form_Load(SaveSample("members.ITM", ItemFormat::ITM).toStdString());
    ShowActive(*w->view);
    Press(*w->view, QKeySequence(Qt::CTRL | Qt::Key_D));
    QTableWidget* table = w->view->details()->table();
    int curs = -1;
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, 2)->text() == "_iCurs") curs = r;
    QVERIFY(curs >= 0);
    QVERIFY(!(table->item(curs, 3)->flags() & Qt::ItemIsEditable));
    Press(*w->view, QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(table->item(curs, 3)->flags() & Qt::ItemIsEditable);
    QVERIFY2(!(table->item(curs, 2)->flags() & Qt::ItemIsEditable), "only the values");

    const auto type = [&](const QString& text) {
      ShowActive(*w->view->details());
      table->setFocus();
      table->setCurrentCell(curs, 3);
      QTest::keyClick(table, Qt::Key_F2);
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      QVERIFY(editor && table->isAncestorOf(editor));
      QTest::keySequence(editor, QKeySequence::SelectAll);
      QTest::keyClicks(editor, text);
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::processEvents();  // the delegate commits a value queued
    };
    type("62");
    QCOMPARE(w->view->presenter().CurrentItem().InvGfx, 62);
    QCOMPARE(w->view->Box("tbInvGfx")->text(), QString("62"));
    QVERIFY(w->view->isWindowModified());
    type("6 2");
    QCOMPARE(w->view->presenter().CurrentItem().InvGfx, 62);
    QCOMPARE(table->item(curs, 3)->text(), QString("6 2"));
    QCOMPARE(table->item(curs, 3)->toolTip(), QString("must not contain spaces"));
    QVERIFY(table->item(curs, 3)->background().style() != Qt::NoBrush);
  }

  // The real question on closing with changes: Cancel keeps the window and
  // the change; Save writes it back to the item's file and closes.
  void closingWithChangesAsksToSave() {
    auto w = Make(false, false, true);
    const QString file = SaveSample("asked.MIF", ItemFormat::MIF);
    w->view->Form_Load(file.toStdString());
    ShowActive(*w->view);
    w->view->presenter().Run(ui::Command::EditMode);
    QVERIFY(w->view->presenter().EditBox(itemview::BoxId("tbMaxDam"), "77"));
    for (const auto button : {QMessageBox::Cancel, QMessageBox::Save}) {
      QString text;
      QStringList buttons;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        for (QAbstractButton* shown : box->buttons()) buttons << shown->text().remove('&');
        box->button(button)->click();
      });
      QCOMPARE(w->view->close(), button == QMessageBox::Save);
      QCOMPARE(text, QString("Save changes to Sword of Test?"));
      buttons.sort();
      QCOMPARE(buttons.size(), 3);
    }
    const auto saved = itemview::Load(ItemFormat::MIF, file.toStdString());
    QVERIFY(saved);
    QCOMPARE(saved.value().MaxDam, 77);
  }

  void setupEndsBeforeAnyWindow() {
    auto w = Make();
    w->view->Form_Load("/SeTuP");
    QCOMPARE(w->registrations, 1);
    QVERIFY(w->view->ended());
    QVERIFY(!w->view->isVisible());
  }

  // The accept cursor only for item files; several: the first item file
  // opens and a warning names the others.
  void aDropAcceptsItemFilesAndOpensTheFirst_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("warnings");
    QTest::newRow("one DIE in small letters") << QStringList{"dropped.die"} << true << 0;
    QTest::newRow("no item file") << QStringList{"dropped.txt"} << false << 0;
    QTest::newRow("last three letters only") << QStringList{"droppedmif"} << false << 0;
    QTest::newRow("several") << QStringList{"notes.txt", "first.Mif", "second.ITM"} << true << 1;
    QTest::newRow("a save") << QStringList{"hero.sv"} << true << 0;
  }
  void aDropAcceptsItemFilesAndOpensTheFirst() {
    QFETCH(QStringList, names);
    QFETCH(bool, accepted);
    QFETCH(int, warnings);
    QList<QUrl> urls;
    for (const QString& name : names)
      urls << QUrl::fromLocalFile(
          name.endsWith(".sv")
              ? WriteSave(name)
              : SaveSample(name,
                           itemview::FormatFromPath(name.toStdString()).value_or(ItemFormat::MIF)));
    auto w = Make();
    w->view->Form_Load("");
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->view.get(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (!accepted) return;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->view.get(), &drop);
    if (names[0].endsWith(".sv")) {
      QVERIFY(w->view->saveGame() && w->view->saveGame()->isVisible());
      return;
    }
    QCOMPARE(w->view->windowTitle(), QString("[*]Quib's Item Viewer - Sword of Test"));
    QCOMPARE(w->messages.shown.size(), static_cast<std::size_t>(warnings));
    if (warnings > 0) {
      QCOMPARE(w->messages.kinds[0], ui::MessageBoxPort::Kind::Warning);
      const QString warning = QString::fromStdString(w->messages.shown[0]);
      QVERIFY2(warning.contains(dir_.filePath("notes.txt")) &&
                   warning.contains(dir_.filePath("second.ITM")) &&
                   !warning.contains(dir_.filePath("first.Mif")),
               qPrintable(warning));
    }
  }
};

QTEST_MAIN(FrmItemViewTest)
#include "frm_item_view_qt_test.moc"
