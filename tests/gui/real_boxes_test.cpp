// The program's real message boxes, answered by the operator's Return key once they are in sight,
// while the screen that asked for them changes in the same click: on a read-only program folder, on
// a disk full at the start, on a disk that fills while the show runs (at every screen change of a
// whole show). The windows of the screens left go, the next screen comes, and nothing is destroyed
// under the click or the menu that is still running.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "data/paths.h"
#include "data/schema.h"
#include "gui/boxes.h"
#include "gui/gui.h"
#include "gui/sample_art.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "show.h"
#include "startup.h"
#include "support/mounts.h"
#include "support/temp_dir.h"

using guitest::chooseMenu;
using guitest::clickWidget;
using guitest::showing;

namespace {

// The operator at the keyboard: a box in sight is read and answered with Return, once `readUntil`
// holds (the window of the screen left gone, say: the operator reads while the screens change).
class BoxReader {
 public:
  BoxReader() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      if (readUntil && !readUntil()) return;
      titles.push_back(box->windowTitle().toStdString());
      texts.push_back(box->text().toStdString());
      QTest::keyClick(box, Qt::Key_Return);
    });
    timer_.start();
  }
  std::function<bool()> readUntil;
  std::vector<std::string> titles, texts;
  std::string all() const {
    std::string s;
    for (std::size_t i = 0; i < titles.size(); ++i) s += titles[i] + ": " + texts[i] + "\n";
    return s;
  }

 private:
  QTimer timer_;
};

bool noBox() {
  return !QApplication::activeModalWidget() && !gui::Boxes::get().open() && gui::Boxes::get().waiting() == 0;
}

// The program as main starts it, with its real boxes, on a folder given; the clock runs in real
// time once a test asks for it.
struct RealShow {
  explicit RealShow(const std::string& dir) {
    rt::Services services;
    services.fileExists = gui::withBuiltInArt([](const std::string& p) { return platform::fileExists(p); });
    gui::useRealBoxes(services);
    program = std::make_unique<startup::Program>(dir, std::move(services));
    g = std::make_unique<gui::Gui>(program->app());
  }
  ~RealShow() {
    std::fprintf(stderr, "boxes read:\n%s", reader.all().c_str());
    g.reset();
    program.reset();
  }
  rt::App& app() { return program->app(); }
  // Waits, the event loop running (and the boxes answered), until the screen is in sight, no box is
  // open or waiting, and the window `left` (if any) is gone.
  bool settlesOn(const std::string& screen, const QPointer<gui::ScreenWindow>& left = {}, int ms = 30000) {
    return QTest::qWaitFor(
        [&] {
          g->sync();
          return showing(*g, screen) && noBox() && left.isNull();
        },
        ms);
  }
  // The start as main makes it, the splash passed on the clock to the console.
  // startBox: the start tells something in a box, which is first held unanswered (the splash must
  // wait for it, its clock not running: splashWaited).
  bool startToConsole(bool startBox = false) {
    if (startBox) {
      reader.readUntil = [] { return false; };
    }
    if (!program->start()) return false;
    if (startBox) {
      // The box in sight and given the keyboard, every event posted meanwhile run: no splash yet.
      const bool boxFirst = QTest::qWaitFor(
          [this] {
            g->sync();
            QMessageBox* box = gui::Boxes::get().open();
            return box && box->isActiveWindow();
          },
          10000);
      splashWaited = boxFirst && !app().isLoaded("zzz");
      reader.readUntil = nullptr;
    }
    if (!settlesOn("zzz")) return false;
    g->advance(14100);
    return settlesOn("zhujm");
  }
  bool splashWaited = false;
  // The clock run on at once (the real-time clock goes on from there).
  void pass(int64_t ms) {
    g->stopClock();
    g->advance(ms);
    g->startClock();
  }
  // A screen change by the operator's step: a box it brings is answered only once the window of
  // the screen left is gone. True when the next screen then comes with no box left open.
  bool change(const std::string& from, const std::function<bool()>& step, const std::string& to) {
    QPointer<gui::ScreenWindow> left = g->window(from);
    reader.readUntil = [left] { return left.isNull(); };
    const bool done = step() && settlesOn(to, left);
    reader.readUntil = nullptr;
    return done;
  }
  // The start, the console, the opening scoreboard and the first round, with a real-time clock
  // from the console on (it ticks while a box waits, as in the show).
  testing::AssertionResult fromTheStartToTheFirstRound(bool startBox) {
    if (!startToConsole(startBox)) return testing::AssertionFailure() << "no console\n" << reader.all();
    g->startClock();
    if (!change(
            "zhujm", [&] { return openScoreboard(); }, "chji1"))
      return testing::AssertionFailure() << "no scoreboard\n" << reader.all();
    if (!change(
            "chji1", [&] { return chooseMenu(*g, "chji1", QStringLiteral("关闭成绩显示")); }, "bida1"))
      return testing::AssertionFailure() << "no first round\n" << reader.all();
    if (app().ended()) return testing::AssertionFailure() << "ended";
    return testing::AssertionSuccess();
  }
  bool openScoreboard() {
    return clickWidget(*g, "zhujm", "Command14") && clickWidget(*g, "zhujm", "Command1") &&
           clickWidget(*g, "zhujm", "Command9");
  }

