#include <QApplication>

#include "application.h"

namespace standin {

namespace {

int qt_argc = 0;
char* no_arguments[] = {nullptr};
char** qt_argv = no_arguments;

}  // namespace

void SetCommandLine(int argc, char** argv) {
  qt_argc = argc;
  qt_argv = argv;
}

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // Never deleted: like the platform's window services, it lasts as long as the process.
  new QApplication(qt_argc, qt_argv);
  // Only PostQuitMessage ends the program, never Qt closing its last window.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace standin
