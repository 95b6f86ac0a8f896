// The test answerer: presses the buttons of the real message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <memory>

#include "application.h"
#include "standin/testing.h"
#include "win32_message_box.h"

namespace standin::testing {

namespace {

// A box is answered at the poll after the one that first saw it: by then its own
// loop has handled what was waiting when it opened, as before a user's click.
constexpr int kPollMilliseconds = 10;

struct Answerer {
  std::deque<int> answers;
  std::vector<ShownBox> shown;
  QTimer timer;
  int seen_serial = 0;  // the box seen at the latest poll
};

// The newest answerer answers; older ones wait until it is gone.
std::vector<std::pair<const BoxAnswerer*, std::unique_ptr<Answerer>>> answerers;

Answerer* Find(const BoxAnswerer* owner) {
  for (auto& [key, answerer] : answerers) {
    if (key == owner) return answerer.get();
  }
  return nullptr;
}

const OpenBox* OpenBoxOf(const QWidget* widget) {
  for (const OpenBox* open : OpenBoxes()) {
    if (open->box && open->box == widget) return open;
  }
  return nullptr;
}

QAbstractButton* ButtonFor(const OpenBox& open, int answer) {
  for (const auto& [id, button] : open.buttons) {
    if (id == answer) return button;
  }
  return nullptr;
}

int DefaultAnswer(UINT type) { return (type & 0xF) == MB_YESNO ? IDNO : IDOK; }

void Poll(Answerer& answerer) {
  if (answerers.back().second.get() != &answerer) return;
  const OpenBox* open = OpenBoxOf(QApplication::activeModalWidget());
  if (!open || !open->box->isVisible()) return;
  if (open->serial != answerer.seen_serial) {
    answerer.seen_serial = open->serial;
    return;
  }
  int answer = DefaultAnswer(open->type);
  if (!answerer.answers.empty()) {
    answer = answerer.answers.front();
    answerer.answers.pop_front();
  }
  answerer.shown.push_back({open->owner, open->box->text().toStdString(),
                            open->box->windowTitle().toStdString(), open->type,
                            open->owner_repainted});
  QAbstractButton* button = ButtonFor(*open, answer);
  // An answer the box has no button for gets the box's default one.
  if (!button) button = ButtonFor(*open, DefaultAnswer(open->type));
  button->click();
}

}  // namespace

BoxAnswerer::BoxAnswerer(std::vector<int> answers) {
  EnsureQtApplication();
  auto answerer = std::make_unique<Answerer>();
  answerer->answers.assign(answers.begin(), answers.end());
  Answerer* raw = answerer.get();
  QObject::connect(&raw->timer, &QTimer::timeout, [raw] { Poll(*raw); });
  raw->timer.start(kPollMilliseconds);
  answerers.emplace_back(this, std::move(answerer));
}

BoxAnswerer::~BoxAnswerer() {
  std::erase_if(answerers, [this](const auto& entry) { return entry.first == this; });
}

const std::vector<ShownBox>& BoxAnswerer::shown() const { return Find(this)->shown; }

}  // namespace standin::testing
