// Window classes and creation: the messages CreateWindowExA and ShowWindow send
// and their order, refused creations, the Qt window that stands for the
// window, its menu bar from the menu resource, and the sizes it reports.
#include <gtest/gtest.h>

#include <windows.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standin/testing.h"

namespace {

// Registers window classes, creates and shows windows, and checks the messages sent and the Qt
// widgets behind the handle. Recorder, the procedure of the registered classes, logs each message
// and passes it to a hook that a test may set, then to DefWindowProcA if the hook gave no answer.
// The log and the hook are globals reset before each test. A test calls Register before Create,
// since creation looks the class up by name, and empties the log when it cares about later
// messages. Menu commands are posted, so tests fetch them with GetMessageA instead of reading the
// log.
constexpr char kClass[] = "Vantrel";

// lParam is kept as a bare number: where it was a pointer, the target may be gone once the
// procedure has returned, so what is needed from it is copied in Recorder.
struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool during_creation;
};

std::vector<Sent> sent;
// Create sets this around CreateWindowExA, which separates messages sent inside that call from
// later ones.
bool creating = false;
// What the test's procedure answers; DefWindowProcA's answer when it returns nothing.
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer;
// Copies of what the creation messages pointed to, taken while they were valid.
std::vector<void*> create_params;
// Holds the limits as the window got them, before the hook or DefWindowProcA could change them.
// SetUp does not reset this or calc_rect, so read them after a creation in the same test.
MINMAXINFO first_limits{};
RECT calc_rect{};

LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  sent.push_back({message, wParam, lParam, creating});
  if (message == WM_NCCREATE || message == WM_CREATE) {
    create_params.push_back(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
  }
  // The message is in the log already, so a size of 1 means it is the first since the log was
  // emptied.
  if (message == WM_GETMINMAXINFO && sent.size() == 1) {
    first_limits = *reinterpret_cast<MINMAXINFO*>(lParam);
  }
  if (message == WM_NCCALCSIZE) calc_rect = *reinterpret_cast<RECT*>(lParam);
  if (answer) {
    // The condition tests whether there is an answer, not its value, so 0 or FALSE is returned as
    // it is and DefWindowProcA is skipped.
    if (const std::optional<LRESULT> result = answer(window, message, wParam, lParam)) {
      return *result;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<UINT> Messages() {
  std::vector<UINT> messages;
  for (const Sent& s : sent) messages.push_back(s.message);
  return messages;
}

class Creation : public testing::Test {
 protected:
  void SetUp() override {
    // Besides the windows this drops the registered classes, which lets each test register kClass
    // anew.
    standin::testing::ResetWindows();
    sent.clear();
    create_params.clear();
    answer = nullptr;
  }
  void TearDown() override {
    standin::testing::ResetWindows();
    answer = nullptr;
  }

  // Returns 0 when the class is refused. The menu may be a name or a number wrapped by
  // MAKEINTRESOURCEA, which travels in the pointer itself.
  static ATOM Register(LPCSTR menu = nullptr, LPCSTR name = kClass) {
    WNDCLASSA window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = Recorder;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszMenuName = menu;
    window_class.lpszClassName = name;
    return RegisterClassA(&window_class);
  }

  // The style lacks WS_VISIBLE, so the window stays hidden until ShowWindow.
  static HWND Create(void* param = nullptr, LPCSTR title = "Tessavo", int x = CW_USEDEFAULT,
                     int y = 0, int width = CW_USEDEFAULT, int height = CW_USEDEFAULT) {
    creating = true;
    const HWND window = CreateWindowExA(0, kClass, title, WS_OVERLAPPEDWINDOW, x, y, width, height,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), param);
    creating = false;
    return window;
  }
};

TEST_F(Creation, CreationMessagesComeInOrderBeforeCreateWindowReturns) {
  ASSERT_NE(Register(), 0);
  int parameter = 0;
  const HWND window = Create(&parameter);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Messages(),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
  for (const Sent& s : sent) EXPECT_TRUE(s.during_creation) << s.message;
  // WM_NCCREATE and WM_CREATE both carry the pointer given to CreateWindowExA, hence two entries.
  EXPECT_EQ(create_params, (std::vector<void*>{&parameter, &parameter}));
  // sent[2] is WM_NCCALCSIZE; with FALSE its lParam points to a single RECT, which is how Recorder
  // reads it.
  EXPECT_EQ(sent[2].wParam, static_cast<WPARAM>(FALSE));
  // The defaults a window procedure sees first are a usable frame range.
  EXPECT_GT(first_limits.ptMinTrackSize.x, 0);
  EXPECT_GT(first_limits.ptMaxTrackSize.x, first_limits.ptMinTrackSize.x);
  EXPECT_GT(first_limits.ptMaxSize.y, first_limits.ptMinTrackSize.y);
  QWidget* top = standin::testing::TopLevelWidget(window);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(calc_rect.right - calc_rect.left, top->frameGeometry().width());
  EXPECT_FALSE(top->isVisible()) << "nothing shows before ShowWindow";
  EXPECT_EQ(top->windowTitle(), QString("Tessavo"));
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(Creation, ShowWindowSendsTheFirstSizeBeforeReturning) {
  ASSERT_NE(Register(), 0);
  const HWND window = Create();
  ASSERT_NE(window, nullptr);
  sent.clear();
  EXPECT_FALSE(ShowWindow(window, SW_SHOW)) << "the window was hidden";
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_GETMINMAXINFO, WM_SIZE}));
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_GT(client.right, 0);
  EXPECT_GT(client.bottom, 0);
  EXPECT_EQ(sent[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  // The client width sits in the low word and the height in the high word: 400 by 300 would be 300
  // * 65536 + 400 = 19661200.
  EXPECT_EQ(sent[1].lParam, MAKELPARAM(client.right, client.bottom));
  QWidget* client_widget = standin::testing::ClientWidget(window);
  EXPECT_EQ(client.right, client_widget->width());
  EXPECT_EQ(client.bottom, client_widget->height());
  EXPECT_TRUE(standin::testing::TopLevelWidget(window)->isVisible());
  sent.clear();
  EXPECT_TRUE(ShowWindow(window, SW_SHOW)) << "the window was visible";
  EXPECT_TRUE(sent.empty()) << "the first WM_SIZE goes out once";
}

TEST_F(Creation, AClassNameRegistersOnce) {
  const ATOM first = Register();
  EXPECT_NE(first, 0);
  EXPECT_EQ(Register(), 0);
  EXPECT_EQ(Register(nullptr, "VANTREL"), 0) << "class names ignore case";
  const ATOM other = Register(nullptr, "Other");
  EXPECT_NE(other, 0);
  EXPECT_NE(other, first);
  // A class can be named by its atom too.
  EXPECT_NE(CreateWindowExA(0, MAKEINTRESOURCEA(other), "", 0, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

TEST_F(Creation, UnknownClassOrInjectedFaultCreatesNothing) {
  ASSERT_NE(Register(), 0);
  EXPECT_EQ(
      CreateWindowExA(0, "Unregistered", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  standin::testing::FailNextCreateWindow();
  EXPECT_EQ(Create(), nullptr);
  // Both failed calls ended before the procedure heard of a window; the log is checked here
  // because the next creation fills it.
  EXPECT_TRUE(sent.empty());
  EXPECT_NE(Create(), nullptr) << "the fault hits one call only";
}

struct Refusal {
  const char* name;
  UINT refusing_message;
  // What counts as a refusal depends on the message: FALSE for WM_NCCREATE, -1 for WM_CREATE.
  LRESULT refusal;
  std::vector<UINT> messages;
};

class RefusedCreation : public Creation, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusedCreation, FailsAndTearsDownWhatWasMade) {
  const Refusal& c = GetParam();
  ASSERT_NE(Register(), 0);
  HWND seen = nullptr;
  answer = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Create returns null here, so the procedure is the one place where the test can learn the
    // handle that must be dead afterwards.
    seen = window;
    if (message == c.refusing_message) return c.refusal;
    return std::nullopt;
  };
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(Messages(), c.messages);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(standin::testing::TopLevelWidget(seen), nullptr);
}

// The later the refusal, the more has to be undone: after WM_NCCREATE the window gets WM_NCDESTROY
// alone, after WM_CREATE it gets WM_DESTROY first. The last argument turns the case's name into
// part of the test's name, so it has to be made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Creation, RefusedCreation,
    testing::Values(
        Refusal{"NcCreateFalse", WM_NCCREATE, FALSE, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}},
        Refusal{
            "CreateMinusOne",
            WM_CREATE,
            -1,
            {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(Creation, TitleAndX11ClassComeFromTheWindows1251Names) {
  ASSERT_NE(Register(), 0);
  // "План" in Windows-1251.
  const HWND window = Create(nullptr, "\xCF\xEB\xE0\xED");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(standin::testing::TopLevelWidget(window)->windowTitle(), QString("План"));
  // What Qt's xcb platform names WM_CLASS from: instance and class "Vantrel".
  EXPECT_EQ(qgetenv("RESOURCE_NAME"), QByteArray(kClass));
  EXPECT_EQ(QCoreApplication::applicationName(), QString(kClass));
}

TEST_F(Creation, FrameGetsTheAskedOrADefaultGeometry) {
  ASSERT_NE(Register(), 0);
  const HWND placed = Create(nullptr, "", 30, 40, 320, 240);
  ASSERT_NE(placed, nullptr);
  QWidget* top = standin::testing::TopLevelWidget(placed);
  EXPECT_EQ(top->pos(), QPoint(30, 40));
  EXPECT_EQ(top->size(), QSize(320, 240));
  const HWND defaulted = Create();
  ASSERT_NE(defaulted, nullptr);
  const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
  // A screen with 1920 by 1080 pixels available gives a window of 1440 by 810.
  EXPECT_EQ(standin::testing::TopLevelWidget(defaulted)->size(), available * 3 / 4);
}

TEST_F(Creation, MinimumTrackSizeHoldsTheWholeFrame) {
  ASSERT_NE(Register(), 0);
  answer = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_GETMINMAXINFO) {
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {300, 250};
      // Answering 0 keeps DefWindowProcA from seeing the message, so the limit reaches the caller
      // as set here.
      return 0;
    }
    return std::nullopt;
  };
  const HWND window = Create();
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  QApplication::processEvents();
  QWidget* top = standin::testing::TopLevelWidget(window);
  // The limit counts the frame: if the decorations took 4 columns and 24 rows, the widget itself
  // would stop at 296 by 226.
  top->resize(50, 50);
  QApplication::processEvents();
  EXPECT_EQ(top->frameGeometry().size(), QSize(300, 250)) << "decorations included";
}

TEST_F(Creation, ResizingAndMinimisingSendSizeAtOnce) {
  ASSERT_NE(Register(), 0);
  const HWND window = Create(nullptr, "", 0, 0, 400, 300);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  QApplication::processEvents();
  QWidget* top = standin::testing::TopLevelWidget(window);
  QWidget* client = standin::testing::ClientWidget(window);
  sent.clear();
  top->resize(top->width() + 30, top->height() + 20);
  ASSERT_FALSE(sent.empty()) << "sent from Qt's resize handling, before resize returns";
  EXPECT_EQ(sent.back().message, static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(sent.back().wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(sent.back().lParam, MAKELPARAM(client->width(), client->height()));
  // Kept for the end of the test: minimising reports 0 by 0, and restoring has to report this size
  // again.
  const LPARAM restored_size = sent.back().lParam;
  sent.clear();
  top->showMinimized();
  ASSERT_EQ(Messages(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(sent[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  EXPECT_EQ(sent[0].lParam, 0);
  sent.clear();
  top->showNormal();
  ASSERT_EQ(Messages(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(sent[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(sent[0].lParam, restored_size);
}

// The menu bar's popups and items, "-" for a separator and "> title" opening a sub-menu.
std::vector<std::string> Outline(const QList<QAction*>& actions, const std::string& indent = "") {
  // Walks depth first: a popup's title comes before its items, which get two more spaces per
  // level. An item two levels down therefore starts with four spaces.
  std::vector<std::string> lines;
  for (const QAction* action : actions) {
    if (action->isSeparator()) {
      lines.push_back(indent + "-");
    } else if (action->menu()) {
      lines.push_back(indent + "> " + action->text().toStdString());
      for (const std::string& line : Outline(action->menu()->actions(), indent + "  ")) {
        lines.push_back(line);
      }
    } else {
      lines.push_back(indent + action->text().toStdString());
    }
  }
  return lines;
}

// Null when the window has no menu bar. The handle must be live, since the widget is used without
// a check.
QMenuBar* MenuBarOf(HWND window) {
  return standin::testing::TopLevelWidget(window)->findChild<QMenuBar*>();
}

TEST_F(Creation, MenuBarFollowsTheApplicationsMenuResource) {
  ASSERT_NE(Register(MAKEINTRESOURCEA(101)), 0);
  const HWND window = Create();
  ASSERT_NE(window, nullptr);
  QMenuBar* bar = MenuBarOf(window);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Outline(bar->actions()),
            (std::vector<std::string>{"> Фаил", "  Сохранить", "  Загрузить", "  -",
                                      "  Сохранить BMP", "  -", "  Выход", "> Настроки",
                                      "  Комната", "  Доска", "  Кол-во шагов", "> Помощь",
                                      "  О програме", "  Как пользоваться"}));
  // The client area lies below the menu bar.
  ShowWindow(window, SW_SHOW);
  QApplication::processEvents();
  // QRect::bottom is the last row inside the bar: a bar of 22 rows from row 0 ends at 21, and a
  // client area at row 22 passes.
  EXPECT_GE(standin::testing::ClientWidget(window)->y(), bar->geometry().bottom());
}

TEST_F(Creation, ClickingAMenuItemPostsItsCommand) {
  ASSERT_NE(Register(MAKEINTRESOURCEA(101)), 0);
  const HWND window = Create();
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  QApplication::processEvents();
  QMenu* settings = MenuBarOf(window)->actions()[1]->menu();
  ASSERT_NE(settings, nullptr);
  QAction* board = settings->actions()[1];  // "Доска", 40017
  settings->popup(QPoint(0, 0));
  QApplication::processEvents();
  QTest::mouseClick(settings, Qt::LeftButton, {}, settings->actionGeometry(board).center());
  MSG msg{};
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
  // A menu command has the item's id in the low word of wParam, 0 in the high word, and no control
  // handle in lParam.
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(40017));
  EXPECT_EQ(msg.lParam, 0);
}

TEST_F(Creation, MenuResourcesInTheOtherSpellingsAndAMissingOne) {
  const struct {
    const char* name;
    WORD id;
    std::vector<std::string> outline;  // empty: no menu bar
  } cases[] = {
      {"braces, comments, #define in hex, a sub-menu and escapes",
       0xCA,
       {"Сразу", "> Инструменты", "  Мерить", "  -", "  > Ещё", "    Сказать \"да\"\tCtrl+Y"}},
      {"the other menu of the same file", 203, {"> Запасное", "  Не то"}},
      {"no such menu", 999, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Frees the class name for the next case; without it Register would return 0 from the second
    // pass on.
    standin::testing::ResetWindows();
    ASSERT_NE(Register(MAKEINTRESOURCEA(c.id)), 0);
    const HWND window = Create();
    ASSERT_NE(window, nullptr) << "a missing menu does not stop the creation";
    QMenuBar* bar = MenuBarOf(window);
    EXPECT_EQ(bar ? Outline(bar->actions()) : std::vector<std::string>{}, c.outline);
  }
}

TEST_F(Creation, ItemsOfSubMenusAndOfTheBarPostTheirIds) {
  ASSERT_NE(Register(MAKEINTRESOURCEA(0xCA)), 0);
  const HWND window = Create();
  ASSERT_NE(window, nullptr);
  QMenuBar* bar = MenuBarOf(window);
  ASSERT_NE(bar, nullptr);
  bar->actions()[0]->trigger();                                              // "Сразу"
  // A separator takes an index as well: in "Инструменты" the item is 0, the separator 1 and the
  // sub-menu 2.
  bar->actions()[1]->menu()->actions()[2]->menu()->actions()[0]->trigger();  // "Сказать"
  std::vector<WPARAM> commands;
  for (int i = 0; i < 2; ++i) {
    MSG msg{};
    // Waits for messages of this window; the two commands come out in the order the actions were
    // triggered.
    ASSERT_TRUE(GetMessageA(&msg, window, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    commands.push_back(msg.wParam);
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{41000, 41002}));
}

}  // namespace
