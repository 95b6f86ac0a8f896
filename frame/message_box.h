// The program's message boxes: its texts are Windows-1251 bytes, shown through
// the wide call so that they read the same whatever the system's code page.
#pragma once

#include <windows.h>

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
