// MessageBoxA and MessageBoxW: a real modal QMessageBox with the platform's
// buttons, answers and frame, Windows-1251 or UTF-16 texts, and its own message
// loop that keeps the owner painted; and the test answerer that presses its buttons.
#include <gtest/gtest.h>

#include <windows.h>

#include <iconv.h>
#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "standin/testing.h"
#include "support/window_suite.h"

namespace {

using standin::testing::BoxAnswerer;

// Whether a message box was up at each WM_PAINT and each button press the owner got.
std::vector<bool> paints;
std::vector<bool> presses;

// qobject_cast gives null both when no modal widget is active and when the active one is something
// other than a message box, so both count as no box.
bool BoxUp() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }

// Records the state before the default procedure runs, as BoxUp has to describe the moment the
// message arrived. The default then validates a paint, so one invalidation is recorded once.
LRESULT CALLBACK Owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) paints.push_back(BoxUp());
  if (message == WM_LBUTTONDOWN) presses.push_back(BoxUp());
  return DefWindowProcA(window, message, wParam, lParam);
}

// Runs `act` on the first message box that shows, as a user would.
class WhenBoxShows {
 public:
  // MessageBoxA does not return until the box is answered, so the action has to come from a timer
  // that the box's own loop runs. Create this object before the call and keep it alive until the
  // call returns.
  explicit WhenBoxShows(std::function<void(QMessageBox*)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The box can already be the active modal widget and not be visible yet. The timer keeps
      // running, so the next tick looks again.
      if (!box || !box->isVisible()) return;
      // Stopping comes before the action because the action may process events itself, as the
      // close test does; a tick in there would run it a second time on the same box.
      timer_.stop();
      act_(box);
    });
    timer_.start(5);
  }

 private:
  std::function<void(QMessageBox*)> act_;
  // The connection ends with its sender, the timer, so the captured pointer to this object is not
  // used after destruction.
  QTimer timer_;
};

// The match is exact and gives null when no button has the text. The callers click the result
// without a check, so their labels must be the box's own, in the same letters.
QAbstractButton* ButtonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// Keeps the order in which the box lists its buttons, and the tests compare that order too.
std::vector<std::string> ButtonTexts(QMessageBox* box) {
  std::vector<std::string> texts;
  for (QAbstractButton* button : box->buttons()) texts.push_back(button->text().toStdString());
  return texts;
}

// The text in Windows-1251, converted by iconv: the byte fixtures below are checked with it.
std::string ToWindows1251(const std::string& utf8) {
  iconv_t converter = iconv_open("WINDOWS-1251", "UTF-8");
  // Windows-1251 needs one byte for a character and UTF-8 at least one, so the input's length is
  // always enough room for the output.
  std::string input = utf8, output(utf8.size(), '\0');
  char* in = input.data();
  char* out = output.data();
  size_t in_left = input.size(), out_left = output.size();
  iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  // Cuts off the room that was not used. "Закрыть?" is 15 bytes in UTF-8 and 8 in Windows-1251, so
  // 7 are left and the result has 8.
  output.resize(output.size() - out_left);
  return output;
}

// The owner's procedure writes to the two global vectors, and the tests read them once the box has
// closed. Something must answer each box that shows, either BoxAnswerer or WhenBoxShows, and must
// exist before the call.
class MessageBox : public WindowSuite {
 protected:
  MessageBox() : WindowSuite({"MessageBoxTest", Owner, CS_HREDRAW | CS_VREDRAW}) {}

  void SetUp() override {
    WindowSuite::SetUp();
    owner = Open();
    ASSERT_NE(owner, nullptr);
    // The vectors outlive a single test, and opening the window may add to them, so they are
    // cleared after the owner is open.
    paints.clear();
    presses.clear();
  }

  // A BeginPaint and EndPaint pair validates the window without drawing, so that no WM_PAINT is
  // due when a test starts its box.
  void Validate() {
    PAINTSTRUCT paint;
    BeginPaint(owner, &paint);
    EndPaint(owner, &paint);
  }

  HWND owner = nullptr;
};

// Covers an owner that is invalid before the call and one that becomes invalid during it. The
// expected vector holds a single true: a second paint or one without a box fails.
TEST_F(MessageBox, OwnerIsRepaintedWhileTheBoxIsUp) {
  const struct {
    const char* name;
    bool invalidate_from_timer;
  } cases[] = {{"invalid when the box opens", false}, {"invalidated while the box is up", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.invalidate_from_timer) {
      Validate();
      // A zero timer fires only once an event loop runs, and the next loop to run is the box's.
      // The window is thus still valid when MessageBoxA is called.
      QTimer::singleShot(0, [this] { InvalidateRect(owner, nullptr, FALSE); });
    } else {
      InvalidateRect(owner, nullptr, FALSE);
    }
    paints.clear();
    BoxAnswerer boxes;
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
    EXPECT_EQ(paints, std::vector<bool>{true}) << "one WM_PAINT, with the box up";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].owner_repainted);
  }
}

