// Multi-line text boxes with scroll bars: the bars and the wheel move only the view; the runtime
// keeps the text and the caret, and the view follows the caret while the box has the focus.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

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

}  // namespace
