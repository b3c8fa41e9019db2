// ItemView.exe: creates the main window, runs its start-up handler with the
// command-line text, and hands over to the message loop. "/SETUP" registers
// and "/UNINSTALL" removes the registration, each before any window exists,
// and ends.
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

  itemview::win32::frmItemView window(
      {&itemview::RegisterFileTypesForThisProgram, nullptr, nullptr});
  if (!window.Create()) return 1;
  window.Form_Load(arguments);
  if (window.ended()) return 0;
  window.Show(show);
  return itemview::win32::RunMessageLoop(window);
}
