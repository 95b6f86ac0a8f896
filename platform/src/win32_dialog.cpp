// DialogBoxParamW and the calls a dialog procedure makes: a modal QDialog laid
// out from a DIALOGEX resource in dialog units of its own font, with its own
// message loop. Implemented: static text, single-line edits that select their
// text when the focus comes to them other than by the mouse, push buttons, the
// template's tab order, Enter for the default button, Escape and the close
// button for IDCANCEL, WM_INITDIALOG, WM_COMMAND with BN_CLICKED and
// EN_CHANGE, WM_NEXTDLGCTL. Left out: dialogs without an owner window of
// this process, named templates, modeless dialogs, every other control.
#include "win32_dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <unordered_set>

#include "application.h"
#include "win32_queue.h"
#include "win32_resources.h"
#include "win32_top_level.h"
#include "win32_window.h"

namespace standin {

namespace {

struct Control {
  int id = 0;
  DialogControlTemplate::Kind kind;
  QPointer<QWidget> widget;
};

struct Dialog {
  DLGPROC procedure = nullptr;
  QPointer<QDialog> widget;
  std::vector<std::unique_ptr<Control>> controls;
  bool alive = true;
  bool ended = false;
  INT_PTR result = 0;
};

// Records last as long as the process, so that a stale handle names nothing.
std::vector<std::unique_ptr<Dialog>> dialogs;
std::unordered_set<const void*> live_dialogs;
std::unordered_set<const void*> live_controls;

Dialog* FindDialog(HWND handle) {
  return live_dialogs.contains(handle) ? reinterpret_cast<Dialog*>(handle) : nullptr;
}

HWND DialogHandle(Dialog& dialog) { return reinterpret_cast<HWND>(&dialog); }
HWND ControlHandle(Control& control) { return reinterpret_cast<HWND>(&control); }

Control* FindControl(Dialog& dialog, int id) {
  for (auto& control : dialog.controls) {
    if (control->id == id) return control.get();
  }
  return nullptr;
}

Control* ControlOf(Dialog& dialog, HWND handle) {
  if (!live_controls.contains(handle)) return nullptr;
  for (auto& control : dialog.controls) {
    if (ControlHandle(*control) == handle) return control.get();
  }
  return nullptr;
}

void Notify(Dialog& dialog, Control& control, WORD code) {
  if (!dialog.alive) return;
  dialog.procedure(DialogHandle(dialog), WM_COMMAND, MAKEWPARAM(control.id, code),
                   reinterpret_cast<LPARAM>(ControlHandle(control)));
}

// The command Escape and the close button send: IDCANCEL, from the Cancel
// button when there is one.
void Cancel(Dialog& dialog) {
  Control* cancel = FindControl(dialog, IDCANCEL);
  dialog.procedure(DialogHandle(dialog), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(cancel ? ControlHandle(*cancel) : nullptr));
}

// Typing replaces what the field held, as in the platform's dialogs; a click
// puts the caret where it lands.
class SelectingEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason) selectAll();
  }
};

// Only the dialog procedure ends the dialog: Qt's own ways out become IDCANCEL.
class DialogWindow : public QDialog {
 public:
  DialogWindow(Dialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {}

  void accept() override {}
  void reject() override { Cancel(dialog_); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    Cancel(dialog_);
  }

 private:
  Dialog& dialog_;
};

// The dialog's font: 8 points at 96 dots per inch is 11 pixels; a face the
// system lacks ("MS Shell Dlg" stands for the platform's dialog face) is the
// system's sans face.
QFont DialogFont(const DialogTemplate& dialog) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (!dialog.font_face.isEmpty() && QFontDatabase::hasFamily(dialog.font_face))
    font.setFamily(dialog.font_face);
  font.setPixelSize(qRound(dialog.font_points * 96 / 72.0));
  return font;
}

// Dialog units: a quarter of the font's average letter width across, an
// eighth of its height down.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    base_x_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    base_y_ = metrics.height();
  }
  QRect Pixels(const QRect& units) const {
    return QRect(units.x() * base_x_ / 4, units.y() * base_y_ / 8, units.width() * base_x_ / 4,
                 units.height() * base_y_ / 8);
  }

 private:
  int base_x_ = 0, base_y_ = 0;
};

