// The real Win32 windows, driven through messages: menu commands, shortcut
// keys, text set into the boxes. The file dialog and the message box stand
// behind fakes so that the tests choose the file and the filter.
#include "ui/win32/frm_item_view.h"

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "io/path_text.h"
#include "item/field_table.h"
#include "item/game_layout.h"
#include "item/item_file.h"
#include "save/save_writer.h"
#include "support/fake_ports.h"
#include "support/files.h"
#include "support/items.h"
#include "ui/details.h"
#include "ui/layout.h"
#include "ui/sites_list.h"

namespace itemview::win32 {
namespace {

namespace fs = std::filesystem;

std::string TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

int CountWindowsOfClass(const wchar_t* class_name) {
  struct Search {
    const wchar_t* name;
    int count;
  } search{class_name, 0};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the search passed as the parameter
        auto* s = reinterpret_cast<Search*>(found);
        wchar_t name[64];
        GetClassNameW(window, name, 64);
        if (IsWindowVisible(window) && std::wcscmp(name, s->name) == 0) ++s->count;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.count;
}

// The window's outer centre is the screen's, give or take a pixel.
void ExpectCentred(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_NEAR((r.left + r.right) / 2.0, GetSystemMetrics(SM_CXSCREEN) / 2.0, 1.0);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, GetSystemMetrics(SM_CYSCREEN) / 2.0, 1.0);
}

// What the boxes show for Sword(), and for the blank item.
const std::map<std::string_view, std::string> kSwordShows = {{"tbIname", "Caf\u00e9 Sword"},
                                                             {"tbUName", "Sword"},
                                                             {"tbMinDam", "-3"},
                                                             {"tbTable", "255"},
                                                             {"tbHP", "1.5"},
                                                             {"tbMana", "1.015625"},
                                                             {"tbFir", "11"},
                                                             {"tbInvGfx", "61"}};
const std::map<std::string_view, std::string> kBlankShows = {{"tbIname", ""}, {"tbUName", ""}};

ItemRecord Sword() {
  ItemRecord r;
  itemview::testing::SetText(r.IName, "Caf\xE9 Sword");  // é in Windows-1252
  itemview::testing::SetText(r.UName, "Sword");
  r.MinDam = -3;
  r.Table = 255;
  r.HP = 96;
  r.Mana = 65;
  r.Fir = 11;
  r.InvGfx = 61;
  return r;
}

class FrmItemViewTest : public ::testing::Test {
 protected:
  // Handles what is pending (painting, above all) and drops any WM_QUIT a
  // window of an earlier test left behind.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message != WM_QUIT) DispatchMessageW(&msg);
  }

  void SetUp() override {
    Pump();
    dir = fs::temp_directory_path() / "itemview gui" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(window.Create());
  }

  void TearDown() override { Pump(); }

  fs::path Write(const std::string& name, ItemFormat format, const ItemRecord& record) {
    fs::path path = dir / name;
    testing::WriteBytes(path, FileImage(format, record));
    return path;
  }

  void Command(int id) { SendMessageW(window.hwnd(), WM_COMMAND, static_cast<WPARAM>(id), 0); }

  // Every box shows its text in `shown`, or "0".
  void ExpectShows(const std::map<std::string_view, std::string>& shown) {
    for (const BoxId box : ui::kTabOrder) {
      const auto text = shown.find(box.name());
      EXPECT_EQ(TextOf(window.Box(box.name())), text == shown.end() ? "0" : text->second)
          << box.name();
    }
  }

  ui::FakeDialog dialog;
  ui::FakeMessages messages;
  ui::FakeAsk ask;
  int registrations = 0;
  frmItemView window{{[this] { ++registrations; }, &dialog, &messages, &ask}};
  fs::path dir;
};

TEST_F(FrmItemViewTest, LaysOutFramesLabelsAndBoxesInTwips) {
  EXPECT_EQ(TextOf(window.hwnd()), "Quib's Item Viewer");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window.hwnd(), GWL_STYLE));
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);

  const UINT dpi = window.dpi();
  RECT client{};
  GetClientRect(window.hwnd(), &client);
  EXPECT_EQ(client.right, Pixels(ui::kClientWidth, dpi));
  EXPECT_EQ(client.bottom, Pixels(ui::kClientHeight, dpi));

  const auto at = [&](HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  int boxes = 0;
  for (const ui::Frame& frame : ui::kFrames) {
    for (std::size_t i = 0; i < frame.row_count; ++i, ++boxes) {
      const ui::Row& row = frame.rows[i];
      int left = frame.left + ui::kBoxLeft, top = frame.top + ui::kRowTops[i];
      for (const ui::WindowLevelBox& level : ui::kWindowLevelBoxes)
        if (level.box.name() == row.box) left = level.left, top = level.top;
      HWND box = window.Box(row.box);
      ASSERT_NE(box, nullptr) << row.box;
      const RECT r = at(box);
      EXPECT_EQ(r.left, Pixels(left, dpi)) << row.box;
      EXPECT_EQ(r.top, Pixels(top, dpi)) << row.box;
      EXPECT_EQ(r.right - r.left, Pixels(ui::kBoxWidth, dpi)) << row.box;
      EXPECT_EQ(TextOf(box), "") << row.box;

      // The label on the box's row, with its caption.
      HWND label = nullptr;
      for (HWND child = GetWindow(window.hwnd(), GW_CHILD); child;
           child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT c = at(child);
        wchar_t kind[16];
        GetClassNameW(child, kind, 16);
        if (_wcsicmp(kind, L"Static") == 0 && c.top == Pixels(frame.top + ui::kRowTops[i], dpi) &&
            c.left == Pixels(frame.left + ui::kLabelLeft, dpi))
          label = child;
      }
      ASSERT_NE(label, nullptr) << row.label;
      EXPECT_EQ(TextOf(label), FieldByBox(row.box)->caption) << row.label;
      // It ends where its box begins, where it reaches further.
      EXPECT_EQ(at(label).right - at(label).left,
                Pixels(std::min(row.label_width, ui::kBoxLeft - ui::kLabelLeft), dpi))
          << row.label;
    }
  }
  EXPECT_EQ(boxes, 36);
}

// At 144 dots per inch as at 96, every caption is drawn whole inside its
// label and ends before its box.
TEST_F(FrmItemViewTest, CaptionsFitTheirLabelsAtEveryDpi) {
  for (const UINT dpi : {96u, 120u, 144u, 192u}) {
    RECT outer{};
    GetWindowRect(window.hwnd(), &outer);
    SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&outer));
    for (const ui::Frame& frame : ui::kFrames) {
      for (std::size_t i = 0; i < frame.row_count; ++i) {
        const ui::Row& row = frame.rows[i];
        HWND label = nullptr;
        for (HWND child = GetWindow(window.hwnd(), GW_CHILD); child && !label;
             child = GetWindow(child, GW_HWNDNEXT))
          if (TextOf(child) == FieldByBox(row.box)->caption) label = child;
        ASSERT_NE(label, nullptr) << row.label;
        RECT room{};
        GetClientRect(label, &room);
        const HDC dc = GetDC(label);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the font comes back as the result
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        const std::wstring caption = Widen(FieldByBox(row.box)->caption);
        RECT drawn{};
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &drawn,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        ReleaseDC(label, dc);
        EXPECT_LE(drawn.right, room.right) << row.label << " at " << dpi;
        RECT at{};
        GetWindowRect(label, &at);
        MapWindowPoints(nullptr, window.hwnd(), reinterpret_cast<POINT*>(&at), 2);
        EXPECT_LE(at.left + drawn.right, Pixels(frame.left + ui::kBoxLeft, dpi))
            << row.label << " at " << dpi;
      }
    }
  }
}

