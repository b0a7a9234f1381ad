// The scoreboard core (layout by group count, score lines, names) and the in-round board.
#include <array>
#include <vector>

#include "board_fixture.h"

namespace boardtest {
namespace {

// Expected Left and Top of one group's three controls: pwN, cjN and mchN for group N. The builders
// below fill it by position, so a change in field order would silently move every expected value.
struct Place {
  double pwLeft, pwTop, cjLeft, cjTop, mchLeft, mchTop;
};

// Where each group stands for one group-count text; groups not listed are hidden.
struct LayoutCase {
  // Kept as text because the match is on the exact stored string: "8" gets four rows a side, while
  // "08" and " 12" get the design layout.
  const char* count;
  // Pairs of group number (1 to 12) and its place. A group missing from the list is asserted to be
  // hidden.
  std::vector<std::pair<int, Place>> groups;
};

// Two columns: groups 1..rows on the left, rows+1..2*rows on the right, with these row Tops.
std::vector<std::pair<int, Place>> twoColumns(std::vector<double> pw, std::vector<double> cj, std::vector<double> mch) {
  // pw alone sets the number of rows; cj and mch are indexed by the same k, so they must be at
  // least as long. For count "8" four Tops put groups 1 to 4 on the left and 5 to 8 on the right,
  // group 5 sharing group 1's Tops: pw at 8400, 2400.
  std::vector<std::pair<int, Place>> out;
  int rows = static_cast<int>(pw.size());
  for (int k = 0; k < rows; ++k) out.push_back({k + 1, {1080, pw[k], 1440, cj[k], 2880, mch[k]}});
  for (int k = 0; k < rows; ++k) out.push_back({rows + k + 1, {8400, pw[k], 8760, cj[k], 10080, mch[k]}});
  return out;
}

// A single centred column with groups 1..pw.size() from top to bottom. Only the three Lefts of the
// first argument are read; its Tops are filler, hence the zeros in the callers. For count "2",
// group 2 has pw at 4800, 6560 and cj at 5160, 6858.
std::vector<std::pair<int, Place>> middleColumn(Place lefts, std::vector<double> pw, std::vector<double> cj,
                                                std::vector<double> mch) {
  std::vector<std::pair<int, Place>> out;
  for (std::size_t k = 0; k < pw.size(); ++k)
    out.push_back({static_cast<int>(k) + 1, {lefts.pwLeft, pw[k], lefts.cjLeft, cj[k], lefts.mchLeft, mch[k]}});
  return out;
}

// The design layout: all twelve, the right column with its own big- and small-label Tops.
std::vector<std::pair<int, Place>> designLayout() {
  // These Tops come close to those of count "12" but differ from it, for example 6090 against 6105
  // for pw4, so the table can tell the two layouts apart.
  const double pw[] = {1560, 3075, 4590, 6090, 7605, 9120};
  const double cjL[] = {1800, 3312, 4824, 6336, 7848, 9360}, cjR[] = {1800, 3360, 4800, 6360, 7800, 9360};
  const double mchL[] = {2520, 4035, 5550, 7050, 8565, 10080}, mchR[] = {2520, 4035, 5520, 7080, 8565, 10080};
  std::vector<std::pair<int, Place>> out;
  for (int k = 0; k < 6; ++k) out.push_back({k + 1, {1080, pw[k], 1440, cjL[k], 2880, mchL[k]}});
  for (int k = 0; k < 6; ++k) out.push_back({k + 7, {8400, pw[k], 8760, cjR[k], 10080, mchR[k]}});
  return out;
}

// Six counts have a layout of their own. The last four cases, among them an odd number and an
// empty text, must all fall back to the design layout with twelve groups showing.
std::vector<LayoutCase> layoutCases() {
  return {
      {"12", twoColumns({1560, 3075, 4590, 6105, 7620, 9135}, {1800, 3312, 4824, 6336, 7848, 9360},
                        {2520, 4035, 5550, 7065, 8580, 10095})},
      {"10",
       twoColumns({2040, 3712, 5384, 7056, 8730}, {2280, 3960, 5640, 7320, 9000}, {3000, 4680, 6360, 8040, 9720})},
      {"8", twoColumns({2400, 4440, 6480, 8520}, {2640, 4665, 6675, 8700}, {3600, 5460, 7680, 9720})},
      {"6", twoColumns({2760, 5160, 7560}, {3000, 5370, 7755}, {3960, 6360, 8760})},
      {"4", middleColumn({4920, 0, 5280, 0, 7200, 0}, {2760, 4680, 6600, 8520}, {3000, 4900, 6800, 8700},
                         {3960, 5880, 7800, 9720})},
      {"2", middleColumn({4800, 0, 5160, 0, 6600, 0}, {4000, 6560}, {4320, 6858}, {5280, 7680})},
      {"08", designLayout()},
      {"9", designLayout()},
      {"", designLayout()},
      {" 12", designLayout()},
  };
}

TEST_F(Boards, EveryBoardLaysOutItsPanelsByTheGroupCount) {
  keepAlive();
  for (const char* board : {"chji", "chji1", "chji5"}) {
    for (const LayoutCase& c : layoutCases()) {
      SCOPED_TRACE(std::string(board) + " count '" + c.count + "'");
      setting("小组数", c.count);
      h.open(board);
      h.advance(1);
      // Indexed by group number, so slot 0 stays unused. It marks the groups checked for position,
      // and the loop after it expects the others hidden.
      std::array<bool, 13> placed{};
      for (auto& [g, p] : c.groups) {
        placed[g] = true;
        rt::Control &pw = h.ctl(board, n("pw", g)), &cj = h.ctl(board, n("cj", g)), &mch = h.ctl(board, n("mch", g));
        EXPECT_TRUE(pw.visible && cj.visible && mch.visible) << "group " << g;
        EXPECT_EQ(pw.left, p.pwLeft) << "group " << g;
        EXPECT_EQ(pw.top, p.pwTop) << "group " << g;
        EXPECT_EQ(cj.left, p.cjLeft) << "group " << g;
        EXPECT_EQ(cj.top, p.cjTop) << "group " << g;
        EXPECT_EQ(mch.left, p.mchLeft) << "group " << g;
        EXPECT_EQ(mch.top, p.mchTop) << "group " << g;
      }
      for (int g = 1; g <= 12; ++g) {
        if (placed[g]) continue;
        EXPECT_FALSE(h.ctl(board, n("pw", g)).visible) << "group " << g;
        EXPECT_FALSE(h.ctl(board, n("cj", g)).visible) << "group " << g;
        EXPECT_FALSE(h.ctl(board, n("mch", g)).visible) << "group " << g;
      }
      // The board is unloaded so that the next case loads it anew with the count just stored,
      // rather than meeting a board laid out for the previous one.
      h.app().dispatch([&] { h.app().unload(board); });
    }
  }
}

TEST_F(Boards, InRoundBoardShowsScoreLinesWithNamesUnderThem) {
  keepAlive();
  setScore(3, "110");
  setName(3, "");
  setScore(11, "-20");
  setScore(12, "abc");
  setName(12, "十二队");
  h.open("chji");
  for (int g = 1; g <= 12; ++g) EXPECT_EQ(text("chji", n("cj", g)), "") << g;  // empty until the first tick
  h.advance(1);
  EXPECT_EQ(text("chji", "cj1"), "第①组成绩：100");
  EXPECT_EQ(text("chji", "cj3"), "第③组成绩：110");
  // Group markers change form after ten: ① to ⑩ are circled, while 11 and 12 use the bracketed ⑾
  // and ⑿.
  EXPECT_EQ(text("chji", "cj11"), "第⑾组成绩：-20");
  // The line shows the stored text as it is, even when it is no number; the ranking board counts
  // the same text as 0.
  EXPECT_EQ(text("chji", "cj12"), "第⑿组成绩：abc");
  EXPECT_EQ(text("chji", "mch1"), "第一组");
  EXPECT_EQ(text("chji", "mch3"), "");
  EXPECT_EQ(text("chji", "mch12"), "十二队");

  // A click on a score line cannot hide the name for longer than a tick.
  ASSERT_TRUE(h.click("chji", "cj1"));
  // Checked before time advances, because the next tick writes the name back.
  EXPECT_EQ(text("chji", "mch1"), "");
  h.advance(1);
  EXPECT_EQ(text("chji", "mch1"), "第一组");

  // The lines are a snapshot: a score stored later shows after "显示各组成绩".
  setScore(1, "130");
  // Long enough for many ticks, so a board that reread the scores on its timer would show 130
  // here.
  h.advance(2000);
  EXPECT_EQ(text("chji", "cj1"), "第①组成绩：100");
  ASSERT_TRUE(h.menu("chji", "显示各组成绩"));
  h.advance(1);
  EXPECT_EQ(text("chji", "cj1"), "第①组成绩：130");
  EXPECT_EQ(text("chji", "mch1"), "第一组");
  // The board stores nothing.
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩"), "130");
}

TEST_F(Boards, InRoundBoardLiesOverARoundWhoseClockKeepsRunning) {
  h.open("testround");
  h.advance(3000);
  ASSERT_TRUE(h.menu("testround", "显示成绩"));
  EXPECT_EQ(h.shownScreens(), (std::vector<std::string>{"chji", "testround"}));
  // The round ran 3 seconds before the board opened and 5 beneath it, so the clock must read 8; a
  // round paused by the board would still read 3.
  h.advance(5000);
  EXPECT_EQ(text("testround", "clock"), "8");

  // Screens opened from the board are screens of their own; closing the board keeps them.
  ASSERT_TRUE(h.menu("chji", "排行榜"));
  EXPECT_TRUE(h.shown("chji6"));
  ASSERT_TRUE(h.click("chji", "Command7"));
  EXPECT_FALSE(h.loaded("chji"));
  EXPECT_TRUE(h.shown("testround"));
  EXPECT_TRUE(h.shown("chji6"));
  h.advance(1000);
  EXPECT_EQ(text("testround", "clock"), "9");
  EXPECT_FALSE(h.app().ended());

  // The menu's close does the same; a second opening reads everything afresh.
  setting("小组数", "2");
  ASSERT_TRUE(h.menu("testround", "显示成绩"));
  h.advance(1);
  // With a count of "2" only groups 1 and 2 have a place, so a hidden pw3 proves that the new
  // setting was read.
  EXPECT_FALSE(h.ctl("chji", "pw3").visible);
  ASSERT_TRUE(h.menu("chji", "关闭成绩显示"));
  EXPECT_FALSE(h.loaded("chji"));
  EXPECT_TRUE(h.shown("testround"));
}

TEST_F(Boards, OnlyTheOpeningAndFinalBoardsCountTheirOpenings) {
  struct Case {
    const char* board;
    // Value expected in the shzh field "1" after one opening and closing, starting from "5".
    const char* after;
  } cases[] = {{"chji", "5"}, {"chji1", "6"}, {"chji5", "6"}};
  keepAlive();
  setting("程序选择", "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    // Set back for each board, since the count carries over in the database: without this chji5
    // would start from chji1's 6 and end at 7.
    setting("1", "5");
    h.open(c.board);
    h.advance(5);
    ASSERT_TRUE(h.click(c.board, "Command7"));
    // Read after several ticks and the close, so a board that counted more than once would show
    // here as well.
    EXPECT_EQ(h.field(Db::Contest, "shzh", "1"), c.after);
  }
}

TEST_F(Boards, UsagePanelOpensAndClosesOverTheBoard) {
  keepAlive();
  h.open("chji");
  h.advance(1);
  EXPECT_FALSE(h.ctl("chji", "ggg").visible);
  ASSERT_TRUE(h.menu("chji", "帮助>使用说明"));
  EXPECT_TRUE(h.ctl("chji", "ggg").visible);
  const std::string& usage = text("chji", "tttt");
  // Searching backwards from position 0 can match only at the start, so this asserts that the text
  // begins with the heading.
  EXPECT_EQ(usage.rfind("成绩显示使用方法：\r\n", 0), 0u);
  EXPECT_NE(usage.find("2、使用完毕只需点击菜单栏上的\"关闭成绩显示\"\r\n"), std::string::npos);
  EXPECT_EQ(usage.substr(usage.size() - 2), "\r\n");
  ASSERT_TRUE(h.click("chji", "hhhhh"));
  EXPECT_FALSE(h.ctl("chji", "ggg").visible);
  EXPECT_EQ(text("chji", "cj1"), "第①组成绩：100");
}

TEST_F(Boards, UnreadableScoresGetACaptionInsteadOfAnEmptyBoard) {
  keepAlive();
  // Removes the record but keeps the table, so the board finds the table with nothing to read in
  // it.
  h.exec(Db::Contest, "DELETE FROM \"01\"");
  h.open("chji");
  h.advance(1);
  EXPECT_TRUE(h.ctl("chji", "lblProblem").visible);
  // The caption has to name the table that could not be read.
  EXPECT_NE(text("chji", "lblProblem").find("01"), std::string::npos);
  // The score line keeps its group prefix and says that the score was not read, instead of staying
  // blank or showing a made-up number.
  EXPECT_EQ(text("chji", "cj1"), "第①组成绩：未能读出");
  EXPECT_FALSE(h.app().ended());
}

}  // namespace
}  // namespace boardtest
