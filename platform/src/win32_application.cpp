#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "application.h"

namespace standin {

namespace {

// The program takes no arguments, so none of them may reach Qt, which would
// read -title, -geometry, -platform and the like.
int qt_argc = 0;
char* qt_argv[] = {nullptr, nullptr};

// Qt reports a missing display as a fatal error, which aborts; its warnings
// before that only repeat it. The program's name is the one it was started
// by, each byte that is not printable ASCII shown as \xNN.
void ReportNoDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  for (const char* c = program_invocation_short_name; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    std::fprintf(stderr, byte >= 0x20 && byte < 0x7F ? "%c" : "\\x%02X", byte);
  }
  std::fputs(": no display could be opened\n", stderr);
  std::_Exit(1);
}

}  // namespace

void SetCommandLine(int argc, char** argv) {
  qt_argc = argc > 0 ? 1 : 0;
  qt_argv[0] = argc > 0 ? argv[0] : nullptr;
}

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  const QtMessageHandler previous = qInstallMessageHandler(ReportNoDisplay);
  // Never deleted: like the platform's window services, it lasts as long as the process.
  new QApplication(qt_argc, qt_argv);
  qInstallMessageHandler(previous);
  // Only PostQuitMessage ends the program, never Qt closing its last window.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace standin
