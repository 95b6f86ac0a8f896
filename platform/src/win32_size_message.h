// WM_SIZE as the platform sends it.
#pragma once

#include "win32_window.h"

namespace standin {

// Tells the window procedure the client size, or that the window is minimised (0 x 0).
void SendSizeMessage(Window& window);

}  // namespace standin
