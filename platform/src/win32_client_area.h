// The client area of a window: shows the window's surface and turns Qt's
// mouse and keyboard events into the messages the platform posts.
#pragma once

#include <windows.h>

#include <QWidget>

namespace standin {

class ClientArea : public QWidget {
 public:
  ClientArea(HWND window, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void PostMouse(UINT message, const QMouseEvent& event);

  HWND window_;
};

}  // namespace standin
