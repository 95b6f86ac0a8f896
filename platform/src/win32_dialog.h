// The modal dialogs DialogBoxParamW has on screen.
#pragma once

#include <windows.h>

#include <vector>

class QWidget;

namespace standin {

// The widget of a live dialog; null for anything else.
QWidget* LiveDialogWidget(HWND dialog);
// What the dialog manager does with a message sent to a dialog: WM_NEXTDLGCTL
// moves the focus, anything else goes to the dialog procedure; 0 for a handle
// that is not a live dialog.
LRESULT SendDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The widgets of the open dialogs, innermost last.
std::vector<QWidget*> OpenDialogWidgets();

}  // namespace standin