TEST_F(FrmItemViewTest, MenusShowTheirShortcuts) {
  HMENU bar = GetMenu(window.hwnd());
  ASSERT_EQ(GetMenuItemCount(bar), 4);
  const auto item = [](HMENU menu, UINT position) {
    wchar_t text[64]{};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return Narrow(text);
  };
  EXPECT_EQ(item(bar, 0), "&File");
  EXPECT_EQ(item(bar, 1), "&Edit");
  EXPECT_EQ(item(bar, 2), "&View");
  EXPECT_EQ(item(bar, 3), "&Help");
  HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1), view = GetSubMenu(bar, 2),
        help = GetSubMenu(bar, 3);
  EXPECT_EQ(item(edit, 0), "&Undo\tCtrl+Z");
  EXPECT_EQ(item(edit, 1), "&Redo\tCtrl+Y");
  EXPECT_EQ(item(edit, 3), "&Edit Item\tCtrl+E");
  EXPECT_EQ(GetMenuItemID(edit, 3),
            static_cast<UINT>(frmItemView::CommandId(ui::Command::EditMode)));
  EXPECT_EQ(item(edit, 5), "Copy &Description\tCtrl+Shift+C");
  EXPECT_EQ(GetMenuItemID(edit, 5),
            static_cast<UINT>(frmItemView::CommandId(ui::Command::CopyDescription)));
  EXPECT_EQ(item(view, 0), "Item &Details\tCtrl+D");
  EXPECT_EQ(GetMenuItemID(view, 0),
            static_cast<UINT>(frmItemView::CommandId(ui::Command::Details)));
  EXPECT_EQ(item(file, 0), "&Load Item...\tCtrl+L");
  EXPECT_EQ(item(file, 1), "Open Save &Game...\tCtrl+G");
  EXPECT_EQ(item(file, 2), "&Save\tCtrl+S");
  EXPECT_EQ(item(file, 3), "Save &As...\tCtrl+Shift+S");
  EXPECT_TRUE(GetMenuState(file, 4, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(item(file, 5), "E&xit\tCtrl+Q");
  EXPECT_EQ(item(help, 0), "&About\tF1");
  EXPECT_EQ(item(help, 1), "&Internet Sites To Visit\tF3");
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(frmItemView::CommandId(ui::Command::Load)));
  EXPECT_EQ(GetMenuItemID(help, 1),
            static_cast<UINT>(frmItemView::CommandId(ui::Command::Internet)));
}

TEST_F(FrmItemViewTest, OpensWithTheFirstBoxFocusedAndTabFollowsTheColumns) {
  window.Show(SW_SHOWNORMAL);
  EXPECT_EQ(GetFocus(), window.Box("tbUName"));
  for (const BoxId box : ui::kTabOrder) {
    ASSERT_EQ(GetFocus(), window.Box(box.name()));
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    ASSERT_TRUE(IsDialogMessageW(window.hwnd(), &tab));
  }
  EXPECT_EQ(GetFocus(), window.Box("tbUName")) << "Tab wraps round";
}

TEST_F(FrmItemViewTest, LoadFillsEveryBoxAndTheTitle) {
  dialog.next = {Write("sword.die", ItemFormat::ITM, Sword()),
                 2};  // the ITM filter decides, not the name
  Command(frmItemView::CommandId(ui::Command::Load));
  ASSERT_EQ(dialog.forms, std::vector<ui::FileDialog::Form>{ui::FileDialog::Form::Open});
  EXPECT_TRUE(messages.shown.empty());
  ExpectShows(kSwordShows);
  EXPECT_EQ(TextOf(window.Box("tbIname")), "Caf\xC3\xA9 Sword");
  EXPECT_EQ(TextOf(window.Box("tbHP")), "1.5");
  EXPECT_EQ(TextOf(window.Box("tbMana")), "1.015625");
  EXPECT_EQ(TextOf(window.hwnd()), "Quib's Item Viewer - Caf\xC3\xA9 Sword");
}

// The boxes are displays: keys typed into them change nothing, yet their
// text can be selected and copied.
TEST_F(FrmItemViewTest, BoxesAreReadOnlyButCopyable) {
  dialog.next = {Write("sword.itm", ItemFormat::ITM, Sword()), 2};
  Command(frmItemView::CommandId(ui::Command::Load));
  window.Show(SW_SHOWNORMAL);
  const std::string title = TextOf(window.hwnd());
  for (const std::string_view name : {"tbIname", "tbMinDam", "tbExtra"}) {
    HWND box = window.Box(name);
    const std::string before = TextOf(box);
    SetFocus(box);
    for (const WPARAM key : {WPARAM{VK_END}, WPARAM{VK_DELETE}, WPARAM{VK_HOME}}) {
      SendMessageW(box, WM_KEYDOWN, key, 0);
      SendMessageW(box, WM_KEYUP, key, 0);
    }
    for (const wchar_t typed : std::wstring(L"X9\b")) SendMessageW(box, WM_CHAR, typed, 0);
    SendMessageW(box, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(box), before) << name;

    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, WM_COPY, 0, 0);
    ASSERT_TRUE(OpenClipboard(window.hwnd()));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* copied = static_cast<const wchar_t*>(GlobalLock(data));
    EXPECT_EQ(copied ? Narrow(copied) : "", before) << name;
    if (copied) GlobalUnlock(data);
    CloseClipboard();
  }
  EXPECT_EQ(TextOf(window.hwnd()), title);
}

TEST_F(FrmItemViewTest, ShortcutKeysRunTheirMenuCommands) {
  window.Show(SW_SHOWNORMAL);
  const fs::path target = dir / "saved.mif";
  struct Key {
    WORD key;
    bool control;
    bool shift = false;
  };
  BYTE keys[256];
  GetKeyboardState(keys);
  const auto press = [&](Key k) {
    BYTE state[256];
    std::memcpy(state, keys, sizeof state);
    state[VK_CONTROL] = k.control ? 0x80 : 0;
    state[VK_SHIFT] = k.shift ? 0x80 : 0;
    SetKeyboardState(state);
    MSG msg{window.Box("tbUName"), WM_KEYDOWN, k.key, 0, 0, {}};
    const bool translated = TranslateAcceleratorW(window.hwnd(), window.accelerators(), &msg) != 0;
    SetKeyboardState(keys);
    return translated;
  };

  EXPECT_TRUE(press({'S', true}));
  EXPECT_FALSE(fs::exists(target)) << "nothing loaded, nothing to save";
  dialog.next = {Write("sword.itm", ItemFormat::ITM, Sword()), 2};
  EXPECT_TRUE(press({'O', true}));
  ExpectShows(kSwordShows);
  dialog.next = {target, 3};
  press({'S', true});  // nothing to save: the item is as its file holds it
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(press({'S', true, true}));
  EXPECT_EQ(testing::ReadBytes(target), FileImage(ItemFormat::MIF, Sword()));
  dialog.next = {Write("other.itm", ItemFormat::ITM, ItemRecord{}), 2};
  EXPECT_TRUE(press({'L', true}));
  ExpectShows(kBlankShows);
  EXPECT_FALSE(press({'L', false})) << "L alone is typing";
  EXPECT_FALSE(press({'O', false}));
  using Form = ui::FileDialog::Form;
  EXPECT_EQ(dialog.forms, (std::vector<Form>{Form::Open, Form::Save, Form::Open}));

  EXPECT_TRUE(press({VK_F1, false}));
  EXPECT_NE(window.about(), nullptr);
  EXPECT_TRUE(press({VK_F3, false}));
  EXPECT_NE(window.sites(), nullptr);
  EXPECT_TRUE(press({'Q', true}));
  EXPECT_FALSE(IsWindow(window.hwnd()));
}

TEST_F(FrmItemViewTest, AboutTwiceLeavesOneAboutBoxFilledFromTheVersion) {
  Command(frmItemView::CommandId(ui::Command::About));
  HWND about = window.about();
  ASSERT_NE(about, nullptr);
  Command(frmItemView::CommandId(ui::Command::About));
  EXPECT_EQ(window.about(), about);
  EXPECT_EQ(CountWindowsOfClass(L"frmAbout"), 1);

  EXPECT_EQ(TextOf(about), "About Quib's Item Viewer...");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(about, GWL_STYLE));
  EXPECT_FALSE(style & WS_SYSMENU) << "no title-bar buttons";
  EXPECT_EQ(TextOf(GetDlgItem(about, ControlId(ui::kAboutBox, "lbVer"))), "Beta 1 Build 7");
  EXPECT_EQ(TextOf(GetDlgItem(about, ControlId(ui::kAboutBox, "lbDesc"))), "Quib's Item Viewer");
  EXPECT_EQ(TextOf(GetDlgItem(about, ControlId(ui::kAboutBox, "lbCopy"))),
            "Copyright (C) 2026 the itemview developers");
  EXPECT_EQ(TextOf(GetDlgItem(about, ControlId(ui::kAboutBox, "lbName"))), "Quib's Item Viewer");
  ExpectCentred(about);

  // A label fits its text: the version is shorter than the copyright.
  RECT version{}, copyright{};
  GetWindowRect(GetDlgItem(about, ControlId(ui::kAboutBox, "lbVer")), &version);
  GetWindowRect(GetDlgItem(about, ControlId(ui::kAboutBox, "lbCopy")), &copyright);
  EXPECT_LT(version.right - version.left, copyright.right - copyright.left);

  // Ok closes; the menu opens it again, centred.
  SendMessageW(GetDlgItem(about, ControlId(ui::kAboutBox, "btnOk")), BM_CLICK, 0, 0);
  EXPECT_EQ(window.about(), nullptr);
  EXPECT_EQ(CountWindowsOfClass(L"frmAbout"), 0);
  Command(frmItemView::CommandId(ui::Command::About));
  ASSERT_NE(window.about(), nullptr);
  ExpectCentred(window.about());
  EXPECT_EQ(TextOf(GetDlgItem(window.about(), ControlId(ui::kAboutBox, "lbVer"))),
            "Beta 1 Build 7");
}

