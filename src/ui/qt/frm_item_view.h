// The main window frmItemView on Qt Widgets: the twelve frames with 36
// labelled boxes, the menus and their shortcuts, the file dialog cdItem, and
// the About box, the sites list and the Details window it opens. Everything it decides is
// ItemViewPresenter's.
#pragma once

#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "item/field_table.h"
#include "ui/presenter.h"
#include "ui/qt/frm_about.h"
#include "ui/qt/frm_details.h"
#include "ui/qt/frm_inter.h"
#include "ui/qt/frm_save_game.h"

class QLineEdit;
class QMimeData;

namespace itemview::qt {

// cdItem: one QFileDialog for both forms, so the file name and the filter
// chosen last are where the next use starts. It is made when first needed:
// a QFileDialog leaves Qt's own history file behind when it goes.
class ItemFileDialog final : public ui::FileDialog {
 public:
  explicit ItemFileDialog(QWidget* owner) : owner_(owner) {}
  Choice Show(Form form, const std::filesystem::path& folder, const std::filesystem::path& name,
              int filter_index) override;
  QFileDialog& dialog();

 private:
  QWidget* owner_;
  QFileDialog* dialog_ = nullptr;        // owned by owner_
  Form form_ = Form::Open;               // the form shown last
  int open_index_ = 1, save_index_ = 1;  // the item forms' filters chosen last
};

class frmItemView final : public QMainWindow,
                          public ui::ItemView,
                          public ui::DetailsView,
                          public ui::SaveGameView,
                          public ui::WindowPlacement,
                          public ui::Application,
                          public ui::MessageBoxPort,
                          public ui::AskPort {
 public:
  struct Options {
    std::function<void()> register_file_types;
    ui::FileDialog* dialog = nullptr;        // the real cdItem when null
    ui::MessageBoxPort* messages = nullptr;  // real message boxes when null
    ui::AskPort* ask = nullptr;              // real questions when null
    ui::Files* files = nullptr;              // the disk when null
  };

  explicit frmItemView(Options options);
  // The boxes, going later with the window's widgets, lose the focus then
  // and no longer reach the presenter.
  ~frmItemView() override;

  // The start-up handler with the command-line text; then the window can be
  // shown, unless it ended the program.
  void Form_Load(std::string_view commandLine) { presenter_.Form_Load(commandLine); }
  bool ended() const { return ended_; }

  QLineEdit* Box(std::string_view name) const;
  ItemFileDialog& cdItem() { return cdItem_; }
  frmAbout* about() const { return about_; }
  frmInter* sites() const { return inter_; }
  frmDetails* details() const { return details_; }
  frmSaveGame* saveGame() const { return save_game_; }
  ui::ItemViewPresenter& presenter() { return presenter_; }

  // ui::ItemView
  void SetTitle(std::string_view text) override;
  void SetModified(bool modified) override;
  void SetBoxText(BoxId box, std::string_view text) override;
  void SetEditable(bool editable) override;
  void EnableCommand(ui::Command command, bool enabled, bool checked) override;
  void SetCommandCaption(ui::Command command, std::string_view caption) override;

  // ui::DetailsView
  void ShowDetails(const ui::Details& details) override;
  void RefreshDetails(const ui::Details& details) override;
  void CloseDetails() override;

  // ui::SaveGameView
  void ShowSaveGame(const ui::SaveWindow& window) override;

  // ui::WindowPlacement
  Size OuterSize() const override;
  Size ScreenSize() const override;
  void SetTop(float top) override;
  void SetLeft(float left) override;

  // ui::Application
  void ShowAbout() override;
  void ShowSites() override;
  void CopyText(std::string_view text) override;
  void Quit() override;

  // ui::MessageBoxPort
  void ShowMessage(Kind kind, std::string_view title, std::string_view text) override;

  // ui::AskPort
  Answer Ask(std::string_view title, std::string_view text,
             std::span<const Answer> buttons) override;

  // The local files among the dragged or dropped ones, in their order: of
  // this window and of the Save Game window.
  static std::vector<std::filesystem::path> DroppedFiles(const QMimeData& data);

 protected:
  // A close the user asks for goes to the presenter, which may keep the
  // window open.
  void closeEvent(QCloseEvent* event) override;
  // The window's shortcut keys win over a box's own, except Undo and Redo
  // of what is typed in a box and not yet committed.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenus();
  void CreateControls();
  // The value typed into the box at `index` (tab order) goes to the
  // presenter; a refused one is marked with its reason.
  void CommitBox(std::size_t index);
  // A value typed into the box with the focus, not yet committed, is
  // committed before a command runs or the window closes.
  void CommitTyping();

  ItemFileDialog cdItem_;
  ui::DiskFiles disk_;
  ui::ItemViewPresenter presenter_;
  std::array<QLineEdit*, kShownFieldCount> boxes_{};  // in tab order
  QPointer<frmAbout> about_;
  QPointer<frmInter> inter_;
  QPointer<frmDetails> details_;
  QPointer<frmSaveGame> save_game_;
  bool ended_ = false;
};

}  // namespace itemview::qt
