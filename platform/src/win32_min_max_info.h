// WM_GETMINMAXINFO, the window procedure's say over the frame's size.
#pragma once

#include <windows.h>

namespace standin {

// Sends WM_GETMINMAXINFO filled with the system's defaults and returns the
// minimum tracking size of the answer.
POINT AskMinimumTrackSize(HWND window);

}  // namespace standin