TEST_F(FrmItemViewTest, SitesListShowsFiveAddressesAndCannotVisit) {
  Command(frmItemView::CommandId(ui::Command::Internet));
  Command(frmItemView::CommandId(ui::Command::Internet));
  HWND sites = window.sites();
  ASSERT_NE(sites, nullptr);
  EXPECT_EQ(CountWindowsOfClass(L"frmInter"), 1);
  EXPECT_EQ(TextOf(sites), "Internet Sites To Visit...");
  ExpectCentred(sites);
  HWND list = GetDlgItem(sites, ControlId(ui::kSitesList, "lbSites"));
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) {
    wchar_t entry[128]{};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(Narrow(entry), ui::kSites[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(GetFocus(), list);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sites, ControlId(ui::kSitesList, "btnVisit"))));
  SendMessageW(GetDlgItem(sites, ControlId(ui::kSitesList, "btnOk")), BM_CLICK, 0, 0);
  EXPECT_EQ(window.sites(), nullptr);
}

// Esc and Enter close either small window, as the message loop passes them
// on, from the control focused when it opens or from the next one in tab
// order; other keys leave it open. Neither has a border to drag.
TEST_F(FrmItemViewTest, SmallWindowsCloseWithEscAndEnterAndKeepTheirSize) {
  window.Show(SW_SHOWNORMAL);
  struct Case {
    ui::Command command;
    int tabs;  // Tab presses before the key
    WPARAM key;
    bool closes;
  };
  const Case cases[] = {
      {.command = ui::Command::About, .tabs = 0, .key = VK_ESCAPE, .closes = true},
      {.command = ui::Command::About, .tabs = 0, .key = VK_RETURN, .closes = true},
      {.command = ui::Command::About, .tabs = 0, .key = 'V', .closes = false},
      {.command = ui::Command::Internet, .tabs = 0, .key = VK_ESCAPE, .closes = true},
      {.command = ui::Command::Internet, .tabs = 0, .key = VK_RETURN, .closes = true},
      {.command = ui::Command::Internet, .tabs = 1, .key = VK_RETURN, .closes = true},
      {.command = ui::Command::Internet, .tabs = 1, .key = VK_ESCAPE, .closes = true},
      {.command = ui::Command::Internet, .tabs = 0, .key = 'V', .closes = false},
  };
  const auto key = [](WPARAM code) {
    MSG msg{GetFocus(), WM_KEYDOWN, code, 0, 0, {}};
    if (!IsDialogMessageW(GetAncestor(msg.hwnd, GA_ROOT), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  };
  for (const Case& c : cases) {
    const bool about = c.command == ui::Command::About;
    const std::string name = std::string(about ? "About" : "sites") + ", " +
                             std::to_string(c.tabs) + " tabs, key " + std::to_string(c.key);
    Command(frmItemView::CommandId(c.command));
    HWND small = about ? window.about() : window.sites();
    ASSERT_NE(small, nullptr) << name;
    const ui::SmallWindow& description = about ? ui::kAboutBox : ui::kSitesList;
    EXPECT_EQ(GetFocus(), GetDlgItem(small, ControlId(description, description.focus))) << name;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(small, GWL_STYLE));
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) << name;
    RECT outer{};
    GetWindowRect(small, &outer);
    EXPECT_EQ(SendMessageW(small, WM_NCHITTEST, 0, MAKELPARAM(outer.right - 1, outer.bottom - 1)),
              HTBORDER)
        << name << ": the corner does not size it";
    for (int i = 0; i < c.tabs; ++i) key(VK_TAB);
    if (c.tabs == 1) {  // past the list, and past "&Visit", which is disabled
      EXPECT_EQ(GetFocus(), GetDlgItem(small, ControlId(ui::kSitesList, "btnOk"))) << name;
    }
    key(c.key);
    EXPECT_EQ(IsWindow(small) != FALSE, !c.closes) << name;
    if (IsWindow(small)) DestroyWindow(small);
  }
}

// A screen reader names each box by the label just before it among the
// window's children: MSAA, asked for each box, gives its caption; and the
// children come in tab order, each label then its box. The frames, which
// show no caption, are named for their groups.
TEST_F(FrmItemViewTest, ScreenReadersNameEachBoxByItsCaptionAndEachFrameByItsGroup) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const auto accessible = [](HWND control, std::string& name, LONG& role) {
    IAccessible* object = nullptr;
    const HRESULT got =
        AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    if (FAILED(got)) return got;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    object->get_accName(self, &text);
    name = text ? Narrow(text) : std::string();
    SysFreeString(text);
    VARIANT kind{};
    object->get_accRole(self, &kind);
    role = kind.vt == VT_I4 ? kind.lVal : -1;
    object->Release();
    return S_OK;
  };
  std::vector<HWND> boxes;
  for (HWND child = GetWindow(window.hwnd(), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[16];
    GetClassNameW(child, kind, 16);
    if (_wcsicmp(kind, L"Edit") == 0) boxes.push_back(child);
  }
  ASSERT_EQ(boxes.size(), kShownFieldCount);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::string_view box = ui::kTabOrder[i].name();
    EXPECT_EQ(boxes[i], window.Box(box)) << "reading order at " << i;
    const std::string caption(ui::kTabOrder[i].field().caption);
    EXPECT_EQ(TextOf(GetWindow(boxes[i], GW_HWNDPREV)), caption) << box;
    SetWindowTextW(boxes[i], L"a value, not a name");
    std::string name;
    LONG role = 0;
    ASSERT_EQ(accessible(boxes[i], name, role), S_OK) << box;
    EXPECT_EQ(name, caption) << box;
    EXPECT_EQ(role, ROLE_SYSTEM_TEXT) << box;
  }
  for (std::size_t f = 0; f < ui::kFrames.size(); ++f) {
    HWND frame = GetDlgItem(window.hwnd(), 1200 + static_cast<int>(f));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TextOf(frame), "") << "no caption drawn";
    std::string name;
    LONG role = 0;
    ASSERT_EQ(accessible(frame, name, role), S_OK) << ui::kFrames[f].name;
    EXPECT_EQ(name, ui::kFrames[f].caption);
    EXPECT_EQ(role, ROLE_SYSTEM_GROUPING) << ui::kFrames[f].name;
  }
  CoUninitialize();
}