  QApplication& qt = guitest::qapp();
  BoxReader reader;
  std::unique_ptr<startup::Program> program;
  std::unique_ptr<gui::Gui> g;
};

// A program folder with its content on a small disk of its own.
struct ShowOnSmallDisk {
  ShowOnSmallDisk() {
    if (!disk.held()) return;
    data::bootstrapContent(path);
    gui::writeSampleArt(path);
  }
  static std::string made(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }
  QApplication& qt = guitest::qapp();
  TempDir dir;
  std::string path = made(dir.file("show"));
  testsupport::SmallDisk disk{path, "16m"};
};

}  // namespace

TEST(RealBoxes, AReadOnlyProgramFolderTellsItsBoxesAndTheShowGoesOn) {
  guitest::qapp();
  TempDir dir;
  // A folder a show ran on and ended (its databases closed, their logs gone), then made read-only.
  gui::writeSampleArt(dir.path());
  { startup::Program ranBefore(dir.path(), {}); }
  testsupport::ReadOnlyMount mount(dir.path());
  if (!mount.readOnly()) GTEST_SKIP() << "no read-only mount here";
  RealShow show(dir.path());
  EXPECT_TRUE(show.fromTheStartToTheFirstRound(false));
}

TEST(RealBoxes, ADiskFullAtTheStartTellsItsBoxesAndTheShowGoesOn) {
  ShowOnSmallDisk where;
  if (!where.disk.held()) GTEST_SKIP() << "no disk of its own here";
  ASSERT_TRUE(where.disk.fill());
  RealShow show(where.path);
  EXPECT_TRUE(show.fromTheStartToTheFirstRound(true));
  EXPECT_TRUE(show.splashWaited) << "the splash came before the start's box was answered";
}

// Programme 8, the disk filled just before each change from the opening scoreboard on and given
// room again once the next screen is in sight: every change tells its boxes, and the show reaches
// the final board.
TEST(RealBoxes, TheDiskFillingAtEveryScreenChangeOfAWholeShow) {
  ShowOnSmallDisk where;
  if (!where.disk.held()) GTEST_SKIP() << "no disk of its own here";
  RealShow show(where.path);
  {
    platform::SqliteStoreFactory stores;
    rt::StoreError err;
    auto settings = stores.open(show.app().path(data::kContestDb), "shzh", err);
    ASSERT_TRUE(settings && settings->write(0, {{"程序选择", "8"}}, err)) << err.message;
  }
  ASSERT_TRUE(show.startToConsole()) << show.reader.all();
  show.g->startClock();
  ASSERT_TRUE(show.change(
      "zhujm", [&] { return show.openScoreboard(); }, "chji1"))
      << show.reader.all();
  struct Change {
    const char* from;
    const char* menu;
    const char* to;
  };
  int told = 0;
  char digit = '1';
  for (const Change& c : {Change{"chji1", "关闭成绩显示", "bida1"}, Change{"bida1", "顺序>确定", "qida1"},
                          Change{"qida1", "顺序>确定", "fexian1"}, Change{"fexian1", "顺序>结束>确定", "chji5"}}) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Past the screen's intro, as the operator waits for it.
    show.pass(10000);
    // On a round with group 1's score box: a score typed there and not yet stored, which the change
    // stores (on the full disk it cannot: told in a box in the very click that changes the screen).
    if (show.g->widget(c.from, "tt1") && chooseMenu(*show.g, c.from, QStringLiteral("管理>成绩锁定>解除")) &&
        clickWidget(*show.g, c.from, "tt1")) {
      QWidget* box = show.g->widget(c.from, "tt1");
      guitest::Program::key(box, Qt::Key_Backspace);
      guitest::Program::type(box, QString(QLatin1Char(digit++)));
    }
    const std::size_t before = show.reader.titles.size();
    ASSERT_TRUE(where.disk.fill());
    ASSERT_TRUE(show.change(
        c.from, [&] { return chooseMenu(*show.g, c.from, QString::fromUtf8(c.menu)); }, c.to))
        << show.reader.all();
    told += show.reader.titles.size() > before;
    where.disk.makeRoom();
    EXPECT_FALSE(show.app().ended());
  }
  // The scores typed on the rounds are told as waiting, each in the change that left its round, and
  // each box says why: the disk is full.
  EXPECT_GE(told, 2) << show.reader.all();
  for (const std::string& text : show.reader.texts) EXPECT_NE(text.find("磁盘已满"), std::string::npos) << text;
}

