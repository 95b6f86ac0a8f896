// A desktop session ends its programs with SIGTERM at logout, as the platform
// ends a session with a message: the program then shuts down as after its
// last window closed.
#include <windows.h>

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

#include "application.h"

namespace standin {

namespace {

int signal_pipe[2] = {-1, -1};
volatile sig_atomic_t signalled = 0;
// Lasts as long as the process, like the QApplication it belongs to.
QSocketNotifier* notifier = nullptr;

// Only async-signal-safe calls here; the quit is posted from the event loop.
void OnTerminationSignal(int signal) {
  if (signalled) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  signalled = 1;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(signal_pipe[1], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals() {
  EnsureQtApplication();
  if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    notifier->setEnabled(false);
    PostQuitMessage(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace standin