// The boxes keep a DC of their own (what an object selected into it shows),
// so a change of font measures in it without the shared DC cache; the edit
// class itself is put back, for every other edit control of the process.
TEST_F(FrmItemViewTest, BoxesHaveDcsOfTheirOwnAndTheEditClassIsPutBack) {
  HFONT marker = CreateFontW(-7, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                             0, L"Tahoma");
  const auto keeps = [&](HWND box) {
    HDC dc = GetDC(box);
    const HGDIOBJ before = SelectObject(dc, marker);
    ReleaseDC(box, dc);
    dc = GetDC(box);
    const bool kept = GetCurrentObject(dc, OBJ_FONT) == marker;
    SelectObject(dc, before);
    ReleaseDC(box, dc);
    return kept;
  };
  const auto& order = ui::kTabOrder;
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_TRUE(keeps(window.Box(order[i].name()))) << order[i].name();
  EXPECT_EQ(GetClassLongPtrW(window.Box(order[0].name()), GCL_STYLE) & CS_OWNDC, 0u);
  HWND other = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, window.hwnd(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  EXPECT_FALSE(keeps(other));
  DestroyWindow(other);
  DeleteObject(marker);
}

TEST_F(FrmItemViewTest, ATextCutOffShowsWholeInATip) {
  // The tips come once the window shows, after an item opened at the start.
  const std::string cut = "The Grandfather's Obsidian Ring of the Zodiac and Everlasting Fire";
  window.SetBoxText("tbIname", cut);
  EXPECT_EQ(window.tips(), nullptr);
  window.AddTips();
  ASSERT_NE(window.tips(), nullptr);
  const auto tip = [&](std::string_view box) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window.hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(window.Box(box));
    std::wstring text(512, L'\0');
    tool.lpszText = text.data();
    SendMessageW(window.tips(), TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return Narrow(text.c_str());
  };
  EXPECT_EQ(tip("tbIname"), cut);
  EXPECT_EQ(tip("tbUName"), "") << "only its own box";
  window.SetBoxText("tbIname", "Sword");
  EXPECT_EQ(tip("tbIname"), "");

  // A growing number: the tip comes with the first digit that no longer
  // fits, and goes with it.
  std::string digits;
  while (tip("tbUPrice").empty() && digits.size() < 100) {
    digits += '9';
    window.SetBoxText("tbUPrice", digits);
  }
  EXPECT_EQ(tip("tbUPrice"), digits);
  EXPECT_GT(digits.size(), 10u);
  window.SetBoxText("tbUPrice", digits.substr(1));
  EXPECT_EQ(tip("tbUPrice"), "");
}

TEST_F(FrmItemViewTest, ExitEndsWithEveryWindow) {
  Command(frmItemView::CommandId(ui::Command::About));
  Command(frmItemView::CommandId(ui::Command::Internet));
  HWND about = window.about(), sites = window.sites();
  Command(frmItemView::CommandId(ui::Command::Exit));
  EXPECT_TRUE(window.ended());
  EXPECT_FALSE(IsWindow(window.hwnd()));
  EXPECT_FALSE(IsWindow(about));
  EXPECT_FALSE(IsWindow(sites));
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
      << "the message loop ends";
}

// The close button goes to the presenter: with changes to the item it asks,
// and Cancel keeps the window and its message loop; Discard closes it.
TEST_F(FrmItemViewTest, ACloseThePresenterRefusesKeepsTheWindow) {
  dialog.next = {Write("sword.die", ItemFormat::DIE, Sword()), 3};
  Command(frmItemView::CommandId(ui::Command::Load));
  window.Show(SW_SHOWNORMAL);
  Command(frmItemView::CommandId(ui::Command::EditMode));
  ASSERT_TRUE(window.presenter().EditBox(BoxId("tbMinDam"), "7"));
  ask.answers = {ui::AskPort::Answer::Cancel};
  SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(ask.asked.size(), 1u);
  EXPECT_FALSE(window.ended());
  ASSERT_TRUE(IsWindow(window.hwnd()));
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the loop goes on";
  ask.answers = {ui::AskPort::Answer::Discard};
  SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(ask.asked.size(), 2u);
  EXPECT_TRUE(window.ended());
  EXPECT_FALSE(IsWindow(window.hwnd()));
}

// Edit mode, typed as a user types: Enter hands a box's value over; a
// refused one stays in its box with a balloon giving the reason and changes
// nothing; a taken one marks the title with "*" until Ctrl+Z takes it back.
// The Details list takes values for its members over the value cell.
TEST_F(FrmItemViewTest, EditModeChecksTypedValuesAndUndoes) {
  dialog.next = {Write("sword.die", ItemFormat::DIE, Sword()), 3};
  Command(frmItemView::CommandId(ui::Command::Load));
  window.Show(SW_SHOWNORMAL);
  HWND box = window.Box("tbMinDam");
  const auto read_only = [](HWND edit) {
    return (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0;
  };
  EXPECT_TRUE(read_only(box));
  Command(frmItemView::CommandId(ui::Command::EditMode));
  EXPECT_FALSE(read_only(box));
  EXPECT_TRUE(GetMenuState(GetMenu(window.hwnd()),
                           static_cast<UINT>(frmItemView::CommandId(ui::Command::EditMode)),
                           MF_BYCOMMAND) &
              MF_CHECKED);

  const auto type = [&](const std::wstring& text) {
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    for (const wchar_t typed : text) SendMessageW(box, WM_CHAR, typed, 0);
    MSG enter{box, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    ASSERT_TRUE(IsDialogMessageW(window.hwnd(), &enter));
    SendMessageW(box, WM_KEYUP, VK_RETURN, 0);  // the key let go reaches the box

    Pump();
  };
  type(L"3 x");
  EXPECT_EQ(TextOf(box), "3 x");
  EXPECT_EQ(window.presenter().CurrentItem(), Sword());
  // The balloon, by the box, says why.
  const auto balloon_text = [](const RefusalBalloon& balloon) {
    if (balloon.edit() == nullptr || !IsWindowVisible(balloon.hwnd())) return std::string();
    wchar_t text[128]{};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(balloon.edit());
    tool.uId = reinterpret_cast<UINT_PTR>(balloon.edit());
    tool.lpszText = text;
    SendMessageW(balloon.hwnd(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
    return Narrow(text);
  };
  EXPECT_EQ(window.refusal().edit(), box);
  EXPECT_EQ(balloon_text(window.refusal()), "must not contain spaces");
  EXPECT_EQ(TextOf(window.hwnd()), "Quib's Item Viewer - Caf\xC3\xA9 Sword");
  // The ground the window gives a box to draw on: a refused value's stays
  // red once the focus has gone on (Tab) and the balloon with it.
  const auto ground = [&](HWND edit) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetBkColor(dc, RGB(1, 2, 3));
    SendMessageW(window.hwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(edit));
    const COLORREF colour = GetBkColor(dc);
    DeleteDC(dc);
    return colour;
  };
  const COLORREF refused = RGB(255, 208, 208);
  EXPECT_EQ(ground(box), refused);
  SetFocus(window.Box("tbMaxDam"));
  Pump();
  EXPECT_EQ(balloon_text(window.refusal()), "");
  EXPECT_EQ(ground(box), refused) << "still marked after Tab";
  EXPECT_NE(ground(window.Box("tbMaxDam")), refused);

  type(L"12");
  EXPECT_EQ(window.presenter().CurrentItem().MinDam, 12);
  EXPECT_EQ(balloon_text(window.refusal()), "") << "the balloon goes";
  EXPECT_NE(ground(box), refused) << "a value taken clears the mark";
  type(L"x");
  EXPECT_EQ(ground(box), refused);
  Command(frmItemView::CommandId(ui::Command::Undo));
  EXPECT_NE(ground(box), refused) << "Undo shows the item again";
  EXPECT_EQ(TextOf(box), "-3");
  Command(frmItemView::CommandId(ui::Command::Redo));
  EXPECT_EQ(TextOf(window.hwnd()), "*Quib's Item Viewer - Caf\xC3\xA9 Sword");
  const auto caption = [&](ui::Command command) {
    wchar_t text[64]{};
    GetMenuStringW(GetMenu(window.hwnd()), static_cast<UINT>(frmItemView::CommandId(command)), text,
                   64, MF_BYCOMMAND);
    return Narrow(text);
  };
  EXPECT_EQ(caption(ui::Command::Undo), "&Undo Minimum Damage\tCtrl+Z");
  Command(frmItemView::CommandId(ui::Command::Undo));
  EXPECT_EQ(caption(ui::Command::Undo), "&Undo\tCtrl+Z");
  EXPECT_EQ(caption(ui::Command::Redo), "&Redo Minimum Damage\tCtrl+Y");
  EXPECT_EQ(TextOf(box), "-3");
  EXPECT_EQ(TextOf(window.hwnd()), "Quib's Item Viewer - Caf\xC3\xA9 Sword");
  Command(frmItemView::CommandId(ui::Command::Redo));
  EXPECT_EQ(TextOf(box), "12");

  // The Details list: F2 opens a box over the focused row's value.
  Command(frmItemView::CommandId(ui::Command::Details));
  HWND list = window.details().list();
  ASSERT_NE(list, nullptr);
  std::size_t curs = 0;
  while (kGameLayout[curs].name != "_iCurs") ++curs;
  LVITEMW focus{};
  focus.stateMask = focus.state = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, curs, reinterpret_cast<LPARAM>(&focus));
  const auto type_value = [&](const std::wstring& text) {
    SetFocus(list);
    SendMessageW(list, WM_KEYDOWN, VK_F2, 0);
    HWND editor = window.details().editor();
    ASSERT_NE(editor, nullptr);
    SetWindowTextW(editor, text.c_str());
    SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
  };
  type_value(L"62");
  EXPECT_EQ(window.presenter().CurrentItem().InvGfx, 62);
  EXPECT_EQ(TextOf(window.Box("tbInvGfx")), "62");
  EXPECT_EQ(window.details().editor(), nullptr);
  type_value(L"6 2");
  EXPECT_EQ(window.presenter().CurrentItem().InvGfx, 62);
  ASSERT_NE(window.details().editor(), nullptr) << "the refused value stays";
  EXPECT_EQ(TextOf(window.details().editor()), "6 2");
  EXPECT_EQ(balloon_text(window.details().refusal()), "must not contain spaces");

  // Closing with changes asks; Cancel keeps the window.
  ask.answers = {ui::AskPort::Answer::Cancel};
  SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(ask.asked[0].text, "Save changes to Caf\xC3\xA9 Sword?");
  EXPECT_TRUE(IsWindow(window.hwnd()));
}

TEST_F(FrmItemViewTest, AWrongHeaderIsSaidAndTheWindowGoesOnWithItsItem) {
  dialog.next = {Write("sword.die", ItemFormat::DIE, Sword()), 3};
  Command(frmItemView::CommandId(ui::Command::Load));
  window.Show(SW_SHOWNORMAL);
  const fs::path bad = dir / "bad.itm";
  testing::WriteBytes(bad, testing::Bytes(400, 'x'));
  dialog.next = {bad, 2};
  Command(frmItemView::CommandId(ui::Command::Load));
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid File Format!\n" + PathText(bad)});
  // Another format's file asks whether to open it as that; No keeps the item.
  const fs::path mif = Write("mif.itm", ItemFormat::MIF, ItemRecord{});
  dialog.next = {mif, 2};
  Command(frmItemView::CommandId(ui::Command::Load));
  ASSERT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(ask.asked[0].text, "Invalid File Format!\n" + PathText(mif) +
                                   ": This file is a Mandrak's Item File.\n"
                                   "Open it as a Mandrak's Item File?");
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_FALSE(window.ended());
  ASSERT_TRUE(IsWindow(window.hwnd()));
  EXPECT_TRUE(IsWindowVisible(window.hwnd()));
  ExpectShows(kSwordShows);
  EXPECT_EQ(TextOf(window.hwnd()), "Quib's Item Viewer - Caf\xC3\xA9 Sword");
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the loop goes on";
}

// The empty window is titled by the program; Save As and Copy Description
// wait for an item.
TEST_F(FrmItemViewTest, TheEmptyWindowHasTheProgramsTitleAndGreysItemCommands) {
  window.Form_Load(L"");
  EXPECT_EQ(TextOf(window.hwnd()), "Quib's Item Viewer");
  const auto state = [this](ui::Command command) {
    return GetMenuState(GetMenu(window.hwnd()), static_cast<UINT>(frmItemView::CommandId(command)),
                        MF_BYCOMMAND);
  };
  EXPECT_TRUE(state(ui::Command::SaveAs) & MF_GRAYED);
  EXPECT_TRUE(state(ui::Command::CopyDescription) & MF_GRAYED);
  Command(frmItemView::CommandId(ui::Command::SaveAs));
  EXPECT_TRUE(dialog.forms.empty());
  window.Form_Load(Write("sword.mif", ItemFormat::MIF, Sword()).native());
  EXPECT_FALSE(state(ui::Command::SaveAs) & MF_GRAYED);
  EXPECT_FALSE(state(ui::Command::CopyDescription) & MF_GRAYED);
}

TEST_F(FrmItemViewTest, FormLoadRegistersCentresAndLoadsTheCommandLine) {
  const fs::path path = Write("my sword.Die", ItemFormat::DIE, Sword());
  window.Form_Load(path.native());
  EXPECT_EQ(registrations, 1);
  EXPECT_FALSE(window.ended());
  ExpectCentred(window.hwnd());
  ExpectShows(kSwordShows);
  EXPECT_FALSE(IsWindowVisible(window.hwnd())) << "shown only after the handler";
}

// With a high-contrast scheme (white text on black buttons), the captions of
// the main window and the About box take the scheme's button-text colour.
TEST_F(FrmItemViewTest, CaptionsTakeTheSystemsButtonTextColour) {
  const int elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  const COLORREF before[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
  const COLORREF contrast[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  ASSERT_TRUE(SetSysColors(2, elements, contrast));
  Command(frmItemView::CommandId(ui::Command::About));
  ASSERT_NE(window.about(), nullptr);
  const std::pair<HWND, HWND> captions[] = {
      {window.hwnd(), GetDlgItem(window.hwnd(), 1100)},  // the first label
      {window.about(), GetDlgItem(window.about(), ControlId(ui::kAboutBox, "lbDesc"))},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const auto& [owner, caption] : captions) {
    ASSERT_NE(caption, nullptr);
    SetTextColor(dc, RGB(0, 0, 0));
    SendMessageW(owner, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(caption));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255)) << TextOf(caption);
  }
  DeleteDC(dc);
  SetSysColors(2, elements, before);
}

// A file list as the system hands it over (DROPFILES and the names, each
// ending in a NUL, one more NUL ending the list), in memory of its own.
HGLOBAL FileList(const std::vector<fs::path>& names) {
  std::wstring list;
  for (const fs::path& name : names) list += name.native() + L'\0';
  const SIZE_T size = sizeof(DROPFILES) + (list.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.c_str(),
              list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

// A dragged data object that carries `names` as a file list (CF_HDROP), or,
// with `file_list` false, only a text: the way Explorer and an editor hand
// over a drag. It lives on the test's stack: Release never deletes it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DraggedData final : public IDataObject {
 public:
  DraggedData(std::vector<fs::path> names, bool file_list)
      : names_(std::move(names)), file_list_(file_list) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IDataObject)) return E_NOINTERFACE;
    *object = static_cast<IDataObject*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->pUnkForRelease = nullptr;  // the receiver frees the memory
    if (format->cfFormat == CF_HDROP) {
      medium->hGlobal = FileList(names_);
      ++handed_out;
    } else {
      medium->hGlobal = GlobalAlloc(GHND, sizeof(wchar_t) * 6);
      std::memcpy(GlobalLock(medium->hGlobal), L"words", sizeof(wchar_t) * 6);
      GlobalUnlock(medium->hGlobal);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    const CLIPFORMAT carried = file_list_ ? CLIPFORMAT{CF_HDROP} : CLIPFORMAT{CF_UNICODETEXT};
    return format->cfFormat == carried && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

  int handed_out = 0;  // file lists given

 private:
  std::vector<fs::path> names_;
  bool file_list_;
};
#pragma GCC diagnostic pop

constexpr DWORD kAnyEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// Once shown, the window is OLE's drop target, not the system's file drops:
// OLE refuses a second registration.
TEST_F(FrmItemViewTest, OnceShownTheWindowIsOlesDropTarget) {
  window.Show(SW_SHOWNORMAL);
  window.AcceptDrops();
  ASSERT_NE(window.drop_target(), nullptr);
  EXPECT_EQ(RegisterDragDrop(window.hwnd(), window.drop_target()), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

// What a drag shows over the window, on entering and while it moves, and what
// its drop does: the accept cursor only for item files the source lets copy.
TEST_F(FrmItemViewTest, TheAcceptCursorShowsOnlyForItemFiles) {
  window.Show(SW_SHOWNORMAL);
  window.AcceptDrops();
  IDropTarget* target = window.drop_target();
  ASSERT_NE(target, nullptr);
  const fs::path notes = dir / "notes.txt";
  testing::WriteBytes(notes, {1, 2, 3});
  const fs::path sword = Write("sword.ITM", ItemFormat::ITM, Sword());
  const fs::path die = Write("armor.die", ItemFormat::DIE, testing::UniqueArmor());
  struct Case {
    const char* what;
    std::vector<fs::path> names;
    bool file_list;
    DWORD allowed;
    DWORD shown;
  };
  const Case cases[] = {
      {.what = "an .ITM",
       .names = {sword},
       .file_list = true,
       .allowed = kAnyEffect,
       .shown = DROPEFFECT_COPY},
      {.what = "a .die, lower case",
       .names = {die},
       .file_list = true,
       .allowed = kAnyEffect,
       .shown = DROPEFFECT_COPY},
      {.what = "a .txt",
       .names = {notes},
       .file_list = true,
       .allowed = kAnyEffect,
       .shown = DROPEFFECT_NONE},
      {.what = "a .txt, then an item",
       .names = {notes, die},
       .file_list = true,
       .allowed = kAnyEffect,
       .shown = DROPEFFECT_COPY},
      {.what = "an item the source only lets move",
       .names = {sword},
       .file_list = true,
       .allowed = DROPEFFECT_MOVE,
       .shown = DROPEFFECT_NONE},
      {.what = "a text, no file list",
       .names = {},
       .file_list = false,
       .allowed = kAnyEffect,
       .shown = DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    DraggedData data(c.names, c.file_list);
    DWORD effect = c.allowed;
    EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, POINTL{10, 10}, &effect), S_OK) << c.what;
    EXPECT_EQ(effect, c.shown) << c.what;
    effect = c.allowed;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{20, 20}, &effect), S_OK) << c.what;
    EXPECT_EQ(effect, c.shown) << c.what << ", moving";
    EXPECT_EQ(data.handed_out, c.file_list ? 1 : 0) << c.what;  // read once, on entering
    EXPECT_EQ(target->DragLeave(), S_OK) << c.what;
  }
  // A drop of what shows no accept cursor does nothing.
  DraggedData text(std::vector<fs::path>{notes}, true);
  DWORD effect = kAnyEffect;
  EXPECT_EQ(target->Drop(&text, 0, POINTL{10, 10}, &effect), S_OK);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(TextOf(window.hwnd()), ui::kProgramTitle);
}

// A drop of several names: the first item file opens and one warning names
// the others.
TEST_F(FrmItemViewTest, ADropOpensTheFirstItemFileAndNamesTheRest) {
  window.Show(SW_SHOWNORMAL);
  window.AcceptDrops();
  ASSERT_NE(window.drop_target(), nullptr);
  const fs::path notes = dir / "notes.txt";
  testing::WriteBytes(notes, {1, 2, 3});
  const std::vector<fs::path> names = {notes, Write("dropped.mif", ItemFormat::MIF, Sword()),
                                       Write("other.ITM", ItemFormat::ITM, ItemRecord{})};
  DraggedData data(names, true);
  DWORD effect = kAnyEffect;
  ASSERT_EQ(window.drop_target()->DragEnter(&data, MK_LBUTTON, POINTL{10, 10}, &effect), S_OK);
  effect = kAnyEffect;
  ASSERT_EQ(window.drop_target()->Drop(&data, 0, POINTL{10, 10}, &effect), S_OK);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_COPY});
  EXPECT_TRUE(messages.shown.empty()) << "nothing is shown before the drop has returned";
  Pump();
  ExpectShows(kSwordShows);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], "One item opens at a time. These files were not opened:\n" +
                                   PathText(notes) + "\n" + PathText(names[2]));
  EXPECT_EQ(messages.kinds[0], ui::MessageBoxPort::Kind::Warning);
}

