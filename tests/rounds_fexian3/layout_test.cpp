// The 30-point screen's start-up: the layout of the tiles and group rows by the settings read at
// load, group selection by label, score box and big score box, and the score mirrors.
#include "fexian3_fixture.h"

using namespace fexian3test;

TEST_F(Fexian3Test, TheTileCountLaysOutTheTilesWithTheirAnswerTilesOverThem) {
  struct Case {
    const char* count;
    double tile1Left, tile1Top, tile5Left, tile5Top;
    bool tile9Parked;
  } cases[] = {
      {"06", 1200, 2300, 8115, 2300, true},   {"8", 2098, 1700, 2098, 3150, true},
      {"12", 1326, 1700, 8270, 1700, false},  {"10", 1200, 1560, 8115, 1560, false},
      {"abc", 1200, 1560, 8115, 1560, false}, {"", 1200, 1560, 8115, 1560, false},
  };
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "风险题按钮", k.count);
    openAlone();
    EXPECT_DOUBLE_EQ(c("Command1").left, k.tile1Left) << k.count;
    EXPECT_DOUBLE_EQ(c("Command1").top, k.tile1Top) << k.count;
    EXPECT_DOUBLE_EQ(c("Command5").left, k.tile5Left) << k.count;
    EXPECT_DOUBLE_EQ(c("Command5").top, k.tile5Top) << k.count;
    for (int t = 1; t <= 12; ++t) {
      const rt::Control& q = c("Command" + std::to_string(t));
      const rt::Control& a = c("Command" + std::to_string(12 + t));
      EXPECT_DOUBLE_EQ(a.left, q.left) << k.count << " tile " << t;
      EXPECT_DOUBLE_EQ(a.top, q.top) << k.count << " tile " << t;
    }
    EXPECT_EQ(c("Command9").top == -5000, k.tile9Parked) << k.count;
    closeRisk();
  }
}

TEST_F(Fexian3Test, TwoGroupsPlayOnTheBigScoreBoxes) {
  h.setField(Db::Contest, "shzh", "小组数", "2");
  setScore(1, "40");
  setScore(2, "60");
  openAlone();
  EXPECT_TRUE(c("Text8").visible);
  EXPECT_TRUE(c("Text9").visible);
  EXPECT_DOUBLE_EQ(c("Text8").left, 240);
  EXPECT_DOUBLE_EQ(c("Text8").top, 1440);
  EXPECT_DOUBLE_EQ(c("Text9").top, 3480);
  EXPECT_EQ(c("Text8").text(), "40");
  EXPECT_EQ(c("Text9").text(), "60");
  EXPECT_DOUBLE_EQ(c("La2").top, 2800);
  EXPECT_FALSE(click("tt1"));  // parked above the column
  EXPECT_FALSE(click("La3"));
  EXPECT_DOUBLE_EQ(c("jjf1").top, 5000);

  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  EXPECT_EQ(c("qq3").text(), "②");
  ASSERT_TRUE(click("jjf2"));
  EXPECT_EQ(c("Text9").text(), "90");
  EXPECT_EQ(score(2), "90");
  ASSERT_TRUE(click("la1"));  // a label leaves the big boxes' colours as they were
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("la1").fore, 0xFFu);
  EXPECT_EQ(c("La2").fore, 0xFF0000u);
}

TEST_F(Fexian3Test, AnyGroupCanBeMadeCurrentAndTheScoreDisplayStaysWithIt) {
  setScore(11, "55");
  openAlone();
  EXPECT_EQ(c("qq4").text(), "100");  // group 1's score after the layout pass
  ASSERT_TRUE(click("tt11"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{11});
  EXPECT_EQ(c("qq3").text(), "⑾");
  EXPECT_EQ(c("qq4").text(), "55");
  EXPECT_EQ(c("La11").fore, 0xFFu);
  EXPECT_EQ(c("la1").fore, 0xFF0000u);
  setScore(7, "88");  // stored by another screen
  h.advance(1000);
  EXPECT_EQ(c("tt7").text(), "88");
  EXPECT_EQ(c("qq4").text(), "55");  // another group's score never reaches the display
  EXPECT_EQ(c("qq3").text(), "⑾");
}
