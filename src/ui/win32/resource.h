// Resource identifiers of ItemView.exe, shared by the .rc script and code.
#pragma once

#define IDI_ITEMVIEW 1
