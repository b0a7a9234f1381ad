// The ranking board: the order of the twelve groups, how places show, the pages and the award
// step.
#include <array>
#include <vector>

#include "board_fixture.h"

namespace boardtest {
namespace {

const char* const kGroupLabels[] = {"第 1 组", "第 2 组", "第 3 组", "第 4 组", "第 5 组", "第 6 组",
                                    "第 7 组", "第 8 组", "第 9 组", "第1 0组", "第1 1组", "第1 2组"};

struct Ranking : Boards {
  void setScores(const std::array<const char*, 12>& scores) {
    for (int g = 1; g <= 12; ++g) setScore(g, scores[g - 1]);
  }
  void openBoard() {
    h.open("chji6");
    h.advance(5);
  }
  // The groups in place order, read back from the group labels.
  std::vector<int> order() {
    std::vector<int> out;
    for (int p = 1; p <= 12; ++p) {
      const std::string& label = text("chji6", n("zz", p));
      int g = 0;
      for (int k = 0; k < 12; ++k)
        if (label == kGroupLabels[k]) g = k + 1;
      out.push_back(g);
    }
    return out;
  }
};

TEST_F(Ranking, OrdersByScoreWithTheBoardsOwnTieOrder) {
  struct Case {
    const char* what;
    std::array<const char*, 12> scores;
    std::vector<int> order;
  } cases[] = {
      {"all equal",
       {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"only group 12 scores",
       {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1"},
       {12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}},
      {"a tie behind a leader",
       {"10", "10", "20", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
       {3, 2, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"rising scores",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
       {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"negatives, blanks and texts that are no number",
       {"-10", " 30 ", "abc", "", "30", "-5", "0", "0", "-5", "100", "0", "0x"},
       {10, 5, 2, 3, 7, 8, 4, 11, 12, 9, 6, 1}},
      {"all negative",
       {"-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80", "-90", "-100", "-110", "-120"},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"alternating",
       {"5", "-5", "5", "-5", "5", "-5", "5", "-5", "5", "-5", "5", "-5"},
       {1, 3, 5, 7, 9, 11, 4, 8, 2, 10, 6, 12}},
  };
  keepAlive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setScores(c.scores);
    openBoard();
    EXPECT_EQ(order(), c.order);
    ASSERT_TRUE(h.menu("chji6", "关闭"));
  }
}

TEST_F(Ranking, PlacesShowScoreWithASignPositionNameAndLabel) {
  setScores({"-10", "100", "abc", " 7 ", "0", "2.5", "0", "0", "0", "55", "0", "0"});
  setName(10, "十队");
  setName(3, "");
  // Group count does not matter: all twelve are ranked.
  setting("小组数", "4");
  openBoard();
  struct Place {
    int place;
    const char* score;
    const char* name;
    const char* label;
  } expected[] = {
      {1, " 100", "第二组", "第 2 组"}, {2, " 55", "十队", "第1 0组"},    {3, " 7", "第四组", "第 4 组"},
      {4, " 2.5", "第六组", "第 6 组"}, {12, "-10", "第一组", "第 1 组"},
  };
  for (const Place& p : expected) {
    EXPECT_EQ(text("chji6", n("fs", p.place)), p.score) << p.place;
    EXPECT_EQ(text("chji6", n("wn", p.place)), p.name) << p.place;
    EXPECT_EQ(text("chji6", n("zz", p.place)), p.label) << p.place;
  }
  // Group 3's "abc" counts as 0 and its empty name stays empty.
  bool sawGroup3 = false;
  for (int p = 1; p <= 12; ++p)
    if (text("chji6", n("zz", p)) == "第 3 组") {
      sawGroup3 = true;
      EXPECT_EQ(text("chji6", n("fs", p)), " 0");
      EXPECT_EQ(text("chji6", n("wn", p)), "");
    }
  EXPECT_TRUE(sawGroup3);
  EXPECT_FALSE(h.ctl("chji6", "lblProblem").visible);
}

TEST_F(Ranking, TwoPagesAndASnapshotThatDoesNotMove) {
  keepAlive();
  openBoard();
  auto& s = h.screen("chji6");
  EXPECT_TRUE(s.ctl("Frame2").visible);
  EXPECT_FALSE(s.ctl("Frame3").visible);
  EXPECT_FALSE(h.click("chji6", "Command1"));  // on the hidden page
  ASSERT_TRUE(h.click("chji6", "Command25"));
  EXPECT_FALSE(s.ctl("Frame2").visible);
  EXPECT_TRUE(s.ctl("Frame3").visible);
  EXPECT_EQ(s.ctl("Label1").text(), "第十二");
  EXPECT_EQ(s.ctl("zz12").parent, &s.ctl("Frame3"));

  setScore(12, "500");
  h.advance(2000);
  EXPECT_EQ(text("chji6", "zz1"), "第 1 组");
  ASSERT_TRUE(h.click("chji6", "Command1"));
  EXPECT_TRUE(s.ctl("Frame2").visible);

  // Closing and opening again ranks afresh on page 1.
  ASSERT_TRUE(h.click("chji6", "Command25"));
  ASSERT_TRUE(h.menu("chji6", "关闭"));
  EXPECT_TRUE(h.shown("testround"));
  openBoard();
  EXPECT_EQ(text("chji6", "zz1"), "第1 2组");
  EXPECT_TRUE(h.ctl("chji6", "Frame2").visible);
}

TEST_F(Ranking, AwardStepBringsUpTheTitlesAndClosesTheEndGame) {
  h.open("testround");
  h.app().dispatch([&] {
    for (const char* s : {"fexian1", "fexian2", "fexian3", "jst"}) h.app().load(s);
    h.app().show("fexian3");
    h.app().show("chji5");
  });
  h.advance(1);
  ASSERT_TRUE(h.menu("chji5", "显示排行榜"));
  h.advance(5);
  ASSERT_TRUE(h.click("chji6", "Command25"));
  const std::string ranked = text("chji6", "zz1");

  ASSERT_TRUE(h.menu("chji6", "颁奖"));
  EXPECT_EQ(h.shownScreens(), (std::vector<std::string>{"piantou", "chji6", "testround"}));
  for (const char* s : {"chji5", "fexian1", "fexian2", "fexian3", "jst"}) EXPECT_FALSE(h.loaded(s)) << s;

  EXPECT_EQ(text("chji6", "zz1"), ranked);  // under the titles, the board as it was
}

// The award step leaves the board loaded under the opening titles; the next show's board, by
// either way the operator goes on from the titles, ranks the next show's scores from page 1.
TEST_F(Ranking, TheNextShowsBoardRanksTheNextShowsScores) {
  struct Route {
    const char* what;
    const char* titlesButton;  // 开始 or 返回 on the opening titles
  } routes[] = {{"straight to the opening scoreboard", "Command1"}, {"back through the console", "Command2"}};
  for (const Route& r : routes) {
    SCOPED_TRACE(r.what);
    Harness x;
    auto score = [&x](int g, const std::string& v) { x.setField(Db::Contest, "01", data::scoreField(g), v); };
    for (int g = 1; g <= 12; ++g) score(g, "100");
    score(4, "180");
    x.open("chji5");
    x.advance(10);
    ASSERT_TRUE(x.menu("chji5", "显示排行榜"));
    x.advance(10);
    ASSERT_EQ(x.ctl("chji6", "zz1").text(), "第 4 组");
    ASSERT_TRUE(x.click("chji6", "Command25"));
    ASSERT_TRUE(x.menu("chji6", "颁奖"));
    ASSERT_TRUE(x.shown("piantou"));
    x.advance(1000);

    // The next show: every group back to 100, and group 9 wins it.
    for (int g = 1; g <= 12; ++g) score(g, "100");
    score(9, "150");
    ASSERT_TRUE(x.click("piantou", r.titlesButton));
    if (std::string(r.titlesButton) == "Command2") {
      ASSERT_TRUE(x.shown("zhujm"));
      EXPECT_FALSE(x.loaded("chji6"));                   // the console ends the show: no board is left behind it
      x.app().dispatch([&] { x.app().show("chji1"); });  // past the password gate
    }
    ASSERT_TRUE(x.shown("chji1"));
    x.advance(10);
    ASSERT_TRUE(x.menu("chji1", "排行榜"));
    x.advance(10);
    EXPECT_EQ(x.app().active()->name(), "chji6");
    EXPECT_EQ(x.ctl("chji6", "zz1").text(), "第 9 组");
    EXPECT_EQ(x.ctl("chji6", "fs1").text(), " 150");
    EXPECT_EQ(x.ctl("chji6", "fs2").text(), " 100");
    EXPECT_TRUE(x.ctl("chji6", "Frame2").visible);
    EXPECT_FALSE(x.ctl("chji6", "Frame3").visible);

    // At the end of that show its final board's 显示排行榜 ranks the scores as they are then.
    score(11, "200");
    x.app().dispatch([&] { x.app().show("chji5"); });  // the show's last round leads there
    x.advance(10);
    ASSERT_TRUE(x.menu("chji5", "显示排行榜"));
    x.advance(10);
    EXPECT_EQ(x.app().active()->name(), "chji6");
    EXPECT_EQ(x.ctl("chji6", "zz1").text(), "第1 1组");
    EXPECT_EQ(x.ctl("chji6", "zz2").text(), "第 9 组");
  }
}

// Opened again over its caller while still open, the board ranks the scores as they are then.
TEST_F(Ranking, OpenedAgainWhileOpenItRanksTheScoresAsStoredThen) {
  keepAlive();
  openBoard();
  EXPECT_EQ(text("chji6", "zz1"), "第 1 组");
  ASSERT_TRUE(h.click("chji6", "Command25"));
  setScore(6, "300");
  h.app().dispatch([&] { h.app().show("chji6"); });  // the caller's 排行榜 again
  EXPECT_EQ(text("chji6", "zz1"), "第 6 组");
  EXPECT_EQ(text("chji6", "fs1"), " 300");
  EXPECT_TRUE(h.ctl("chji6", "Frame2").visible);

  // Scores that cannot be read then are not ranked from the earlier reading.
  h.exec(Db::Contest, "DELETE FROM \"01\"");
  h.app().dispatch([&] { h.app().show("chji6"); });
  EXPECT_TRUE(h.ctl("chji6", "lblProblem").visible);
  EXPECT_EQ(text("chji6", "fs1"), " 0");
}

TEST_F(Ranking, UnreadableScoresAreSaidSo) {
  keepAlive();
  h.exec(Db::Contest, "DELETE FROM \"01\"");
  openBoard();
  EXPECT_TRUE(h.ctl("chji6", "lblProblem").visible);
  EXPECT_FALSE(h.app().ended());
}

}  // namespace
}  // namespace boardtest
