// The problem line of a round screen while its scores cannot be stored (the database locked by
// another program, the database file moved away): the whole line is on the screen, in Chinese, and
// it names each group whose score waits, with that score.
#include "data/problem_line.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QRegion>
#include <QWidget>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/paths.h"
#include "gui/control_views.h"
#include "gui/screen_view.h"
#include "gui/text.h"
#include "show.h"
#include "support/write_lock.h"

using guitest::Show;

namespace {

enum class Fault { Locked, MovedAway };

// Each kind of failure the data layer tells apart has its own short reason in Chinese, without the
// database's path or the engine's English words.
TEST(ProblemLine, TellsEachReasonInChineseWithoutThePath) {
  using F = rt::StoreFault;
  const std::pair<F, const char*> cases[] = {
      {F::MovedAway, "数据库文件已被移走或删除"},
      {F::Replaced, "数据库文件已被另一个文件替换"},
      {F::Rewritten, "数据库文件已被另一个文件改写"},
      {F::SideFiles, "数据库的附属文件（-wal、-shm）已被移走或替换"},
      {F::Locked, "数据库正被另一个程序锁定"},
      {F::Missing, "找不到数据库文件"},
      {F::Damaged, "数据库文件已损坏或不是数据库"},
      {F::ReadOnly, "数据库文件只能读，不能写入"},
      {F::FolderReadOnly, "数据库所在的文件夹不能写入"},
      {F::DiskFull, "磁盘已满"},
      {F::IoError, "读写磁盘出错"},
      {F::NoTable, "数据库中缺少这个表"},
      {F::NoField, "表中缺少字段"},
      {F::Deleted, "记录已被删除"},
      {F::CannotOpen, "数据库文件无法打开"},
      {F::CannotRead, "数据库无法读取"},
      {F::CannotStore, "数据库无法写入"},
      {F::Other, "数据库出错"},
  };
  for (const auto& [fault, reason] : cases) EXPECT_EQ(data::storeReason(fault), reason) << static_cast<int>(fault);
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
    const char* reason = fault == Fault::Locked ? "数据库正被另一个程序锁定" : "数据库文件已被移走或删除";
    EXPECT_NE(text.find(reason), std::string::npos) << text;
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

// The console's line and its gate's prompt show whole: the notes flag waiting for another
// program's write lock, with why; the prompt for a password that could not be read (its record
// deleted by another program).
TEST(ProblemLine, TheConsoleShowsItsLineAndItsPromptWhole) {
  auto whole = [](Show& show, const std::string& control) {
    QWidget* w = show.g.widget("zhujm", control);
    const std::string text = show.app.find("zhujm")->ctl(control).text();
    EXPECT_TRUE(gui::showsInWindow(w)) << control;
    const QSizeF needed = gui::captionSize(QString::fromStdString(text), w->font(), w->width(), true);
    EXPECT_LE(needed.height(), w->height()) << "a line of the text is cut off: " << text;
    EXPECT_LE(needed.width(), w->width()) << text;
  };
  {
    Show show("zhujm");
    testsupport::WriteLock lock(show.app.path(data::kContestDb), testsupport::WriteLock::Writer);
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(show.clickOn("zhujm", "Command14"));
    show.g.advance(600);
    whole(show, "lblProblem");
    EXPECT_NE(show.app.find("zhujm")->ctl("lblProblem").text().find("主界面须知的提醒"), std::string::npos);
  }
  Show show("zhujm", [](Show& s) {
    sqlite3* db = nullptr;
    sqlite3_open(s.app.path(data::kContestDb).c_str(), &db);
    sqlite3_exec(db, "DELETE FROM p", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  });
  for (const char* button : {"Command14", "Command1", "Command9"}) ASSERT_TRUE(show.clickOn("zhujm", button)) << button;
  EXPECT_FALSE(show.app.isLoaded("chji1"));
  whole(show, "l9");
  whole(show, "lblProblem");
}

// A damaged or emptied contest database: the lines that say so show whole, the round's in its bold
// font (a pixel wider a character than the font's size says) and the console's.
TEST(ProblemLine, TheLinesOfADamagedDatabaseShowWhole) {
  struct Case {
    const char* screen;
    int firstPage, pages;  // 0 pages: the file emptied
    std::vector<std::string> clicks;
    const char* says;
  };
  const Case cases[] = {
      {"bida1", 2, 1, {"La3", "jjf3"}, "第 3 组的成绩没有读出，不能评分：成绩读出后再评"},
      {"qida1", 3, 3, {}, "抢答器按钮设置无法读取"},
      {"zhujm", 0, 0, {"Command14", "Command1", "Command9"}, "：放回它的备份，或移走它后重新启动"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Show show(c.screen, [&c](Show& s) {
      const std::string db = s.app.path(data::kContestDb);
      std::fstream f(
          db, std::ios::binary | std::ios::in | std::ios::out | (c.pages ? std::ios::openmode{} : std::ios::trunc));
      f.seekp(4096L * c.firstPage);
      f << std::string(4096 * static_cast<std::size_t>(c.pages), '\x5a');
    });
    for (const std::string& control : c.clicks) ASSERT_TRUE(show.clickOn(c.screen, control)) << control;
    show.g.advance(1100);
    const std::string text = show.app.find(c.screen)->ctl("lblProblem").text();
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    QWidget* w = show.g.widget(c.screen, "lblProblem");
    ASSERT_TRUE(gui::showsInWindow(w));
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(w->window()->rect().contains(inWindow)) << "the line reaches beyond the window";
    const QSizeF needed = gui::captionSize(QString::fromStdString(text), w->font(), w->width(), true);
    EXPECT_LE(needed.height(), w->height()) << "a line of the text is cut off: " << text;
  }
}

}  // namespace
