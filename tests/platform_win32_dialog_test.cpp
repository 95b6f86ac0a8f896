// DialogBoxParamW and the calls a dialog procedure makes: a modal dialog from
// a DIALOGEX resource, its messages, its controls' texts and focus, its ways
// out, and the calls that fail as the platform's do.
#include <gtest/gtest.h>

#include <windows.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "standin/testing.h"
#include "support/window_suite.h"

namespace {

using standin::testing::DialogDriver;
using Step = std::function<void(QWidget*)>;

// Ids of the dialog templates and of the controls in kProbe's template; they have to agree with
// the resource the dialogs are loaded from.
constexpr WORD kProbe = 301, kUnshown = 302;
constexpr int kName = 2001, kNote = 2002, kMore = 2003;

// Counts paints of the owner window. SetUp zeroes it, so a count above zero after a dialog has
// ended shows that the modal loop still served other windows.
int owner_paints = 0;

// Counts WM_PAINT without consuming it: DefWindowProcA still has to validate the window, or the
// paint request would stay pending.
LRESULT CALLBACK Owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++owner_paints;
  return DefWindowProcA(window, message, wParam, lParam);
}

// What the dialog procedure was sent, in order, as "message id code".
std::vector<std::string> received;
// Set by Probe at WM_INITDIALOG and kept after the dialog ends. Steps are handed a QWidget, so
// this is their way to the Win32 calls, and afterwards it serves as a stale handle.
HWND dialog_seen = nullptr;
// Starts true, so a false here can only have been written by WM_INITDIALOG.
bool dialog_shown_at_init = true;
LPARAM init_param = 0;

// Reads a control's text through a buffer of `room` characters, terminator included: "xy" with
// room 2 gives length 1 and "x". The buffer is filled with '#' beforehand, so a zero at
// text[length] was put there by the call. `room` must be at least 1, and the narrowing cast suits
// ASCII texts only.
std::string Text(HWND dialog, int id, int room = 64) {
  std::vector<WCHAR> text(room, u'#');
  const UINT length = GetDlgItemTextW(dialog, id, text.data(), room);
  std::string ascii;
  for (UINT i = 0; i < length; ++i) ascii += static_cast<char>(text[i]);
  EXPECT_EQ(text[length], 0) << "the text ends with a terminator";
  return ascii;
}

INT_PTR CALLBACK Probe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      dialog_seen = dialog;
      init_param = lParam;
      dialog_shown_at_init = QApplication::activeModalWidget() != nullptr;
      EXPECT_EQ(reinterpret_cast<HWND>(wParam), GetDlgItem(dialog, kName))
          << "wParam is the first control that takes the focus";
      // Sends EN_CHANGE back into this procedure before it returns, so "command 2001 768" (0x0300)
      // is recorded ahead of "init".
      SetDlgItemTextW(dialog, kName, u"abc");
      received.push_back("init");
      // TRUE leaves the focus to the dialog manager, which gives it to the control named in
      // wParam.
      return TRUE;
    case WM_COMMAND:
      received.push_back("command " + std::to_string(LOWORD(wParam)) + " " +
                         std::to_string(HIWORD(wParam)));
      EXPECT_EQ(reinterpret_cast<HWND>(lParam), GetDlgItem(dialog, LOWORD(wParam)));
      if (LOWORD(wParam) == kMore) {
        SetDlgItemTextW(dialog, kNote, u"more");
        // A TRUE lParam says that wParam is the handle of the control to focus; with FALSE it
        // would be read as a direction.
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kName)),
                     TRUE);
      }
      // The results 42 and 7 differ from the button ids 1 and 2, so a test can tell that
      // EndDialog's value is what came back.
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, 42);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 7);
      return TRUE;
    default:
      return FALSE;
  }
}

class Dialogs : public WindowSuite {
 protected:
  Dialogs() : WindowSuite({"DialogOwner", Owner}) {}
  void SetUp() override {
    WindowSuite::SetUp();
    received.clear();
    dialog_seen = nullptr;
    owner_paints = 0;
  }

  // Blocks until the dialog ends or fails to open. The driver is a local declared before the call,
  // so it outlives the modal loop its steps act in; the last step has to end the dialog. The 99
  // reaches Probe as WM_INITDIALOG's lParam.
  INT_PTR Show(HWND owner, std::vector<Step> steps, WORD id = kProbe) {
    DialogDriver driver(std::move(steps));
    return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(id), owner, Probe, 99);
  }
};

// Matches the whole caption, read as UTF-8 because some are Cyrillic; null when no button has it.
QPushButton* Button(QWidget* dialog, const char* text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QString::fromUtf8(text)) return button;
  }
  return nullptr;
}

