// A window's menu bar, built from its class's menu resource.
#pragma once

#include <windows.h>

class QMenuBar;
class QWidget;

namespace standin {

// The menu bar of the MENU resource with this id in the .rc files under the Qt
// resource folder :/win32; null when none of them defines it. Choosing an item
// posts WM_COMMAND with the item's id to the window.
QMenuBar* LoadMenuBar(WORD id, HWND window, QWidget* parent);

}  // namespace standin
