// The registration of .ITM, .DIE and .MIF as one shell file type,
// "DiabloItem", below HKEY_CLASSES_ROOT: its icon and "&Open" command point
// at the running executable, and a blank "Item.ITM" beside the executable is
// the template for new .ITM files. The registry keys are written afresh at
// every start, each value only when it differs from what is stored; the
// template is read first and written only where there is none. An extension whose default already
// names another program's file type keeps it and gets "DiabloItem" in its OpenWithProgids instead.
#pragma once

#include <string>

#include "io/result.h"
#include "item/item_file.h"
#include "shell/process_api.h"
#include "shell/registry.h"

namespace itemview {

// The name of the file type, as the extensions' defaults name it.
inline constexpr char kProgId[] = "DiabloItem";

// The folder of the executable: its path up to the last backslash, kept
// with the backslash for a drive's root folder ("C:\ItemView.exe" -> "C:\").
std::string ExecutableFolder(ProcessApi& process);
// The executable's file name without its extension ("ItemView").
std::string ExecutableBaseName(ProcessApi& process);

// The texts written for the executable, each asking the process afresh:
// "F\N.EXE,0", "\"F\N.EXE\" %1" and "F\Item.ITM", for folder F and base
// name N. ".EXE" is always in capitals. The path in the command is quoted so
// that a folder with spaces cannot start another program; %1 is not, so the
// program receives the item file's path exactly as the shell gives it.
std::string IconText(ProcessApi& process);
std::string CommandText(ProcessApi& process);
std::string TemplatePath(ProcessApi& process);

// Register one format's extension with the file type and write the whole
// type; RegisterFormats does so for every format, in the formats' order.
void RegisterFormat(Registry& registry, ProcessApi& process, ItemFormat format);
void RegisterITM(Registry& registry, ProcessApi& process);
void RegisterDIE(Registry& registry, ProcessApi& process);
void RegisterMIF(Registry& registry, ProcessApi& process);
void RegisterFormats(Registry& registry, ProcessApi& process);

// Writes the blank 400-byte "Item.ITM" into the executable's folder and
// names it as the template of .ITM's ShellNew key. An "Item.ITM" that is
// there and is not the blank item is the user's and stays as it is, without
// the ShellNew key. When the file cannot be
// written (a read-only program folder), the ShellNew key is left out and the
// error is returned; the program goes on all the same. While .ITM belongs to
// another program, neither the file nor the key is written.
Status CreateItemTemplate(Registry& registry, ProcessApi& process);

}  // namespace itemview