TEST_F(Dialogs, InitComesBeforeTheDialogShowsAndEnterPressesTheDefaultButton) {
  const HWND owner = Open();
  std::string caption, focused_text, selected;
  const INT_PTR result = Show(owner, {
                                         [&](QWidget* dialog) {
                                           // Copied out while the dialog is up, since its widgets
                                           // are not to be touched once Show has returned.
                                           caption = dialog->windowTitle().toStdString();
                                           auto* edit =
                                               qobject_cast<QLineEdit*>(dialog->focusWidget());
                                           ASSERT_NE(edit, nullptr);
                                           focused_text = edit->text().toStdString();
                                           selected = edit->selectedText().toStdString();
                                           QTest::keyClick(edit, Qt::Key_Return);
                                         },
                                     });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(caption, "Проба");
  EXPECT_FALSE(dialog_shown_at_init);
  EXPECT_EQ(init_param, 99);
  EXPECT_EQ(focused_text, "abc");
  EXPECT_EQ(selected, "abc") << "the first field takes the focus with its text selected";
  EXPECT_EQ(received, (std::vector<std::string>{"command 2001 768", "init", "command 1 0"}))
      << "SetDlgItemTextW on an edit sends EN_CHANGE, Enter sends IDOK from the default button";
  EXPECT_GT(owner_paints, 0) << "the owner is painted while the dialog is up";
  EXPECT_EQ(GetDlgItem(dialog_seen, kName), nullptr) << "an ended dialog's handle names nothing";
}

TEST_F(Dialogs, EscapeTheCloseButtonAndCancelSendIdCancel) {
  const HWND owner = Open();
  const std::vector<Step> ways_out[] = {
      {[](QWidget* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape); }},
      {[](QWidget* dialog) { dialog->close(); }},
      {[](QWidget* dialog) { QTest::mouseClick(Button(dialog, "Отмена"), Qt::LeftButton); }},
  };
  for (const auto& way_out : ways_out) {
    // SetUp runs once for the whole test, so without this a round that sent nothing would pass on
    // the previous round's last entry.
    received.clear();
    EXPECT_EQ(Show(owner, way_out), 7);
    EXPECT_EQ(received.back(), "command 2 0");
  }
}

TEST_F(Dialogs, TextsFocusAndTheNotificationsOfTyping) {
  const HWND owner = Open();
  std::string note, name, truncated;
  bool name_selected = false;
  Show(owner, {
                  [](QWidget* dialog) { QTest::keyClicks(dialog->focusWidget(), "xy"); },
                  [](QWidget* dialog) {
                    // Moves the focus off the name field first, so that finding it there in the
                    // last step shows that Probe's WM_NEXTDLGCTL brought it back.
                    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                    QTest::mouseClick(Button(dialog, "Ещё"), Qt::LeftButton);
                  },
                  [&](QWidget* dialog) {
                    // The texts are read before Escape, while the handle still names a dialog.
                    note = Text(dialog_seen, kNote);
                    name = Text(dialog_seen, kName);
                    truncated = Text(dialog_seen, kName, 2);
                    auto* edit = qobject_cast<QLineEdit*>(dialog->focusWidget());
                    name_selected = edit && edit->selectedText() == edit->text();
                    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
                  },
              });
  EXPECT_EQ(name, "xy") << "typing replaced the selected text";
  EXPECT_EQ(truncated, "x") << "a short buffer gets what fits and the terminator";
  EXPECT_EQ(note, "more");
  EXPECT_TRUE(name_selected) << "WM_NEXTDLGCTL moves the focus and selects the field's text";
  // One from init plus one each for "x" and "y" makes 3; the text set on kNote would carry id 2002
  // and is not counted.
  EXPECT_EQ(std::count(received.begin(), received.end(), "command 2001 768"), 3)
      << "EN_CHANGE for the text set at init and for each key typed";
}

TEST_F(Dialogs, CallsThatFailAsThePlatformsDo) {
  const HWND owner = Open();
  // No steps are given, as no dialog comes up for them to act on.
  EXPECT_EQ(Show(owner, {}, 999), -1) << "no such template";
  EXPECT_EQ(Show(owner, {}, kUnshown), -1) << "a template with a control the stand-in lacks";
  EXPECT_EQ(
      DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kProbe), reinterpret_cast<HWND>(0x1234), Probe, 0),
      -1)
      << "an owner that is no window";
  EXPECT_TRUE(received.empty()) << "a dialog that cannot be shown gets no message";
  // The owner is a real window but no dialog, and has no control kName, so the calls below fail on
  // that account and not on a bad handle.
  EXPECT_FALSE(EndDialog(owner, 1));
  // Filled beforehand, so the zero in text[0] shows that a failed read still leaves an empty
  // string.
  WCHAR text[4] = u"zzz";
  EXPECT_EQ(GetDlgItemTextW(owner, kName, text, 4), 0u);
  EXPECT_EQ(text[0], 0);
  EXPECT_FALSE(SetDlgItemTextW(owner, kName, u"a"));
}

}  // namespace
