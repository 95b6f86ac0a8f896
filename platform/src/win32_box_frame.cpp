#include "win32_box_frame.h"

#include <xcb/xcb.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

// A title bar holds the window's icon and up to three buttons beside the
// caption; each takes about a line of the title font, and a margin another.
constexpr int kTitleBarControls = 5;

// Title bars set their caption in bold.
int FrameWidthForCaption(const QString& caption) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(caption) + kTitleBarControls * metrics.height();
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Qt's xcb platform names a window without a title after the application;
// the platform leaves such a caption blank, so the names are emptied here.
void BlankTitleOnX11(QMessageBox& box) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;  // not on X11
  const auto window = static_cast<xcb_window_t>(box.winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_NAME"),
                      Atom(connection, "UTF8_STRING"), 8, 0, nullptr);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, 0, nullptr);
  xcb_flush(connection);
}

}  // namespace

void DressAsPlatformBox(QMessageBox& box) {
  box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The box sizes itself to its layout's minimum, which this row widens.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(FrameWidthForCaption(box.windowTitle()), 0, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (box.windowTitle().isEmpty()) BlankTitleOnX11(box);
}

}  // namespace standin
