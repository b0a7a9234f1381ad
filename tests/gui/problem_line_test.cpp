// The problem line of a round screen while its scores cannot be stored (the database locked by
// another program, the database file moved away): the whole line is on the screen, in Chinese, and
// it names each group whose score waits, with that score.
#include "data/problem_line.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QRegion>
#include <QWidget>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "data/paths.h"
#include "gui/control_views.h"
#include "gui/screen_view.h"
#include "gui/text.h"
#include "show.h"
#include "support/write_lock.h"

using guitest::Show;

namespace {

enum class Fault { Locked, MovedAway };

// The data layer's own reasons for a file changed under the show reach the line whole, without the
// path that follows them; the engine's English ones are put in Chinese.
TEST(ProblemLine, TellsEachReasonInChineseWithoutThePath) {
  const std::pair<const char*, const char*> cases[] = {
      {"数据库文件已被移走或删除：/show/cj.mdb", "数据库文件已被移走或删除"},
      {"数据库文件已被另一个文件替换：/show/cj.mdb", "数据库文件已被另一个文件替换"},
      {"数据库文件已被另一个文件改写：/show/cj.mdb", "数据库文件已被另一个文件改写"},
      {"数据库的附属文件（-wal、-shm）已被移走或替换：/show/cj.mdb", "数据库的附属文件（-wal、-shm）已被移走或替换"},
      {"cannot store into 01: database is locked", "数据库正被另一个程序锁定"},
      {"cannot read table 01: file is not a database", "数据库文件已损坏或不是数据库"},
  };
  for (const auto& [error, reason] : cases) EXPECT_EQ(data::storeReason(error), reason) << error;
}

TEST(ProblemLine, NamesTheWaitingScoresInChineseAndShowsWhole) {
  for (Fault fault : {Fault::Locked, Fault::MovedAway}) {
    SCOPED_TRACE(fault == Fault::Locked ? "locked" : "moved away");
    Show show("bida1");
    const std::string db = show.app.path(data::kContestDb);
    std::unique_ptr<testsupport::WriteLock> lock;
    if (fault == Fault::Locked)
      lock = std::make_unique<testsupport::WriteLock>(db, testsupport::WriteLock::Writer);
    else
      std::filesystem::rename(db, db + ".away");
    for (const char* g : {"2", "3"}) {
      ASSERT_TRUE(show.clickOn("bida1", std::string("La") + g));
      ASSERT_TRUE(show.clickOn("bida1", std::string("jjf") + g));
    }
    show.g.advance(1100);

    const rt::Control& line = show.app.find("bida1")->ctl("lblProblem");
    const std::string text = line.text();
    EXPECT_NE(text.find("第 2 组 110"), std::string::npos) << text;
    EXPECT_NE(text.find("第 3 组 110"), std::string::npos) << text;
    for (char c : text) EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(c))) << text;

    QWidget* w = show.g.widget("bida1", "lblProblem");
    ASSERT_TRUE(gui::showsInWindow(w));
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(w->window()->rect().contains(inWindow)) << "the line reaches beyond the window";
    EXPECT_TRUE((QRegion(w->rect()) - w->visibleRegion()).isEmpty()) << "part of the line lies behind a window";
    const QSizeF needed = gui::captionSize(QString::fromStdString(text), w->font(), w->width(), true);
    EXPECT_LE(needed.height(), w->height()) << "a line of the text is cut off: " << text;
    EXPECT_LE(needed.width(), w->width()) << text;
    if (fault == Fault::MovedAway) std::filesystem::rename(db + ".away", db);
  }
}

}  // namespace