// A drag source that drops once OLE has asked it a few times (by then the
// drag has entered the window under the cursor); it counts the drops the
// window handled while the drag was still under way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DropSource final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IDropSource)) return E_NOINTERFACE;
    *object = static_cast<IDropSource*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    ++asked;
    if (escape || asked > 400) return DRAGDROP_S_CANCEL;
    return asked > 4 ? DRAGDROP_S_DROP : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
  int asked = 0;
};
#pragma GCC diagnostic pop

// Messages that note whether the drag was still under way when shown.
class MessagesDuringDrag final : public ui::FakeMessages {
 public:
  void ShowMessage(Kind kind, std::string_view title, std::string_view text) override {
    during_drag.push_back(dragging);
    FakeMessages::ShowMessage(kind, title, text);
  }
  bool dragging = false;
  std::vector<bool> during_drag;
};

// A real OLE drag of a text file and an item onto the window: the drop
// returns to the drag source before the warning shows (a message box shown
// within the drop would take no input while the source waits), then the
// item opens and the warning names the text file.
TEST(FrmItemViewOleDrag, TheWarningShowsAfterTheDropHasReturned) {
  const fs::path dir = fs::temp_directory_path() / "itemview gui" / "OLE drag";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path notes = dir / "notes.txt", item = dir / "dropped.die";
  testing::WriteBytes(notes, {1, 2, 3});
  testing::WriteBytes(item, FileImage(ItemFormat::DIE, Sword()));
  ui::FakeDialog dialog;
  MessagesDuringDrag messages;
  frmItemView window{{[] {}, &dialog, &messages}};
  ASSERT_TRUE(window.Create());
  window.Show(SW_SHOWNORMAL);
  window.AcceptDrops();
  ASSERT_NE(window.drop_target(), nullptr);
  SetForegroundWindow(window.hwnd());
  RECT outer{};
  GetWindowRect(window.Box("tbUName"), &outer);
  ASSERT_TRUE(SetCursorPos((outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);

  DraggedData data(std::vector<fs::path>{notes, item}, true);
  DropSource source;
  DWORD effect = DROPEFFECT_NONE;
  messages.dragging = true;
  const HRESULT dragged = DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect);
  messages.dragging = false;
  ASSERT_EQ(dragged, DRAGDROP_S_DROP) << "asked " << source.asked << " times";
  EXPECT_EQ(effect, DWORD{DROPEFFECT_COPY});
  EXPECT_TRUE(messages.during_drag.empty()) << "a message was shown within the drop";

  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(TextOf(window.Box("tbUName")), "Sword");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.during_drag, std::vector<bool>{false});
  EXPECT_EQ(messages.shown[0],
            "One item opens at a time. These files were not opened:\n" + PathText(notes));
}

