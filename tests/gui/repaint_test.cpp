// What one response repaints: only the widgets of the controls it changed, and what lies under or
// over them, so that the change the hall waits for reaches the display in the least time.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPaintEvent>
#include <QTest>
#include <map>
#include <optional>
#include <set>

#include "data/paths.h"
#include "gui/after_frame.h"
#include "gui/control_views.h"
#include "gui/gui.h"
#include "gui/screen_view.h"
#include "harness.h"
#include "rounds/round_screen.h"
#include "show.h"

using guitest::Program;
using guitest::Show;

namespace {

// Carries out every pending repaint.
void flushPaints() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The controls of a window whose widgets (or widgets inside them) got a paint event while it
// was alive.
class PaintLog : public QObject {
 public:
  explicit PaintLog(gui::ScreenWindow* w) : window_(w) {
    flushPaints();
    qApp->installEventFilter(this);
  }
  ~PaintLog() override { qApp->removeEventFilter(this); }
  std::set<std::string> painted() {
    flushPaints();
    return painted_;
  }
  // In the order painted, with no pending event carried out first.
  const std::vector<std::string>& soFar() const { return order_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType())
      if (gui::ControlView* v = window_->viewOf(static_cast<QWidget*>(o))) {
        painted_.insert(v->control().name());
        order_.push_back(v->control().name());
      }
    return false;
  }

 private:
  gui::ScreenWindow* window_;
  std::set<std::string> painted_;
  std::vector<std::string> order_;
};

const char* kPanel = R"(
Form caption="面板" size=9600,6000 back=&HFFFFFF style=sizable
Label Plain at=300,300,1500,300 caption="组名"
Label Wrapped at=300,700,1500,600 caption="很长的一行字会折到下一行" wrap autosize transparent
Label Fitted at=300,1400,1500,300 caption="边框" border autosize
TextBox Line at=2100,300,2400,450 text="甲"
TextBox Lines at=2100,900,2400,900 multiline scroll=both text="乙"
Button B1 at=300,2100,1500,600 caption="改名"
Button Art at=300,2800,1500,600 caption="正确" graphical picture=art:correct
Frame F1 at=4800,300,3000,1500 caption="框"
Option O1 in=F1 at=200,300,1200,300 caption="甲" checked
Check C1 in=F1 at=200,700,1200,300 caption="乙"
Image I1 at=4800,2100,1500,1000 picture=art:correct stretch
Picture P1 at=6500,2100,1500,1000 border
ScrollBar S1 at=9000,300,255,3000 min=100 max=0 small=1 large=10 value=50
)";

TEST(Repaint, EveryKindOfViewRepaintsOnlyOnAChange) {
  Program p;
  p.screen("panel", kPanel, [](rt::Screen& s) { s.ctl("B1").onClick = [&s] { s.ctl("Plain").setText("第二组"); }; });
  p.show("panel");
  gui::ScreenWindow* w = p.window("panel");
  w->show();
  flushPaints();
  {
    // A click on a label that has no use for it: the screens are synced, nothing changed.
    PaintLog log(w);
    p.clickAt("panel", Program::centreOf(p.widget("panel", "Fitted"), w->stage()));
    EXPECT_EQ(log.painted(), std::set<std::string>{});
  }
  {
    PaintLog log(w);
    p.clickAt("panel", Program::centreOf(p.widget("panel", "B1"), w->stage()));
    EXPECT_EQ(log.painted(), (std::set<std::string>{"B1", "Plain"}));  // pressed, and renamed
  }
}

// qida1 in its window, shown, and its menu bar's 重新抢答 (re-arm).
struct BuzzerScreen {
  Show show{"qida1"};
  gui::ScreenWindow* window = show.g.window("qida1");
  QAction* rearm = nullptr;
  BuzzerScreen() {
    if (!window) return;
    window->show();
    for (QAction* a : window->findChild<QMenuBar*>()->actions())
      if (a->text() == QStringLiteral("重新抢答")) rearm = a;
  }
};

// What a control shows, as far as a view draws it.
std::string looks(const rt::Control& c) {
  std::string s = c.text() + '|' + std::to_string(c.visible) + std::to_string(c.enabled) + std::to_string(c.checked()) +
                  '|' + std::to_string(c.fore) + '/' + std::to_string(c.back) + '|' + c.picture + '|' +
                  std::to_string(c.value()) + '|' + c.movie() + '|' + std::to_string(c.playing()) +
                  std::to_string(c.playCount());
  for (double v : {c.left, c.top, c.width, c.height}) s += ',' + std::to_string(v);
  return s;
}

