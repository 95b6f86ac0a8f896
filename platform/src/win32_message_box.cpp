// MessageBoxA and MessageBoxW: a modal QMessageBox with its own message loop.
#include "win32_message_box.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "application.h"
#include "win32_box_frame.h"
#include "win32_codepage.h"
#include "win32_dialog.h"
#include "win32_queue.h"
#include "win32_top_level.h"
#include "win32_window.h"

namespace standin {

namespace {

constexpr UINT kButtonsMask = 0x0000000F;

std::vector<OpenBox*> open_boxes;
int last_serial = 0;

// A Yes/No box wants an answer: neither Escape nor the close button dismisses it.
class AnswerRequired : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

class Registered {
 public:
  explicit Registered(OpenBox* box) : box_(box) { open_boxes.push_back(box); }
  ~Registered() { std::erase(open_boxes, box_); }
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;

 private:
  OpenBox* box_;
};

int ShowBox(HWND owner, const QString& text, const QString& caption, UINT type) {
  EnsureQtApplication();
  // A box may belong to a window or to a dialog.
  const Window* owner_window = LiveWindow(owner);
  QWidget* owner_widget = owner_window ? owner_window->top.data() : LiveDialogWidget(owner);
  if (owner && !owner_widget) return 0;
  const UINT buttons = type & kButtonsMask;
  if (buttons != MB_OK && buttons != MB_YESNO) return 0;

  // On the heap: destroying the owner from a message handled below deletes the box with it.
  QPointer<QMessageBox> box = new QMessageBox(owner_widget);
  box->setIcon(QMessageBox::NoIcon);
  box->setWindowTitle(caption);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  OpenBox state{++last_serial, box, owner, type, {}};
  if (buttons == MB_OK) {
    QPushButton* ok = box->addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    state.buttons = {{IDOK, ok}};
  } else {
    QPushButton* yes = box->addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box->setDefaultButton(yes);
    box->installEventFilter(new AnswerRequired(box));
    state.buttons = {{IDYES, yes}, {IDNO, no}};
  }
  box->setWindowModality(owner_widget ? Qt::WindowModal : Qt::ApplicationModal);
  DressAsPlatformBox(*box);
  const Registered registered(&state);
  box->show();

  // The platform's modal loop: the thread's messages keep going to their windows,
  // above all WM_PAINT, while Qt's modality keeps input away from the owner.
  MSG msg;
  while (PumpMessage(&msg, nullptr, 0, 0, [&] { return !box || !box->isVisible(); })) {
    if (msg.message == WM_QUIT) {
      delete box;
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that called the box
      return 0;                                       // ended without an answer
    }
    if (msg.message == WM_PAINT && msg.hwnd == owner) state.owner_repainted = true;
    DispatchMessageA(&msg);
  }
  int answer = 0;
  if (box) {
    for (const auto& [id, button] : state.buttons) {
      if (box->clickedButton() == button) answer = id;
    }
  }
  delete box;
  return answer;
}

}  // namespace

const std::vector<OpenBox*>& OpenBoxes() { return open_boxes; }

}  // namespace standin

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return standin::ShowBox(owner, standin::FromWindows1251(text), standin::FromWindows1251(caption),
                          type);
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const auto decode = [](LPCWSTR wide) { return wide ? QString::fromUtf16(wide) : QString(); };
  return standin::ShowBox(owner, decode(text), decode(caption), type);
}
