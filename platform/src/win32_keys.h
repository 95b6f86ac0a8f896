// Qt keys as the platform's virtual-key codes.
#pragma once

#include <windows.h>

#include <optional>

class QKeyEvent;

namespace standin {

// The virtual key of the event's key; none for a key the program has no code for
// (no message is sent for it).
std::optional<WPARAM> VirtualKeyOf(const QKeyEvent& event);

}  // namespace standin
