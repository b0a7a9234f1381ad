// Multi-line text boxes with scroll bars: the bars and the wheel move only the view; the runtime
// keeps the text and the caret, and the view follows the caret while the box has the focus.
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSemaphore>
#include <QTextBlock>
#include <QThreadPool>
#include <QWheelEvent>
#include <atomic>

#include "harness.h"

using guitest::Program;

namespace {

const char* kBoxes = R"(
Form size=6000,4000 back=&HFFFFFF
TextBox Memo at=0,0,2250,1800 multiline scroll=v
TextBox Plain at=2400,0,2250,1800 multiline
TextBox Wide at=0,2000,2250,1800 multiline scroll=h
TextBox Both at=2400,2000,2250,1800 multiline scroll=both
)";

QPlainTextEdit* box(Program& p, const char* name) { return qobject_cast<QPlainTextEdit*>(p.widget("main", name)); }

std::string lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i > 1 ? "\r\n" : "") + std::string("第") + std::to_string(i) + "行";
  return s;
}

TEST(TextBoxScroll, BarsAsDesignedAndAHorizontalBarStopsWrapping) {
  Program p;
  p.screen("main", kBoxes);
  rt::Screen& s = p.show("main");
  const std::string longLine = "一行很长的文字，比文本框宽得多，在没有水平滚动条的框里会折行显示出来。";
  p.run([&] {
    for (const char* n : {"Memo", "Plain", "Wide", "Both"}) s.ctl(n).setText(longLine);
  });
  struct Case {
    const char* name;
    bool vBar, hBar, wraps;
  } cases[] = {
      {"Memo", true, false, true},
      {"Plain", false, false, true},
      {"Wide", false, true, false},
      {"Both", true, true, false},
  };
  for (const Case& c : cases) {
    QPlainTextEdit* e = box(p, c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->verticalScrollBar()->isVisible(), c.vBar) << c.name;
    EXPECT_EQ(e->horizontalScrollBar()->isVisible(), c.hBar) << c.name;
    EXPECT_EQ(e->document()->firstBlock().layout()->lineCount() > 1, c.wraps) << c.name;
    if (c.hBar) {
      EXPECT_GT(e->horizontalScrollBar()->maximum(), 0) << c.name;
    }
  }
}

TEST(TextBoxScroll, TheViewScrollsWithoutTouchingTheTextAndFollowsTheCaretWhileTyping) {
  Program p;
  int clicks = 0;
  p.screen("main", kBoxes, [&](rt::Screen& s) { s.ctl("Memo").onClick = [&] { ++clicks; }; });
  rt::Screen& s = p.show("main");
  rt::Control& memo = s.ctl("Memo");
  QPlainTextEdit* e = box(p, "Memo");
  QScrollBar* bar = e->verticalScrollBar();
  QWidget* stage = p.window("main")->stage();
  auto caretInSight = [&] { return e->viewport()->rect().contains(e->cursorRect()); };

  // New text in a box without the focus reads from its top, though the caret went to its end.
  p.run([&] { memo.setText(lines(40)); });
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(caretInSight());

  // Clicked, the box takes the focus and shows where typing goes.
  p.clickAt("main", Program::centreOf(e->viewport(), stage));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.focus(), &memo);
  EXPECT_TRUE(caretInSight());

  // The wheel and the bar scroll the view only: no click, no change of text or caret.
  const std::size_t caret = memo.caret;
  const int end = bar->value();
  QPoint mid = e->viewport()->rect().center();
  QWheelEvent wheel(QPointF(mid), QPointF(e->viewport()->mapToGlobal(mid)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(e->viewport(), &wheel);
  const int wheeled = bar->value();
  EXPECT_LT(wheeled, end);
  p.clickAt("main", bar->mapTo(stage, QPoint(bar->width() / 2, bar->height() / 3)));
  EXPECT_LT(bar->value(), wheeled);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(memo.text(), lines(40));
  EXPECT_EQ(memo.caret, caret);

  // Nothing changed in the runtime: the view stays where the operator put it.
  const int scrolled = bar->value();
  p.run([] {});
  p.gui.advance(100);
  EXPECT_EQ(bar->value(), scrolled);

  // A typed character brings the caret's line back into sight; Backspace keeps it there.
  Program::type(e, QStringLiteral("甲"));
  EXPECT_EQ(memo.text(), lines(40) + "甲");
  EXPECT_TRUE(caretInSight());
  EXPECT_EQ(e->toPlainText().section(QLatin1Char('\n'), -1), QStringLiteral("第40行甲"));
  Program::key(e, Qt::Key_Backspace);
  EXPECT_EQ(memo.text(), lines(40));
  EXPECT_TRUE(caretInSight());
}

// Qt's thread pool with its one thread held by a task until the test lets go, or for `holdMs` at
// most: a paint that hands fills to the pool waits until the task lets go, and so returns only
// once the task is over().
class PoolHeld {
 public:
  explicit PoolHeld(int holdMs) : pool_(QThreadPool::globalInstance()), threads_(pool_->maxThreadCount()) {
    pool_->waitForDone();
    pool_->setMaxThreadCount(1);
    QSemaphore started;
    pool_->start([this, &started, holdMs] {
      started.release();
      letGo_.tryAcquire(1, holdMs);
      over_ = true;
    });
    started.acquire();
  }
  bool over() const { return over_; }
  ~PoolHeld() {
    letGo_.release();
    pool_->waitForDone();
    pool_->setMaxThreadCount(threads_);
  }

 private:
  QThreadPool* pool_;
  int threads_;
  QSemaphore letGo_;
  std::atomic<bool> over_{false};
};

// A bar as Qt draws it: one of its own beside it, set alike.
QImage qtsOwn(QScrollBar* bar) {
  QScrollBar twin(bar->orientation(), bar->parentWidget());
  twin.setGeometry(bar->geometry());
  twin.setRange(bar->minimum(), bar->maximum());
  twin.setPageStep(bar->pageStep());
  twin.setSingleStep(bar->singleStep());
  twin.setValue(bar->value());
  twin.setInvertedAppearance(bar->invertedAppearance());
  twin.setEnabled(bar->isEnabled());
  return twin.grab().toImage();
}

const char* kTallBars = R"(
Form size=6000,5000 back=&HFFFFFF
TextBox Memo at=0,0,2250,4200 multiline scroll=v
TextBox Both at=2400,0,2250,4200 multiline scroll=both
ScrollBar S1 at=5000,0,255,4200 min=0 max=100 small=1 large=10 value=30
Button Off at=0,4400,1500,450 caption="停用"
)";

