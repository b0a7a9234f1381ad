// A box the operator cannot type into (a locked multi-line box: the usage notes, a question) keeps
// the part of its text in sight when the Tab key brings the focus to it: it is read from its top,
// and the caret, at the text's end, is nothing to show there.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "gui/screen_view.h"
#include "show.h"

namespace {

TEST(LockedBoxFocus, TabbingIntoTheUsageNotesKeepsThemAtTheirTop) {
  guitest::Show show("bida1");
  ASSERT_TRUE(show.chooseMenu("bida1", QStringLiteral("帮助"), QStringLiteral("使用说明")));
  show.g.advance(500);
  auto* notes = qobject_cast<QPlainTextEdit*>(show.g.widget("bida1", "tttt"));
  ASSERT_NE(notes, nullptr);
  ASSERT_TRUE(notes->isVisible());
  QScrollBar* bar = notes->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the notes are longer than their box";
  ASSERT_EQ(bar->value(), bar->minimum());

  // Tab until the notes have the focus, as the operator does (two presses on bida1).
  gui::ScreenWindow* window = show.g.window("bida1");
  rt::Screen& screen = *show.app.find("bida1");
  for (int i = 0; i < 8 && screen.focus() != &screen.ctl("tttt"); ++i) {
    guitest::Program::key(window, Qt::Key_Tab);
    show.g.advance(100);
  }
  ASSERT_EQ(screen.focus(), &screen.ctl("tttt"));
  EXPECT_EQ(bar->value(), bar->minimum());
  // Its first line whole at the top, not cut in half.
  const QRect firstLine = notes->cursorRect(QTextCursor(notes->document()->firstBlock()));
  EXPECT_GE(firstLine.top(), 0);
  EXPECT_LT(firstLine.top(), firstLine.height());
}

}  // namespace