// A box that is open keeps the front and the keyboard when a screen's window comes or rises after
// it (without a window manager the last window raised would lie over it, and the console would
// take no click until the hidden box was answered).
TEST(RealBoxes, AnOpenBoxStaysInFrontOfWindowsThatComeAfterIt) {
  guitest::qapp();
  rt::Services services;
  services.fileExists = [](const std::string&) { return false; };
  gui::useRealBoxes(services);
  rt::App app(std::move(services), "/nonexistent-program-dir");
  gui::Gui g(app);
  for (const char* name : {"a", "b"})
    app.registerScreen(name, [name](rt::App& a) {
      return std::make_unique<guitest::TableScreen>(a, name, "Form caption=\"x\" size=3000,2000\n", nullptr);
    });
  app.dispatch([&] { app.show("a"); });
  g.sync();
  app.messageBox("注意", "一个提示", rt::MessageIcon::Warning);
  ASSERT_TRUE(QTest::qWaitFor([] { return gui::Boxes::get().open() != nullptr; }, 10000));
  QMessageBox* box = gui::Boxes::get().open();
  // Without a window manager the stacking is the order of the raises: the last window raised is on
  // top. Each window raised is noted as it is.
  struct Raises : QObject {
    std::vector<QWidget*> order;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::ZOrderChange && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
        order.push_back(static_cast<QWidget*>(o));
      return false;
    }
  } raises;
  qApp->installEventFilter(&raises);
  for (const char* next : {"b", "a"}) {
    SCOPED_TRACE(next);
    raises.order.clear();
    app.dispatch([&] { app.show(next); });
    g.sync();
    ASSERT_EQ(gui::Boxes::get().open(), box);
    const auto window = std::find(raises.order.begin(), raises.order.end(), g.window(next));
    ASSERT_NE(window, raises.order.end()) << "the screen's window was not raised";
    EXPECT_EQ(raises.order.back(), box) << "a window raised after the box lies over it";
    EXPECT_EQ(QApplication::activeModalWidget(), box);
  }
  qApp->removeEventFilter(&raises);
  gui::Boxes::get().dismissAll();
  EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
}

// Boxes asked for together, and one asked for while another is open, show one at a time in the
// order asked, each once the one before is answered with Return; what waits for the answers runs
// after the last. Every event posted meanwhile is run before each count.
TEST(RealBoxes, BoxesShowOneAtATimeInTheOrderAsked) {
  guitest::qapp();
  rt::Services services;
  gui::useRealBoxes(services);
  rt::App app(std::move(services), "/nonexistent-program-dir");
  const auto boxesInSight = [] {
    QCoreApplication::sendPostedEvents();
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
    return boxes;
  };
  bool answered = false;
  app.dispatch([&] {
    app.messageBox("一", "第一个提示", rt::MessageIcon::Warning);
    app.messageBox("二", "第二个提示", rt::MessageIcon::Information);
  });
  app.afterBoxes([&answered] { answered = true; });
  std::vector<std::string> seen;
  for (int turn = 0; turn < 3; ++turn) {
    const std::vector<QMessageBox*> boxes = boxesInSight();
    ASSERT_EQ(boxes.size(), 1u) << "after " << seen.size() << " answered";
    EXPECT_FALSE(answered) << "run before a box was answered";
    seen.push_back(boxes.front()->windowTitle().toStdString());
    // A third, asked for while the first is in sight.
    if (turn == 0) app.dispatch([&] { app.messageBox("三", "第三个提示", rt::MessageIcon::Critical); });
    ASSERT_EQ(boxesInSight().size(), 1u) << "a box asked for while " << seen.back() << " is open shows beside it";
    QTest::keyClick(boxes.front(), Qt::Key_Return);
  }
  EXPECT_TRUE(boxesInSight().empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"一", "二", "三"}));
  EXPECT_TRUE(answered);
}

// The system ends the program with a box open and two waiting: each goes to the log whole, the one
// in sight first, so that no value a box listed is lost with it.
TEST(RealBoxes, BoxesDismissedUnreadGoToTheLogWhole) {
  guitest::qapp();
  gui::Boxes& boxes = gui::Boxes::get();
  std::vector<QString> logged;
  const auto logs = boxes.unread;
  boxes.unread = [&logged](const QString& title, const QString& text) { logged.push_back(title + "|" + text); };
  const QString values = QStringLiteral(
      "以下更改未能存入数据库：\n成绩：第 1 组 120\n这些数值也未能记下：请记下它们，下次启动后重新输入。");
  boxes.show(QStringLiteral("数据未能保存"), values, rt::MessageIcon::Warning);
  boxes.show(QStringLiteral("二"), QStringLiteral("第二个"), rt::MessageIcon::Warning);
  boxes.show(QStringLiteral("三"), QStringLiteral("第三个"), rt::MessageIcon::Information);
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.open() != nullptr; }, 10000));
  boxes.dismissAll();
  boxes.unread = logs;
  EXPECT_EQ(logged, (std::vector<QString>{QStringLiteral("数据未能保存|") + values, QStringLiteral("二|第二个"),
                                          QStringLiteral("三|第三个")}));
  EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
}
