// The program's registration with the Windows shell, as run at every start,
// and its removal.
#pragma once

#include <vector>

#include "io/result.h"

namespace itemview {

// Registers .ITM, .DIE and .MIF as the file type "DiabloItem" of this
// executable, writes the blank "Item.ITM" template beside it with its
// ShellNew entry, and, when any of it changed, tells the shell that file
// associations changed. What cannot be written is left out and the rest is
// done all the same; the failures are returned (a key, or a value of a key,
// and the system's reason; the template file and why), so that "/SETUP" can
// tell them, while a usual start goes on silently.
std::vector<Error> RegisterFileTypesForThisProgram();

// Removes what the registration wrote, from the user's own classes and the
// shared ones, where the file type "DiabloItem" is this program's (its
// command starts this executable): that file type, the extensions' defaults and
// content types that still name it, its OpenWithProgids entries, the .ITM
// ShellNew key that points at this program's template, extension keys left
// empty, and the template itself while it is still the blank item. Anything
// else stays.
void UnregisterFileTypesForThisProgram();

}  // namespace itemview
