// ItemView.exe: creates the main window, runs its start-up handler with the
// command-line text, takes file drops and registers the file types once the
// window shows, and hands over to the message loop. "/SETUP" registers and
// "/UNINSTALL" removes the registration, each before any window exists, and
// ends; "/SETUP" that could not register says what failed and ends with
// status 1.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "io/windows_text.h"
#include "itemview_version.h"
#include "shell/windows_registration.h"
#include "ui/command_line.h"
#include "ui/win32/frm_item_view.h"

namespace {

// Tells what failed: on the standard error when the program was given one
// (a console, a pipe, a file), else in a message box. The exit status.
int Report(const std::vector<itemview::Error>& failures) {
  if (failures.empty()) return 0;
  std::string text;
  for (const itemview::Error& failure : failures) text += "ItemView: " + failure.Message() + "\r\n";
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  DWORD written = 0;
  if (error == nullptr || error == INVALID_HANDLE_VALUE) {
    MessageBoxW(nullptr, itemview::Widen(text).c_str(),
                itemview::Widen(ITEMVIEW_DESCRIPTION_TEXT).c_str(), MB_OK | MB_ICONSTOP);
  } else if (GetConsoleMode(error, &mode)) {
    const std::wstring wide = itemview::Widen(text);
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  const std::wstring_view arguments = itemview::ui::ArgumentsText(GetCommandLineW());
  switch (itemview::ui::ReadStartSwitch(itemview::Narrow(arguments))) {
    case itemview::ui::StartSwitch::Setup:
      return Report(itemview::RegisterFileTypesForThisProgram());
    case itemview::ui::StartSwitch::Uninstall:
      itemview::UnregisterFileTypesForThisProgram();
      return 0;
    default:  // "--help" and "--version" are texts like any other here
      break;
  }

  if (!itemview::win32::LoadCommonControls(ICC_STANDARD_CLASSES)) return 1;

  // The start-up handler asks for the registration; it is done once the
  // window is shown and painted (or, if the handler ended the program, at
  // once): the registry is no part of the first window.
  bool register_file_types = false;
  itemview::win32::frmItemView window({[&] { register_file_types = true; }, nullptr, nullptr});
  if (!window.Create()) return 1;
  window.Form_Load(arguments);
  if (!window.ended()) {
    window.Show(show);
    UpdateWindow(window.hwnd());
    // The tips and OLE, like the registry, are no part of the first window.
    window.AddTips();
    window.AcceptDrops();
  }
  // A usual start goes on whatever the registration could not do.
  if (register_file_types) (void)itemview::RegisterFileTypesForThisProgram();
  return window.ended() ? 0 : itemview::win32::RunMessageLoop(window);
}
