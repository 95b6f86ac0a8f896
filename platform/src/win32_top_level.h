// The Qt window of a Win32 window: the frame the window manager decorates,
// holding the menu bar and the client area.
#pragma once

#include <windows.h>

#include <QWidget>

namespace standin {

class TopLevel : public QWidget {
 public:
  explicit TopLevel(HWND window);

  // Holds the whole frame, decorations included, to the window's minimum
  // tracking size, as far as the frame extents are known yet.
  void ApplyMinimumTrackSize();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  HWND window_;
};

}  // namespace standin
