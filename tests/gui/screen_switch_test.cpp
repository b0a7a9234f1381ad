// Screens that take each other's place on the display: the next screen's window is painted and on
// the display before the last one leaves it, and a screen hidden with a player sounding (a risk
// screen left for another stake during its warning) has that player stopped in its hidden window.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWindow>

#include "data/paths.h"
#include "gui/movie/view.h"
#include "show.h"

namespace {

using guitest::Show;

bool shownOnDisplay(Show& show, const std::string& screen) {
  gui::ScreenWindow* w = show.g.window(screen);
  return w && !w->isHidden() && w->windowHandle() && w->windowHandle()->isExposed();
}

// The display as the window system changes it: the moment a window leaves (its hide), whether the
// window in its place has already been painted there.
class Display : public QObject {
 public:
  Display(QWidget* leaving, std::function<QWidget*()> coming) : leaving_(leaving), coming_(std::move(coming)) {
    qApp->installEventFilter(this);
  }
  ~Display() override { qApp->removeEventFilter(this); }
  bool left = false;           // the leaving window was hidden
  bool paintedBefore = false;  // the coming one had been painted by then
  bool eventFilter(QObject* o, QEvent* e) override {
    QWidget* coming = coming_();
    if (e->type() == QEvent::Paint && coming && !left)
      if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == coming) painted_ = true;
    if (e->type() == QEvent::Hide && o == leaving_ && !left) {
      left = true;
      paintedBefore = painted_;
    }
    return false;
  }

 private:
  QObject* leaving_;
  std::function<QWidget*()> coming_;
  bool painted_ = false;
};

TEST(ScreenSwitch, TheNextScreenIsOnTheDisplayBeforeTheLastOneLeavesIt) {
  struct Case {
    const char* from;
    const char* menu;
    const char* item;
    const char* to;
    bool fromStaysLoaded;
  } cases[] = {
      {"bida1", "顺序", "确定", "qida1", false},                 // the next round: the last one unloads
      {"fexian1", "选择分数", "二十分风险题", "fexian2", true},  // a stake switch: the last one hides
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from);
    Show show(k.from);
    QPointer<gui::ScreenWindow> from = show.g.window(k.from);
    ASSERT_TRUE(from);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownOnDisplay(show, k.from); }, 10000));
    Display display(from, [&]() -> QWidget* { return show.g.window(k.to); });
    ASSERT_TRUE(show.chooseMenu(k.from, QString::fromUtf8(k.menu), QString::fromUtf8(k.item)));
    ASSERT_TRUE(show.app.isShown(k.to));
    ASSERT_EQ(show.app.isLoaded(k.from), k.fromStaysLoaded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownOnDisplay(show, k.to) && (!from || from->isHidden()); }, 10000));
    EXPECT_TRUE(display.left);
    EXPECT_TRUE(display.paintedBefore) << "the last screen left the display before the next one was painted";
  }
}

// 风险20分时间 set short: the twenty-point screen's warning comes 4 s after its clock starts.
void shortTwentyPointClock(Show& show) {
  platform::SqliteStoreFactory stores;
  rt::StoreError err;
  std::unique_ptr<rt::TableStore> settings = stores.open(show.app.path(data::kContestDb), "shzh", err);
  ASSERT_TRUE(settings) << err.message;
  ASSERT_TRUE(settings->write(0, {{"风险20分时间", "13"}}, err)) << err.message;
}

TEST(ScreenSwitch, AWarningStopsInTheWindowOfTheScreenLeftForAnotherStake) {
  Show show("fexian1", shortTwentyPointClock);
  ASSERT_TRUE(show.chooseMenu("fexian1", QStringLiteral("选择分数"), QStringLiteral("二十分风险题")));
  show.g.advance(500);
  ASSERT_TRUE(show.clickOn("fexian2", "Command25"));
  const rt::Control& warning = show.app.find("fexian2")->ctl("sf1");
  show.g.advance(4500);
  ASSERT_TRUE(warning.playing());
  QWidget* twenty = show.g.widget("fexian2", "sf1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return gui::movieViewPlays(twenty); }, 10000));

  // Back to the ten-point screen while the warning sounds: the twenty-point window hides, and
  // its warning's player is told to stop there.
  ASSERT_TRUE(show.chooseMenu("fexian2", QStringLiteral("选择分数"), QStringLiteral("十分风险题")));
  ASSERT_TRUE(show.app.isShown("fexian1"));
  ASSERT_FALSE(show.app.isShown("fexian2"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return show.g.window("fexian2")->isHidden(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !gui::movieViewPlays(twenty); }, 10000));
  // Nor does anything start it again while hidden, and the ten-point screen has no warning.
  show.g.advance(15000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(gui::movieViewPlays(twenty));
  EXPECT_FALSE(gui::movieViewPlays(show.g.widget("fexian1", "sf1")));
}

}  // namespace