QWidget* MakeControl(Dialog& dialog, Control& control, const DialogControlTemplate& t,
                     QWidget* parent) {
  switch (t.kind) {
    case DialogControlTemplate::Kind::Label: {
      auto* label = new QLabel(t.text, parent);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case DialogControlTemplate::Kind::Edit: {
      auto* edit = new SelectingEdit(parent);
      QObject::connect(edit, &QLineEdit::textChanged,
                       [&dialog, &control] { Notify(dialog, control, EN_CHANGE); });
      return edit;
    }
    case DialogControlTemplate::Kind::PushButton:
    case DialogControlTemplate::Kind::DefaultPushButton: {
      auto* button = new QPushButton(t.text, parent);
      button->setAutoDefault(true);
      button->setDefault(t.kind == DialogControlTemplate::Kind::DefaultPushButton);
      QObject::connect(button, &QPushButton::clicked,
                       [&dialog, &control] { Notify(dialog, control, BN_CLICKED); });
      return button;
    }
  }
  return nullptr;
}

bool TakesFocus(DialogControlTemplate::Kind kind) {
  return kind != DialogControlTemplate::Kind::Label;
}

void Build(Dialog& dialog, const DialogTemplate& t, QWidget* owner) {
  auto* window = new DialogWindow(dialog, owner);
  dialog.widget = window;
  window->setWindowTitle(t.caption);
  window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  window->setFont(DialogFont(t));
  const DialogUnits units(window->font());
  window->setFixedSize(units.Pixels(t.units).size());
  QWidget* previous = nullptr;
  for (const DialogControlTemplate& control_template : t.controls) {
    Control& control = *dialog.controls.emplace_back(std::make_unique<Control>());
    control.id = control_template.id;
    control.kind = control_template.kind;
    QWidget* widget = MakeControl(dialog, control, control_template, window);
    control.widget = widget;
    live_controls.insert(&control);
    widget->setGeometry(units.Pixels(control_template.units));
    if (!TakesFocus(control.kind)) {
      widget->setFocusPolicy(Qt::NoFocus);
      continue;
    }
    widget->setFocusPolicy(Qt::StrongFocus);
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

Control* FirstTabStop(Dialog& dialog) {
  for (auto& control : dialog.controls) {
    if (TakesFocus(control->kind)) return control.get();
  }
  return nullptr;
}

void Focus(Control& control) {
  if (!control.widget) return;
  control.widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control.widget.data())) edit->selectAll();
}

void RetireDialog(Dialog& dialog) {
  dialog.alive = false;
  live_dialogs.erase(&dialog);
  for (auto& control : dialog.controls) live_controls.erase(control.get());
  delete dialog.widget;
}

QWidget* OwnerWidget(HWND owner) {
  if (const Window* window = LiveWindow(owner)) return window->top;
  return LiveDialogWidget(owner);
}

}  // namespace

QWidget* LiveDialogWidget(HWND handle) {
  Dialog* dialog = FindDialog(handle);
  return dialog ? dialog->widget.data() : nullptr;
}

std::vector<QWidget*> OpenDialogWidgets() {
  std::vector<QWidget*> open;
  for (const auto& dialog : dialogs) {
    if (dialog->alive && dialog->widget) open.push_back(dialog->widget);
  }
  return open;
}

LRESULT SendDialogMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* dialog = FindDialog(handle);
  if (!dialog) return 0;
  if (message != WM_NEXTDLGCTL) return dialog->procedure(handle, message, wParam, lParam);
  if (LOWORD(lParam)) {
    if (Control* control = ControlOf(*dialog, reinterpret_cast<HWND>(wParam))) Focus(*control);
  } else if (dialog->widget) {
    // wParam 0 moves to the next control, anything else to the one before.
    QWidget* from = dialog->widget->focusWidget();
    QWidget* to =
        from ? (wParam ? from->previousInFocusChain() : from->nextInFocusChain()) : nullptr;
    for (auto& control : dialog->controls) {
      if (control->widget == to) Focus(*control);
    }
  }
  return 0;
}

}  // namespace standin