// On a thread whose COM is multithreaded, OLE cannot start: the window takes
// the system's file drops instead, and a real WM_DROPFILES opens the first
// item file and names the rest.
TEST(FrmItemViewWithoutOle, TakesTheSystemsFileDrops) {
  const fs::path dir = fs::temp_directory_path() / "itemview gui" / "without OLE";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path notes = dir / "notes.txt", item = dir / "dropped.mif";
  testing::WriteBytes(notes, {1, 2, 3});
  testing::WriteBytes(item, FileImage(ItemFormat::MIF, Sword()));
  ui::FakeDialog dialog;
  ui::FakeMessages messages;
  HRESULT com = E_FAIL;
  bool target = true;
  LONG_PTR ex_style = 0;
  std::string name;  // of the item shown
  std::thread([&] {
    com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      frmItemView window{{[] {}, &dialog, &messages}};
      if (!window.Create()) return;
      window.Show(SW_SHOWNORMAL);
      window.AcceptDrops();
      target = window.drop_target() != nullptr;
      ex_style = GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE);
      PostMessageW(window.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(FileList({notes, item})),
                   0);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      name = TextOf(window.Box("tbIname"));
    }
    CoUninitialize();
  }).join();
  ASSERT_EQ(com, S_OK);
  EXPECT_FALSE(target);
  EXPECT_NE(ex_style & WS_EX_ACCEPTFILES, 0);
  EXPECT_EQ(name, "Caf\xC3\xA9 Sword");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0],
            "One item opens at a time. These files were not opened:\n" + PathText(notes));
}

// Pixels of this colour in the Details window's game area, painted
// into a bitmap of its size.
int GameAreaPixelsOf(const frmDetails& details, int area_height, ui::Rgb rgb) {
  RECT client{};
  GetClientRect(details.hwnd(), &client);
  const int width = client.right, height = Pixels(area_height, details.dpi());
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  details.PaintGameArea(dc, width, details.dpi());
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // To a little: small text may be smoothed.
  const auto close_to = [](std::uint32_t pixel, int shift, int part) {
    return std::abs(static_cast<int>((pixel >> shift) & 0xFFu) - part) <= 24;
  };
  int count = 0;
  for (int i = 0; i < width * height; ++i)
    count += close_to(pixels[i], 16, rgb.red) && close_to(pixels[i], 8, rgb.green) &&
             close_to(pixels[i], 0, rgb.blue);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return count;
}

