// The thread's message queue: one per process, as the program has one GUI thread.
#pragma once

#include <windows.h>

#include <functional>

namespace standin {

// Takes the next message that passes GetMessageA's filter: posted messages in
// order, then WM_QUIT, then WM_PAINT for an invalid window. Without one it waits
// in Qt's event loop, where input and window-system events turn into messages.
// Returns false, with no message taken, once `stop` says so.
bool PumpMessage(MSG* msg, HWND window, UINT first, UINT last, const std::function<bool()>& stop);
// Empties the queue and drops a pending quit.
void ClearQueue();

}  // namespace standin