INT_PTR WINAPI DialogBoxParamW(HINSTANCE, LPCWSTR template_name, HWND owner, DLGPROC dialog_proc,
                               LPARAM init_param) {
  standin::EnsureQtApplication();
  if (!IS_INTRESOURCE(template_name) || !dialog_proc) return -1;
  QWidget* owner_widget = standin::OwnerWidget(owner);
  if (!owner_widget) return -1;
  const std::optional<standin::DialogTemplate> found =
      standin::FindDialogResource(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(template_name)));
  if (!found) return -1;

  standin::Dialog& dialog = *standin::dialogs.emplace_back(std::make_unique<standin::Dialog>());
  dialog.procedure = dialog_proc;
  standin::live_dialogs.insert(&dialog);
  const HWND handle = standin::DialogHandle(dialog);
  standin::Build(dialog, *found, owner_widget);
  dialog.widget->setWindowModality(Qt::WindowModal);

  standin::Control* first = standin::FirstTabStop(dialog);
  const LPARAM first_handle =
      reinterpret_cast<LPARAM>(first ? standin::ControlHandle(*first) : nullptr);
  const bool focus_first = dialog_proc(handle, WM_INITDIALOG, first_handle, init_param) != FALSE;
  if (!dialog.ended && dialog.widget) {
    dialog.widget->show();
    if (focus_first && first) standin::Focus(*first);
  }

  // The platform's modal loop: the owner keeps its paint and size messages
  // while Qt's modality keeps input away from it.
  MSG msg;
  while (
      standin::PumpMessage(&msg, nullptr, 0, 0, [&] { return dialog.ended || !dialog.widget; })) {
    if (msg.message == WM_QUIT) {
      standin::RetireDialog(dialog);
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that opened the dialog
      return 0;
    }
    DispatchMessageA(&msg);
  }
  const INT_PTR result = dialog.ended ? dialog.result : 0;
  standin::RetireDialog(dialog);
  // As on the platform, the owner is the active window again once its dialog has gone.
  if (QWidget* still_there = standin::OwnerWidget(owner)) still_there->activateWindow();
  return result;
}

BOOL WINAPI EndDialog(HWND handle, INT_PTR result) {
  standin::Dialog* dialog = standin::FindDialog(handle);
  if (!dialog || dialog->ended) return FALSE;
  dialog->ended = true;
  dialog->result = result;
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND handle, int id) {
  standin::Dialog* dialog = standin::FindDialog(handle);
  standin::Control* control = dialog ? standin::FindControl(*dialog, id) : nullptr;
  return control ? standin::ControlHandle(*control) : nullptr;
}

namespace {

QString ControlText(const standin::Control& control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control.widget.data())) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(control.widget.data())) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(control.widget.data())) return button->text();
  return {};
}

}  // namespace

UINT WINAPI GetDlgItemTextW(HWND handle, int id, LPWSTR text, int max_count) {
  if (!text || max_count <= 0) return 0;
  text[0] = 0;
  standin::Dialog* dialog = standin::FindDialog(handle);
  standin::Control* control = dialog ? standin::FindControl(*dialog, id) : nullptr;
  if (!control || !control->widget) return 0;
  const QString value = ControlText(*control);
  const qsizetype count = std::min<qsizetype>(value.size(), max_count - 1);
  std::copy_n(reinterpret_cast<const char16_t*>(value.utf16()), count, text);
  text[count] = 0;
  return static_cast<UINT>(count);
}

BOOL WINAPI SetDlgItemTextW(HWND handle, int id, LPCWSTR text) {
  standin::Dialog* dialog = standin::FindDialog(handle);
  standin::Control* control = dialog ? standin::FindControl(*dialog, id) : nullptr;
  if (!control || !control->widget) return FALSE;
  const QString value = text ? QString::fromUtf16(text) : QString();
  if (auto* edit = qobject_cast<QLineEdit*>(control->widget.data())) edit->setText(value);
  if (auto* label = qobject_cast<QLabel*>(control->widget.data())) label->setText(value);
  if (auto* button = qobject_cast<QPushButton*>(control->widget.data())) button->setText(value);
  return TRUE;
}