// The counterpart of the test above: with nothing invalid, neither the owner's procedure nor the
// answerer may report a paint.
TEST_F(MessageBox, AValidOwnerIsNotRepainted) {
  Validate();
  BoxAnswerer boxes;
  EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
  EXPECT_TRUE(paints.empty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(boxes.shown()[0].owner_repainted);
}

TEST_F(MessageBox, PostedMessagesAreDispatchedWhileTheBoxIsUp) {
  Validate();
  // Posted before the box exists and not read by the test, so it can only be dispatched by the
  // box's own loop, which the recorded true confirms.
  PostMessageA(owner, WM_LBUTTONDOWN, 0, 0);
  BoxAnswerer boxes;
  MessageBoxA(owner, "text", "caption", MB_OK);
  EXPECT_EQ(presses, std::vector<bool>{true});
}

// A click through Qt is held back by the modal box, whereas a message posted straight to the queue
// still arrives, as the previous test shows. The click is repeated after the box has gone, to
// prove that its position does reach the client.
TEST_F(MessageBox, OwnerGetsNoInputWhileTheBoxIsUp) {
  Validate();
  QWidget* top = standin::testing::TopLevelWidget(owner);
  QWidget* client = standin::testing::ClientWidget(owner);
  const QPoint inside = client->mapTo(top, client->rect().center());
  WhenBoxShows click_owner_then_ok([&](QMessageBox* box) {
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, inside);
    ButtonNamed(box, "ОК")->click();
  });
  EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
  EXPECT_TRUE(presses.empty()) << "Qt's modality kept the press away";
  // The same click with no box up is a press.
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, inside);
  MSG msg{};
  // The filter takes only the press from the queue and passes over the mouse move or release that
  // came with the click.
  ASSERT_TRUE(GetMessageA(&msg, owner, WM_LBUTTONDOWN, WM_LBUTTONDOWN));
  DispatchMessageA(&msg);
  EXPECT_EQ(presses, std::vector<bool>{false});
}

// The box is gone when the call returns, so its properties are copied out while it shows and
// checked afterwards. The button labels are Russian: the "ОК" to press is in Cyrillic letters, the
// case name in Latin ones.
TEST_F(MessageBox, ButtonsAndAnswersAreThePlatformsInRussian) {
  const struct {
    const char* name;
    bool owned;
    UINT type;
    const char* pressed;
    int answer;
    std::vector<std::string> buttons;
  } cases[] = {
      {"OK", true, MB_OK, "ОК", IDOK, {"ОК"}},
      {"Yes", true, MB_YESNO, "Да", IDYES, {"Да", "Нет"}},
      {"No", true, MB_YESNO, "Нет", IDNO, {"Да", "Нет"}},
      {"OK without an owner", false, MB_OK, "ОК", IDOK, {"ОК"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> buttons;
    // Starts with a value the test does not expect, as does the modality below, so a callback that
    // never ran cannot pass for a correct box.
    QMessageBox::Icon icon = QMessageBox::Warning;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    std::string default_button;
    WhenBoxShows press([&](QMessageBox* box) {
      buttons = ButtonTexts(box);
      icon = box->icon();
      modality = box->windowModality();
      parent = box->parentWidget();
      default_button = box->defaultButton() ? box->defaultButton()->text().toStdString() : "";
      ButtonNamed(box, QString::fromUtf8(c.pressed))->click();
    });
    EXPECT_EQ(MessageBoxA(c.owned ? owner : nullptr, "text", "caption", c.type), c.answer);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(default_button, c.buttons[0]) << "OK, or Yes";
    // With an owner the box blocks only that window's chain; without one it has no parent to limit
    // it and blocks the whole application.
    if (c.owned) {
      EXPECT_EQ(parent, standin::testing::TopLevelWidget(owner));
      EXPECT_EQ(modality, Qt::WindowModal);
    } else {
      EXPECT_EQ(parent, nullptr);
      EXPECT_EQ(modality, Qt::ApplicationModal);
    }
  }
}

TEST_F(MessageBox, EscapeAndCloseAnswerOkButCannotDismissYesNo) {
  int ok_answer = 0;
  {
    // The inner block ends this helper before the next one is created, so two timers never wait
    // for a box at once.
    WhenBoxShows escape([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    ok_answer = MessageBoxA(owner, "text", "", MB_OK);
  }
  EXPECT_EQ(ok_answer, IDOK);
  bool still_up = false;
  WhenBoxShows refuse([&](QMessageBox* box) {
    QTest::keyClick(box, Qt::Key_Escape);
    box->close();
    // Gives a close that was only queued the chance to take effect before visibility is read.
    QApplication::processEvents();
    still_up = box->isVisible();
    // Escape and close were refused, so a button press is the only way left for the call to
    // return, and its answer must be No.
    ButtonNamed(box, "Нет")->click();
  });
  EXPECT_EQ(MessageBoxA(owner, "text", "", MB_YESNO), IDNO);
  EXPECT_TRUE(still_up);
}

TEST_F(MessageBox, Windows1251TextsShowDecoded) {
  // "Закрыть?" and "Вопрос" in Windows-1251.
  const std::string text = "\xC7\xE0\xEA\xF0\xFB\xF2\xFC?";
  const std::string caption = "\xC2\xEE\xEF\xF0\xEE\xF1";
  // Checks the handwritten bytes first, so that a wrong fixture is not mistaken for a wrong
  // decoding by the box.
  ASSERT_EQ(ToWindows1251("Закрыть?"), text);
  ASSERT_EQ(ToWindows1251("Вопрос"), caption);
  QString shown_text, shown_caption;
  WhenBoxShows read([&](QMessageBox* box) {
    shown_text = box->text();
    shown_caption = box->windowTitle();
    ButtonNamed(box, "Да")->click();
  });
  EXPECT_EQ(MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNO), IDYES);
  EXPECT_EQ(shown_text, QString("Закрыть?"));
  EXPECT_EQ(shown_caption, QString("Вопрос"));
}

// The texts are UTF-16 already and must reach the box without passing through Windows-1251.
TEST_F(MessageBox, WideTextsShowAsTheyAre) {
  QString shown_text, shown_caption;
  WhenBoxShows read([&](QMessageBox* box) {
    shown_text = box->text();
    shown_caption = box->windowTitle();
    ButtonNamed(box, "ОК")->click();
  });
  EXPECT_EQ(MessageBoxW(owner, u"save.txt", u"НЕ Загружено", MB_OK), IDOK);
  EXPECT_EQ(shown_text, QString("save.txt"));
  EXPECT_EQ(shown_caption, QString("НЕ Загружено"));
}

// A platform box is as wide as its caption in the bold title font, and its
// frame has a caption and a close button only.
TEST_F(MessageBox, FrameFitsTheCaptionWithoutMinimiseOrMaximise) {
  // The last caption is longer than the text "save.txt", so a box sized by its text alone would
  // come out too narrow.
  for (const char16_t* caption : {u"Сохранено", u"НЕ Загружено", u"Заголовок длиннее, чем текст"}) {
    int width = 0;
    Qt::WindowFlags flags;
    WhenBoxShows read([&](QMessageBox* box) {
      width = box->width();
      flags = box->windowFlags();
      ButtonNamed(box, "ОК")->click();
    });
    ASSERT_EQ(MessageBoxW(owner, u"save.txt", caption, MB_OK), IDOK);
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    // Measures the caption in the bold title font, and the box must be wider than that, not just
    // equal.
    EXPECT_GT(width, QFontMetrics(title_font).horizontalAdvance(QString::fromUtf16(caption)))
        << QString::fromUtf16(caption).toStdString();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  }
}

// The quit arrives while the box's loop is running. That loop must close the box, return 0 and
// post the quit again; if it kept the quit, the caller's loop would never learn that it has to
// end. The code 4 shows that the exit code survives.
TEST_F(MessageBox, QuitEndsTheBoxAndIsPostedAgain) {
  QTimer::singleShot(20, [] { PostQuitMessage(4); });
  EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_YESNO), 0) << "no answer was given";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";
  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 4u);
}