TEST(Repaint, ABuzzRepaintsTheControlsItChangedAndNoOtherGroup) {
  Show show("qida1");
  gui::ScreenWindow* w = show.g.window("qida1");
  ASSERT_TRUE(w);
  const rt::Screen& screen = *show.app.find("qida1");
  // Where each control's widget lies in the window, and what it shows.
  auto places = [&] {
    std::map<std::string, std::pair<QRect, std::string>> m;
    for (auto& c : screen.controls()) {
      QWidget* wd = show.g.widget("qida1", c->name());
      QRect r = gui::showsInWindow(wd) ? QRect(wd->mapTo(w, QPoint(0, 0)), wd->size()) : QRect();
      m[c->name()] = {r, looks(*c)};
    }
    return m;
  };
  const auto before = places();
  PaintLog log(w);
  Program::type(w, QStringLiteral("2"));  // group 2's buzzer
  const std::set<std::string> painted = log.painted();
  const auto after = places();

  std::vector<QRect> changed;
  for (auto& [name, now] : after)
    if (before.at(name).second != now.second) changed.insert(changed.end(), {before.at(name).first, now.first});
  ASSERT_TRUE(painted.count("La2")) << "group 2's label turns red";
  for (const std::string& name : painted) {
    const QRect r = after.at(name).first.united(before.at(name).first);
    const bool touched = std::any_of(changed.begin(), changed.end(), [&](const QRect& c) { return c.intersects(r); });
    EXPECT_TRUE(touched) << name << " repainted, though neither it nor anything over or under it changed";
  }
  for (int g = 3; g <= 12; ++g) EXPECT_FALSE(painted.count("La" + std::to_string(g))) << g;
  // The capture boxes that took the key lie behind the score frame: nothing of them is in sight.
  for (const char* behind : {"Frame3", "qd1", "qd2"})
    EXPECT_FALSE(painted.count(behind)) << behind << " repainted behind the score frame";
}

// The group that buzzed lights up inside the key's own event, before the rest of the buzz (the
// marker, the score, the clock) is drawn after it: the hall sees first who answers.
TEST(Repaint, TheGroupThatBuzzedIsDrawnFirst) {
  auto label = [](int g) { return rounds::RoundScreen::labelName(g); };
  BuzzerScreen b;
  ASSERT_TRUE(b.window && b.rearm);
  Show& show = b.show;
  gui::ScreenWindow* w = b.window;
  QAction* rearm = b.rearm;
  // Group 3 buzzes, then (re-armed) group 2: its label turns red, the one red before turns blue.
  for (const char* key : {"3", "2"}) {
    rearm->trigger();
    flushPaints();
    const rt::Screen& screen = *show.app.find("qida1");
    std::set<std::string> recoloured;
    std::map<std::string, rt::Colour> before;
    for (int g = 1; g <= 12; ++g) before[label(g)] = screen.ctl(label(g)).fore;
    PaintLog log(w);
    Program::type(w, QString::fromLatin1(key));
    const std::vector<std::string> inTheKeysEvent = log.soFar();
    const std::set<std::string> all = log.painted();
    for (int g = 1; g <= 12; ++g)
      if (screen.ctl(label(g)).fore != before[label(g)]) recoloured.insert(label(g));
    ASSERT_TRUE(recoloured.count(std::string("La") + key)) << key;
    EXPECT_EQ(std::set<std::string>(inTheKeysEvent.begin(), inTheKeysEvent.end()), recoloured) << key;
    EXPECT_TRUE(all.count("qq3") && all.count("qq4")) << key << ": the marker and the score follow";
  }
}

