// Qt input events sent straight to the main window's client widget, which the
// stand-in turns into the window's messages.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "plan/game.h"
#include "standin/testing.h"

inline QWidget* Client() { return standin::testing::ClientWidget(g_mainWindow); }

inline void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
  QWidget* client = Client();
  QMouseEvent event(type, QPointF(at), QPointF(client->mapToGlobal(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(client, &event);
}

// One notch is a delta of 120, at a point inside the client area.
inline void Wheel(int delta) {
  QWidget* client = Client();
  const QPointF at(200, 200);
  QWheelEvent event(at, client->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(client, &event);
}

inline void KeyClick(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(Client(), &press);
  QApplication::sendEvent(Client(), &release);
}
