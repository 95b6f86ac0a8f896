/*
 * Turns the key of a Qt event into a virtual-key code through one switch, where the keypad flag
 * decides between two codes for the same Qt key. ClientArea uses it for presses and releases
 * alike, and hands the event to QWidget when no code comes back.
 */
#include "win32_keys.h"

#include <QKeyEvent>

namespace standin {

std::optional<WPARAM> VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // The keypad's keys carry Qt::KeypadModifier; its digits and operators have codes of their own.
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  switch (key) {
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and Shift has its own
    // messages.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    // The keypad flag is not looked at here, so keypad arrows give the same codes as the separate
    // ones.
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    // The main keyboard's "=/+" and "-/_" keys keep one code whatever Shift does.
    case Qt::Key_Plus:
      return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal:
      return VK_OEM_PLUS;
    case Qt::Key_Minus:
      return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Underscore:
      return VK_OEM_MINUS;
    case Qt::Key_Asterisk:
      // Off the keypad these characters have no code. The optional is spelled out because a plain
      // number and nullopt share no type in a conditional.
      return keypad ? std::optional<WPARAM>(VK_MULTIPLY) : std::nullopt;
    case Qt::Key_Slash:
      return keypad ? std::optional<WPARAM>(VK_DIVIDE) : std::nullopt;
    case Qt::Key_Period:
      return keypad ? std::optional<WPARAM>(VK_DECIMAL) : std::nullopt;
    default:
      // Letters and digits are their own upper-case characters, as Qt's key values are.
      if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WPARAM>(key);
      if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Keypad 7 becomes VK_NUMPAD0 + 7, 0x67; the 7 of the main keyboard stays 0x37.
        return keypad ? VK_NUMPAD0 + static_cast<WPARAM>(key - Qt::Key_0)
                      : static_cast<WPARAM>(key);
      }
      // Both sets number these keys in sequence: F5 is VK_F1 + 4.
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
      return std::nullopt;
  }
}

}  // namespace standin