// The first two boxes use up the given answers, whether they have an owner or not. After that the
// answer depends on the buttons: No for MB_YESNO and OK for MB_OK.
TEST_F(MessageBox, AnswererTakesItsAnswersInLineThenTheDefaults) {
  // "Сохранено" in Windows-1251.
  const std::string saved = "\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xEE";
  ASSERT_EQ(ToWindows1251("Сохранено"), saved);
  BoxAnswerer boxes({IDYES, IDNO});
  const struct {
    HWND owner;
    const char* text;
    UINT type;
    int answer;
  } cases[] = {
      {owner, "first", MB_YESNO, IDYES},
      {nullptr, saved.c_str(), MB_YESNO, IDNO},
      {owner, "third", MB_YESNO, IDNO},  // the line is empty: No
      {owner, "fourth", MB_OK, IDOK},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxA(c.owner, c.text, "caption", c.type), c.answer) << c.text;
  }
  ASSERT_EQ(boxes.shown().size(), 4u);
  // Boxes are recorded in the order they were shown, so the index of a record is that of its case.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(boxes.shown()[i].owner, cases[i].owner);
    EXPECT_EQ(boxes.shown()[i].type, cases[i].type);
    EXPECT_EQ(boxes.shown()[i].caption, "caption");
  }
  EXPECT_EQ(boxes.shown()[0].text, "first");
  // The text went in as Windows-1251 bytes and is recorded as UTF-8, the encoding of this literal.
  EXPECT_EQ(boxes.shown()[1].text, "Сохранено");
}

// Nothing here would answer a box, so one that did show would keep the call waiting. Zero must
// come back at once, both for a set of buttons not supported and for a destroyed owner.
TEST_F(MessageBox, ADeadOwnerOrUnknownButtonsShowNoBox) {
  EXPECT_EQ(MessageBoxA(owner, "text", "caption", 0x3 /* MB_YESNOCANCEL */), 0);
  DestroyWindow(owner);
  EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), 0);
}

}  // namespace
