// The program's registration with the Windows shell, as run at every start.
#pragma once

namespace itemview {

// Registers .ITM, .DIE and .MIF as the file type "DiabloItem" of this
// executable, writes the blank "Item.ITM" template beside it with its
// ShellNew entry, and tells the shell that file associations changed.
// Never fails visibly: what cannot be written is left out, and the program
// starts as usual.
void RegisterFileTypesForThisProgram();

}  // namespace itemview
