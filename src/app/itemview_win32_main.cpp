// ItemView.exe: creates the main window, runs its start-up handler with the
// command-line text, takes file drops and registers the file types once the
// window shows, and hands over to the message loop. "/SETUP" registers and
// "/UNINSTALL" removes the registration, each before any window exists, and
// ends.
#include <windows.h>

#include <commctrl.h>

#include "shell/windows_registration.h"
#include "ui/command_line.h"
#include "ui/win32/frm_item_view.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  const std::wstring_view arguments = itemview::ui::ArgumentsText(GetCommandLineW());
  // The switch is the whole text, in any case.
  const std::string command = itemview::ui::UpperAscii(itemview::Narrow(arguments));
  if (command == "/SETUP") {
    itemview::RegisterFileTypesForThisProgram();
    return 0;
  }
  if (command == "/UNINSTALL") {
    itemview::UnregisterFileTypesForThisProgram();
    return 0;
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
  if (register_file_types) itemview::RegisterFileTypesForThisProgram();
  return window.ended() ? 0 : itemview::win32::RunMessageLoop(window);
}
