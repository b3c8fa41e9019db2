#include "shell/windows_registration.h"

#include <windows.h>

#include <shlobj.h>

#include "shell/file_type_registration.h"
#include "shell/windows_platform.h"

namespace itemview {

void RegisterFileTypesForThisProgram() {
  static WindowsRegistryApi api;
  static Registry registry(api);
  WindowsProcessApi process;
  RegisterFormats(registry, process);
  // A folder the user may not write to keeps no template: that is all.
  (void)CreateItemTemplate(registry, process);
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace itemview