// A judged score is stored durably, and that write may wait on the disk: the new score, in the
// group's box and the large score under the column, is on the display before the write starts;
// the rest of the judgement (the overlay, the question put away) follows after it.
TEST(Repaint, AJudgedScoreIsDrawnBeforeItIsStored) {
  for (const char* screenName : {"bida1", "qida1"}) {
    Show show(screenName);
    gui::ScreenWindow* w = show.g.window(screenName);
    ASSERT_TRUE(w);
    w->show();
    flushPaints();
    const rt::Screen& screen = *show.app.find(screenName);
    const int g = 2;
    const std::string box = rounds::RoundScreen::boxName(g);
    if (std::string(screenName) == "qida1")
      Program::type(w, QStringLiteral("2"));  // group 2 buzzes: its 正确 is shown
    else
      ASSERT_TRUE(show.clickOn(screenName, rounds::RoundScreen::labelName(g)));  // the operator picks group 2
    flushPaints();
    const std::string before = screen.ctl(box).text();

    PaintLog log(w);
    std::optional<std::vector<std::string>> paintedBeforeWrite;
    show.stores.beforeWrite = [&] {
      if (!paintedBeforeWrite) paintedBeforeWrite = log.soFar();
    };
    ASSERT_TRUE(show.clickOn(screenName, rounds::RoundScreen::correctName(g))) << screenName;
    show.stores.beforeWrite = nullptr;
    flushPaints();

    ASSERT_NE(screen.ctl(box).text(), before) << screenName;
    ASSERT_TRUE(paintedBeforeWrite) << screenName << ": the score was not stored";
    auto drawn = [&](const std::string& name) {
      return std::find(paintedBeforeWrite->begin(), paintedBeforeWrite->end(), name) != paintedBeforeWrite->end();
    };
    EXPECT_TRUE(drawn(box)) << screenName << ": the group's score was drawn after it was stored";
    EXPECT_TRUE(drawn("qq4")) << screenName << ": the large score was drawn after it was stored";
    EXPECT_FALSE(drawn("sh8")) << screenName << ": the overlay came before the score was stored";
    EXPECT_TRUE(log.painted().count("sh8")) << screenName << ": the overlay follows";
  }
}

// Showing a hidden widget makes Qt ask the X server where the pointer is (a round trip, before
// the frame): a buzz, once the screen has shown its widgets, shows none again, also not the cue
// players it starts hidden.
TEST(Repaint, ABuzzShowsNoHiddenWidget) {
  BuzzerScreen b;
  ASSERT_TRUE(b.window && b.rearm);
  Show& show = b.show;
  gui::ScreenWindow* w = b.window;
  QAction* rearm = b.rearm;
  // A first buzz and its cue, heard out and re-armed.
  Program::type(w, QStringLiteral("1"));
  flushPaints();
  rearm->trigger();
  flushPaints();

  struct ShowLog : QObject {
    gui::ScreenWindow* window;
    std::vector<std::string> shown;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow()) {
        gui::ControlView* v = window->viewOf(static_cast<QWidget*>(o));
        shown.push_back(v ? v->control().name() : o->metaObject()->className());
      }
      return false;
    }
  } log;
  log.window = w;
  qApp->installEventFilter(&log);
  Program::type(w, QStringLiteral("2"));  // group 2's buzzer, in its key's event
  qApp->removeEventFilter(&log);
  ASSERT_EQ(show.app.find("qida1")->ctl("qq3").text(), data::groupMarker(2));
  EXPECT_EQ(log.shown, std::vector<std::string>{});
}

// The marker under the group column is a caption too large for Qt's glyph cache, drawn into a
// picture the first time it is shown: every group's marker is drawn while the screen stands
// waiting, so no buzz, not even a group's first, waits for one.
TEST(Repaint, EveryGroupsMarkerIsDrawnBeforeItsFirstBuzz) {
  BuzzerScreen b;
  ASSERT_TRUE(b.window && b.rearm);
  Show& show = b.show;
  gui::ScreenWindow* w = b.window;
  QAction* rearm = b.rearm;
  // The screen stands waiting, its event loop running, before the first buzz. The marker draws one
  // caption after each frame; work posted after a frame runs in turn, so once twice as many rounds
  // of it as there are captions have run here, the marker has had time for all of them.
  const std::size_t captions = show.app.find("qida1")->ctl("qq3").expectedTexts.size();
  ASSERT_GT(captions, 0u);
  for (std::size_t round = 0; round < 2 * captions; ++round) {
    bool ran = false;
    gui::postAfterFrame(qApp, [&ran] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 30000));
  }
  const int drawnBefore = gui::bigCaptionsDrawn();
  const QString keys = QStringLiteral("1234567890-=");
  for (int g = 1; g <= 12; ++g) {
    rearm->trigger();
    flushPaints();
    Program::type(w, keys.mid(g - 1, 1));
    flushPaints();
    ASSERT_EQ(show.app.find("qida1")->ctl("qq3").text(), data::groupMarker(g)) << g;
  }
  EXPECT_EQ(gui::bigCaptionsDrawn(), drawnBefore) << "a buzz drew a marker or score afresh";
}

}  // namespace
