// The test driver of dialogs: runs a test's steps inside a dialog's own loop.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "application.h"
#include "standin/testing.h"
#include "win32_dialog.h"

namespace standin::testing {

namespace {

constexpr int kPollMilliseconds = 10;

}  // namespace

struct DialogDriver::State {
  std::vector<std::function<void(QWidget*)>> steps;
  size_t next = 0;
  QWidget* seen = nullptr;  // the dialog active at the latest poll
  QTimer timer;

  void Poll() {
    QWidget* active = QApplication::activeModalWidget();
    const std::vector<QWidget*> open = OpenDialogWidgets();
    // A message box is modal too but not among the open dialogs, so steps wait while one is on
    // top.
    if (!active || std::find(open.begin(), open.end(), active) == open.end() ||
        !active->isVisible()) {
      seen = nullptr;
      return;
    }
    // The first poll that sees a dialog only records it: with two steps, the second poll runs
    // steps[0] and the third steps[1].
    if (active != seen) {
      seen = active;
      return;
    }
    if (next < steps.size()) steps[next++](active);
  }
};

// The comma puts EnsureQtApplication before State, whose timer needs the application's event
// dispatcher to run.
DialogDriver::DialogDriver(std::vector<std::function<void(QWidget*)>> steps)
    : state_((EnsureQtApplication(), std::make_unique<State>())) {
  state_->steps = std::move(steps);
  // The raw pointer stays valid for every timeout, since the timer is a member of State and dies
  // with it.
  QObject::connect(&state_->timer, &QTimer::timeout, [state = state_.get()] { state->Poll(); });
  state_->timer.start(kPollMilliseconds);
}

DialogDriver::~DialogDriver() = default;

size_t DialogDriver::StepsRun() const { return state_->next; }

}  // namespace standin::testing