// A bar is drawn on the GUI thread alone (shown with a question, it must not wait for Qt's
// thread pool, which movie files being checked may hold), and looks as Qt draws it as it scrolls.
// Each grab is made while a task holds the pool's one thread for a minute unless let go: a grab
// that waited for the pool would return only after the task is over.
TEST(TextBoxScroll, ABarIsDrawnAsQtDrawsItWithoutWaitingForQtsThreadPool) {
  Program p;
  p.screen("main", kTallBars, [](rt::Screen& s) {
    s.ctl("Off").onClick = [&s] {
      s.ctl("Memo").enabled = false;
      s.ctl("S1").enabled = false;
    };
  });
  rt::Screen& s = p.show("main");
  p.run([&] {
    s.ctl("Memo").setText(lines(60));
    s.ctl("Both").setText(lines(60) + std::string(40, 'x'));
  });
  QWidget* stage = p.window("main")->stage();
  QScrollBar* memo = box(p, "Memo")->verticalScrollBar();
  QScrollBar* bars[] = {memo, box(p, "Both")->verticalScrollBar(), box(p, "Both")->horizontalScrollBar(),
                        qobject_cast<QScrollBar*>(p.widget("main", "S1"))};
  ASSERT_GE(memo->height(), 200);
  ASSERT_NE(bars[3], nullptr);

  auto check = [&](const char* when) {
    for (QScrollBar* bar : bars) {
      QImage drawn;
      {
        PoolHeld held(60000);
        drawn = bar->grab().toImage();
        EXPECT_FALSE(held.over()) << when << ": a bar " << bar->height() << " high waited for the pool";
      }
      EXPECT_LE(guitest::pictureDifference(drawn, qtsOwn(bar)), 8) << when << ": a bar " << bar->height() << " high";
    }
  };
  check("shown");
  p.clickAt("main", memo->mapTo(stage, QPoint(memo->width() / 2, memo->height() * 3 / 4)));  // a page down
  ASSERT_GT(memo->value(), 0);
  check("scrolled");
  p.clickAt("main", Program::centreOf(p.widget("main", "Off"), stage));
  ASSERT_FALSE(memo->isEnabled());
  check("disabled");

  // The probe itself: Qt's own paint of a bar this tall does wait for the pool (its task lets go
  // by itself after a second).
  {
    PoolHeld held(1000);
    qtsOwn(memo);
    EXPECT_TRUE(held.over()) << "Qt no longer hands a tall bar's fills to its pool: the probe above sees nothing";
  }
}

}  // namespace