std::string CellText(HWND list, int row, int column) {
  wchar_t text[256]{};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return Narrow(text);
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "(no clipboard)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = Narrow(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// Ctrl+D opens the Details window, View > Item Details checked while it is
// open, and the command closes it again; it follows each load, its title
// painted in the item's colour; Ctrl+C copies the selected rows.
TEST_F(FrmItemViewTest, DetailsWindowOpensOnceAndFollowsTheItem) {
  const ItemRecord sword = testing::MagicSword(), armor = testing::UniqueArmor();
  const fs::path sword_file = Write("magic.die", ItemFormat::DIE, sword);
  const fs::path armor_file = Write("unique.die", ItemFormat::DIE, armor);
  dialog.next = {sword_file, 3};  // DIE
  Command(frmItemView::CommandId(ui::Command::Load));
  window.Show(SW_SHOWNORMAL);
  const int details_id = frmItemView::CommandId(ui::Command::Details);
  MSG ctrl_d{window.hwnd(), WM_KEYDOWN, 'D', 0, 0, {}};
  BYTE keys[256]{};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  EXPECT_TRUE(TranslateAcceleratorW(window.hwnd(), window.accelerators(), &ctrl_d));
  Pump();
  const auto checked = [&] {
    return (GetMenuState(GetMenu(window.hwnd()), static_cast<UINT>(details_id), MF_BYCOMMAND) &
            MF_CHECKED) != 0;
  };
  ASSERT_NE(window.details().hwnd(), nullptr);
  EXPECT_TRUE(checked());
  Command(details_id);
  Pump();
  EXPECT_EQ(window.details().hwnd(), nullptr);
  EXPECT_EQ(CountWindowsOfClass(L"frmDetails"), 0);
  EXPECT_FALSE(checked());
  Command(details_id);
  Pump();
  HWND first = window.details().hwnd();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(checked());
  EXPECT_EQ(CountWindowsOfClass(L"frmDetails"), 1);
  EXPECT_EQ(TextOf(first), "Item Details");
  EXPECT_EQ(GetWindow(first, GW_OWNER), window.hwnd());

  HWND list = window.details().list();
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 74);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the header comes back as the result
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 6);
  for (const int column : {0, 1, 3}) {  // numbers right-aligned, texts left
    LVCOLUMNW format{};
    format.mask = LVCF_FMT;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.fmt & LVCFMT_JUSTIFYMASK, column < 2 ? LVCFMT_RIGHT : LVCFMT_LEFT) << column;
  }
  EXPECT_EQ(CellText(list, 19, 2), "_iIName");
  EXPECT_EQ(CellText(list, 19, 3), "Long Sword of Testing");
  EXPECT_EQ(CellText(list, 19, 5), "Identified Name");
  const ui::Rgb blue = ui::TitleRgb(TitleColor::Blue), gold = ui::TitleRgb(TitleColor::Gold);
  const int sword_area = ui::MakeDetails(sword).area_height;
  EXPECT_GT(GameAreaPixelsOf(window.details(), sword_area, blue), 20);
  EXPECT_EQ(GameAreaPixelsOf(window.details(), sword_area, gold), 0);

  // Rows 3 and 0 selected; Ctrl+C copies them in table order.
  for (const int row : {3, 0}) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
  }
  SendMessageW(list, WM_KEYDOWN, 'C', 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(ClipboardText(),
            "0\t4\t_iSeed\t1234\tseed the item's random attributes were drawn from\t\r\n"
            "8\t4\t_itype\t1\titem type: sword\t\r\n");

  // A new load: the same window, new rows, the gold title and the unique box.
  dialog.next = {armor_file, 1};  // all item files
  Command(frmItemView::CommandId(ui::Command::Load));
  EXPECT_EQ(window.details().hwnd(), first);
  EXPECT_EQ(CellText(list, 19, 3), "The Gladiator's Bane");
  const int armor_area = ui::MakeDetails(armor).area_height;
  EXPECT_GT(armor_area, sword_area);
  EXPECT_GT(GameAreaPixelsOf(window.details(), armor_area, gold), 40);
  EXPECT_EQ(GameAreaPixelsOf(window.details(), armor_area, blue), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  RECT list_at{};
  GetWindowRect(list, &list_at);
  MapWindowPoints(nullptr, first, reinterpret_cast<POINT*>(&list_at), 2);
  EXPECT_EQ(list_at.top, Pixels(armor_area, window.details().dpi()));

  // Closed by its close button, it is unchecked and stays closed through a
  // load; the command opens a new one.
  SendMessageW(first, WM_CLOSE, 0, 0);
  EXPECT_EQ(window.details().hwnd(), nullptr);
  EXPECT_FALSE(checked());
  Command(frmItemView::CommandId(ui::Command::Load));
  EXPECT_EQ(window.details().hwnd(), nullptr);
  Command(details_id);
  ASSERT_NE(window.details().hwnd(), nullptr);
  EXPECT_TRUE(checked());
  EXPECT_EQ(CellText(window.details().list(), 19, 3), "The Gladiator's Bane");
  // Beside the main window, never over it.
  RECT main_at{}, details_at{}, both{};
  GetWindowRect(window.hwnd(), &main_at);
  GetWindowRect(window.details().hwnd(), &details_at);
  EXPECT_FALSE(IntersectRect(&both, &main_at, &details_at));

  // Copy Description: describe's text, its lines ended as the clipboard's are.
  Command(frmItemView::CommandId(ui::Command::CopyDescription));
  std::string expected;
  for (const char c : ui::DescriptionText(armor)) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(ClipboardText(), expected);

  // Esc closes it, wherever its focus is.
  MSG esc{window.details().list(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageW(window.details().hwnd(), &esc));
  Pump();
  EXPECT_EQ(window.details().hwnd(), nullptr);
  EXPECT_FALSE(checked());
}

// Runs `act` on the real common dialog once it shows, from the dialog's own
// message loop, and cancels it then.
std::function<void(HWND)> dialog_act;
int dialog_waits = 0;
void WhenTheDialogShows(std::function<void(HWND)> act) {
  dialog_act = std::move(act);
  dialog_waits = 0;
  SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          wchar_t name[16];
          GetClassNameW(window, name, 16);
          if (std::wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
          // NOLINTNEXTLINE(performance-no-int-to-ptr): where to put it, passed as the parameter
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr && ++dialog_waits < 100) return;
    KillTimer(nullptr, timer);
    if (dialog == nullptr) return;
    dialog_act(dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
}

// The real Save dialog: the name it offers ends in the chosen filter's
// extension when it opens, and again each time the user picks a filter.
TEST(ItemFileDialogTest, TheSaveNameTakesTheChosenFiltersExtension) {
  std::vector<std::string> names;  // at the start, then after each pick
  // Reads the name, picks DIE and then MIF as a user does.
  WhenTheDialogShows([&names](HWND dialog) {
    HWND name_box =
        GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    HWND types = GetDlgItem(dialog, cmb1);
    names.push_back(TextOf(name_box));
    for (const WPARAM type : {WPARAM{1}, WPARAM{2}}) {
      SendMessageW(types, CB_SETCURSEL, type, 0);
      for (const int picked : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, static_cast<WORD>(picked)),
                     reinterpret_cast<LPARAM>(types));
      names.push_back(TextOf(name_box));
    }
  });
  ItemFileDialog cdItem;
  const ui::FileDialog::Choice choice = cdItem.Show(
      ui::FileDialog::Form::Save, fs::temp_directory_path(), "Sword.MIF", 1);  // the ITM filter
  EXPECT_EQ(choice.file_name, fs::path());
  EXPECT_EQ(names, (std::vector<std::string>{"Sword.ITM", "Sword.DIE", "Sword.MIF"}));
}

// The Open Save Game dialog starts in DevilutionX's save folder, under the
// user's application data, when there is one, else in the folder asked for.
TEST(ItemFileDialogTest, SavesAreLookedForInTheGamesSaveFolderFirst) {
  wchar_t app_data[MAX_PATH]{};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data), S_OK);
  const fs::path game = fs::path(app_data) / L"diasurgical" / L"devilution";
  ASSERT_FALSE(fs::exists(game)) << "the test's own Wine prefix has no game";
  const fs::path asked = fs::temp_directory_path();
  const auto starts_in = [&] {
    std::wstring folder;
    WhenTheDialogShows([&folder](HWND dialog) {
      std::array<wchar_t, MAX_PATH> path{};
      SendMessageW(dialog, CDM_GETFOLDERPATH, path.size(), reinterpret_cast<LPARAM>(path.data()));
      folder = path.data();
    });
    ItemFileDialog cdItem;
    EXPECT_EQ(cdItem.Show(ui::FileDialog::Form::OpenSave, asked, {}, 0).file_name, fs::path());
    return (fs::path(folder) / L"").lexically_normal();
  };
  EXPECT_EQ(starts_in(), (asked / L"").lexically_normal());
  fs::create_directories(game);
  const fs::path found = starts_in();
  fs::current_path(asked);  // the dialog leaves the process in the folder it ended in
  fs::remove_all(game.parent_path());
  EXPECT_EQ(found, (game / L"").lexically_normal());
}

