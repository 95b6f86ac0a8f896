// The message boxes MessageBoxA has on screen, for the test answerer.
#pragma once

#include <windows.h>

#include <QPointer>
#include <utility>
#include <vector>

class QAbstractButton;
class QMessageBox;

namespace standin {

struct OpenBox {
  int serial;  // tells apart boxes that reuse an address
  QPointer<QMessageBox> box;
  HWND owner;
  UINT type;
  std::vector<std::pair<int, QAbstractButton*>> buttons;  // the answer each button gives
  bool owner_repainted = false;  // the owner got WM_PAINT while the box was up
};

// Innermost last.
const std::vector<OpenBox*>& OpenBoxes();

}  // namespace standin
