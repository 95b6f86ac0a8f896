// Tessavo's own declarations of the <windowsx.h> message crackers its tests
// use; the platform keeps them out of <windows.h>, and so does the stand-in.
#pragma once

#include <windows.h>

#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