// A save opens in the Save Game window beside the main one: a bold row per
// group, then its items, titles first; selecting a row or Enter shows it in
// the main window, a packed-only row says why in its tip, Export All writes
// every item into the folder chosen.
TEST_F(FrmItemViewTest, SaveGameWindowListsShowsAndExportsTheItems) {
  namespace st = save::testing;
  st::GameContents game;
  game.hero = {{0, st::MakeRecord(50, "Helm", 100)}, {9, st::MakeRecord(135, "Club", 102)}};
  game.ground = {testing::MagicSword()};
  const fs::path full = dir / "hero.sv", packed = dir / "packed.sv";
  testing::WriteBytes(full, st::WriteArchive({st::Encoded("hero", st::MakeHero("Aidan", 0, 12, {})),
                                              st::Encoded("game", st::MakeGame(game))}));
  testing::WriteBytes(
      packed, st::WriteArchive({st::Encoded(
                  "hero", st::MakeHero("Solo", 1, 7,
                                       {{4, {.seed = 77, .base_index = 1}},
                                        // Its flag word says Hellfire made it.
                                        {5, {.seed = 78, .base_index = 1, .flags = 1}}}))}));
  window.Show(SW_SHOWNORMAL);
  dialog.next = {full, 1};
  Command(frmItemView::CommandId(ui::Command::OpenSaveGame));
  Pump();
  EXPECT_EQ(dialog.forms.back(), ui::FileDialog::Form::OpenSave);
  HWND save_window = window.saveGame().hwnd();
  ASSERT_NE(save_window, nullptr) << (messages.shown.empty() ? "" : messages.shown[0]);
  EXPECT_EQ(TextOf(save_window), "Save Game - hero.sv");
  EXPECT_EQ(GetWindow(save_window, GW_OWNER), window.hwnd());
  RECT main{}, beside{}, overlap{};
  GetWindowRect(window.hwnd(), &main);
  GetWindowRect(save_window, &beside);
  EXPECT_FALSE(IntersectRect(&overlap, &main, &beside));

  HWND list = window.saveGame().list();
  const auto cell = [list](int row, int column) {
    wchar_t text[128]{};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
  };
  std::vector<std::string> rows;
  for (int r = 0; r < SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); ++r)
    rows.push_back(cell(r, 0) + "|" + cell(r, 1));
  EXPECT_EQ(rows, (std::vector<std::string>{"Equipped|", "head|Helm", "Inventory|", "3rd item|Club",
                                            "Ground, level 1|", "1st item|Long Sword of Testing"}));
  std::vector<std::string> columns;
  for (int c = 0; c < 2; ++c) {
    wchar_t text[32]{};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = 32;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    columns.push_back(Narrow(text));
  }
  EXPECT_EQ(columns, (std::vector<std::string>{"Place", "Item"}));
  EXPECT_EQ(TextOf(GetWindow(list, GW_HWNDPREV)), "Items in the save:");
  // A screen reader names the list, and a row by its place and title.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IAccessible* object = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
            S_OK);
  const auto name_of = [object](LONG child) {
    VARIANT which{};
    which.vt = VT_I4;
    which.lVal = child;
    BSTR text = nullptr;
    object->get_accName(which, &text);
    std::string name = text ? Narrow(text) : std::string();
    SysFreeString(text);
    return name;
  };
  EXPECT_EQ(name_of(CHILDID_SELF), "Items in the save");
  EXPECT_EQ(name_of(2), "head: Helm");
  EXPECT_EQ(name_of(3), "Inventory");
  object->Release();
  CoUninitialize();

  const auto select = [list](int row) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
    Pump();  // the row is chosen once the list is done with the change
  };
  select(3);
  EXPECT_EQ(TextOf(window.Box("tbIname")), "Club");
  EXPECT_EQ(TextOf(window.hwnd()), "Quib's Item Viewer - Club (hero.sv, inventory, 3rd item)");
  select(2);  // a group's caption shows nothing
  EXPECT_EQ(TextOf(window.Box("tbIname")), "Club");
  select(5);
  EXPECT_EQ(TextOf(window.Box("tbIname")), "Long Sword of Testing");
  // Enter, as the message loop hands it over, shows the focused row.
  LVITEMW focused{};
  focused.stateMask = LVIS_FOCUSED;
  focused.state = LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focused));
  SetFocus(list);
  MSG enter{list, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageW(save_window, &enter));
  Pump();
  EXPECT_EQ(TextOf(window.Box("tbIname")), "Helm");

  fs::create_directories(dir / "out");
  dialog.next = {dir / "out", 0};
  SendMessageW(window.saveGame().export_button(), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(dialog.forms.back(), ui::FileDialog::Form::Folder);
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    written.push_back(PathText(entry.path().filename()));
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written,
            (std::vector<std::string>{"body-head-Helm.ITM", "ground-1-0-Long Sword of Testing.ITM",
                                      "inventory-2-Club.ITM"}));
  ASSERT_EQ(messages.shown.size(), 1u);  // the confirmation
  EXPECT_EQ(messages.shown[0], "3 items written to " + PathText(dir / "out"));
  EXPECT_TRUE(IsWindowEnabled(window.saveGame().export_button()));

  // Another save fills the same window; its packed-only row tells why.
  dialog.next = {packed, 1};
  Command(frmItemView::CommandId(ui::Command::OpenSaveGame));
  Pump();
  EXPECT_EQ(window.saveGame().hwnd(), save_window);
  EXPECT_EQ(CountWindowsOfClass(L"frmSaveGame"), 1);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  // The recreated item's tip says so; the one the game cannot make says why.
  const auto tip_of = [&](int row) {
    wchar_t tip_text[256]{};
    NMLVGETINFOTIPW tip{};
    tip.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), LVN_GETINFOTIPW};
    tip.pszText = tip_text;
    tip.cchTextMax = 256;
    tip.iItem = row;
    SendMessageW(save_window, WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
    return Narrow(tip_text);
  };
  EXPECT_EQ(tip_of(1), "recreated from the hero's packed form");
  EXPECT_EQ(tip_of(2), "the game cannot make it: a Hellfire item");
  select(2);
  EXPECT_EQ(TextOf(window.Box("tbIname")), "Helm");
  // It says why under the list, whole, in a window as narrow as one beside
  // the main window on a small screen.
  RECT outer{};
  GetWindowRect(save_window, &outer);
  SetWindowPos(save_window, nullptr, 0, 0, Pixels(3000, window.saveGame().dpi()),
               outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND status = window.saveGame().status();
  EXPECT_NE(TextOf(status).find("Hellfire"), std::string::npos) << TextOf(status);
  RECT room{};
  GetClientRect(status, &room);
  RECT needed = room;
  std::array<wchar_t, 256> reason{};
  GetWindowTextW(status, reason.data(), static_cast<int>(reason.size()));
  const HDC dc = GetDC(status);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the font, as WM_GETFONT gives it
  const auto font = reinterpret_cast<HFONT>(SendMessageW(status, WM_GETFONT, 0, 0));
  const HGDIOBJ before = SelectObject(dc, font);
  DrawTextW(dc, reason.data(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, before);
  ReleaseDC(status, dc);
  EXPECT_LE(needed.bottom, room.bottom) << "the reason is cut";
  select(1);
  EXPECT_EQ(TextOf(window.Box("tbIname")), "Short Sword");

  SendMessageW(save_window, WM_COMMAND, IDCANCEL, 0);  // Esc
  EXPECT_FALSE(IsWindow(save_window));
}

// A real click on the list's row `row`.
void ClickRow(HWND list, int row) {
  RECT bounds{};
  bounds.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
  POINT at{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  ClientToScreen(list, &at);
  SetForegroundWindow(GetAncestor(list, GA_ROOT));
  ASSERT_TRUE(SetCursorPos(at.x, at.y));
  std::array<INPUT, 2> click{};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(2, click.data(), sizeof(INPUT)), 2u);
}

// Handles messages until `done` says so, for five seconds at most, and
// drops any WM_QUIT a window of an earlier test left behind (it would end
// the next dialog at once).
bool PumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

// With changes on screen, a real click on another row of the Save Game
// window asks "Save changes?" in the program's own box, and that window takes
// no clicks while it is up (a second question would open inside the
// first); after Cancel the row of the item on screen is selected again, so
// that one more click on the row asks again.
TEST(FrmItemViewSaveGame, CancelInSaveChangesSelectsTheShownRowAndOneClickAsksAgain) {
  namespace st = save::testing;
  const fs::path dir = fs::temp_directory_path() / "itemview gui" / "Save changes";
  fs::remove_all(dir);
  fs::create_directories(dir);
  st::GameContents game;
  game.hero = {{0, st::MakeRecord(50, "Helm", 100)}, {9, st::MakeRecord(135, "Club", 102)}};
  const fs::path save = dir / "hero.sv";
  testing::WriteBytes(save, st::WriteArchive({st::Encoded("hero", st::MakeHero("Aidan", 0, 12, {})),
                                              st::Encoded("game", st::MakeGame(game))}));
  ui::FakeDialog dialog;
  ui::FakeMessages messages;
  frmItemView window{{[] {}, &dialog, &messages}};  // the real question
  PumpUntil([] { return true; });
  ASSERT_TRUE(window.Create());
  window.Show(SW_SHOWNORMAL);
  dialog.next = {save, 1};
  SendMessageW(window.hwnd(), WM_COMMAND,
               static_cast<WPARAM>(frmItemView::CommandId(ui::Command::OpenSaveGame)), 0);
  HWND save_window = window.saveGame().hwnd();
  ASSERT_NE(save_window, nullptr) << (messages.shown.empty() ? "" : messages.shown[0]);
  HWND list = window.saveGame().list();
  const auto selected = [list] {
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  };
  ClickRow(list, 1);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(window.Box("tbIname")) == "Helm"; }))
      << "a click shows the row's item";
  window.presenter().Run(ui::Command::EditMode);
  ASSERT_TRUE(window.presenter().EditBox(BoxId("tbMinDam"), "7"));

  for (int click = 1; click <= 2; ++click) {
    int asked = 0;
    BOOL list_took_input = TRUE;
    WhenTheDialogShows([&](HWND) {
      ++asked;
      list_took_input = IsWindowEnabled(save_window);
    });
    ClickRow(list, 3);
    EXPECT_TRUE(PumpUntil([&] { return asked == 1 && selected() == 1; }))
        << "click " << click << ": asked " << asked << " times, row " << selected() << " selected";
    EXPECT_FALSE(list_took_input) << "click " << click;
    EXPECT_EQ(TextOf(window.Box("tbIname")), "Helm") << "click " << click;
    EXPECT_TRUE(IsWindowEnabled(save_window)) << "click " << click;
  }
}

}  // namespace
}  // namespace itemview::win32
