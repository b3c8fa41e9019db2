// ItemView.exe: creates the main window, runs its start-up handler with the
// command-line text, and hands over to the message loop.
#include <windows.h>

#include <commctrl.h>

#include "shell/windows_registration.h"
#include "ui/command_line.h"
#include "ui/win32/frm_item_view.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  itemview::win32::frmItemView window(
      {&itemview::RegisterFileTypesForThisProgram, nullptr, nullptr});
  if (!window.Create()) return 1;
  window.Form_Load(itemview::ui::ArgumentsText(GetCommandLineW()));
  if (window.ended()) return 0;
  window.Show(show);
  return itemview::win32::RunMessageLoop(window);
}
