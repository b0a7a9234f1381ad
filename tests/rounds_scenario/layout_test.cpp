// The scenario-case screen's layout pass: the question offset, the group rows for the group count
// and the tiles for the tile count.
#include <set>

#include "scenario_fixture.h"

using namespace scenariotest;

// The fixture sets the rotation setting to "不随机", so the first opening must leave the offset at 0.
// The second half turns rotation on and feeds the random source by hand.
TEST_F(ScenarioTest, TheOffsetIsZeroWithoutRotationAndTheLastOfTenDrawsWithIt) {
  h.open("qjal");
  h.advance(10);
  EXPECT_EQ(c("Text14").text(), "0");
  setting("必答题随机", "随  机");
  // Nine draws of 0.9 come first. Scaled by 12 each would give 10.8, which rounds to 11, so an
  // offset taken from an earlier draw than the tenth could not pass for the expected 6.
  for (int i = 0; i < 9; ++i) h.random.queue.push_back(0.9);
  h.random.queue.push_back(5.5 / 12);  // 5.5 rounds to the even 6
  reopen();
  EXPECT_EQ(c("Text14").text(), "6");
  // The offset shifts which question a tile opens: tile 1 with offset 6 opens question 1 + 6 = 7.
  ASSERT_TRUE(click("Command1"));
  EXPECT_EQ(c("Text1").text(), "C7");
}

// Row g of a layout lies at top + step * (g - 1), with separate figures for labels and score
// boxes. With 8 groups, group 3's label is at 720 + 2 * 582 = 1884 and its box at 720 + 2 * 565 =
// 1850, while group 9's row is parked.
TEST_F(ScenarioTest, GroupRowsFollowTheGroupCount) {
  struct Case {
    const char* count;
    int groups;  // rows in play; the rest parked at -500
    double labelTop, labelStep, boxTop, boxStep;
    double pairTop;  // pairs of the groups in play
    bool pairsBeyondParked;
  } cases[] = {
      {"12", 12, 330, 450, 240, 447, 5640, false}, {"10", 10, 330, 523, 240, 523, 5640, false},
      {"8", 8, 720, 582, 720, 565, 5640, false},   {"6", 6, 840, 768, 720, 768, 5640, false},
      {"4", 4, 900, 1100, 800, 1100, 6800, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    setting("小组数", k.count);
    reopen();
    for (int g = 1; g <= 12; ++g) {
      // Control names are irregular: group 1's label is "la1" with a small l, and the wrong-answer
      // buttons are padded to two digits, "C01" to "C12".
      std::string label = g == 1 ? "la1" : "La" + std::to_string(g);
      std::string wrong = (g < 10 ? "C0" : "C") + std::to_string(g);
      bool used = g <= k.groups;
      EXPECT_DOUBLE_EQ(c(label).top, used ? k.labelTop + k.labelStep * (g - 1) : -500) << g;
      EXPECT_DOUBLE_EQ(c("tt" + std::to_string(g)).top, used ? k.boxTop + k.boxStep * (g - 1) : -500) << g;
      // Only the four-group layout parks the judging pairs of unused groups. In the other cases
      // here they keep the same top as the pairs in play.
      double pair = used || !k.pairsBeyondParked ? k.pairTop : -500;
      EXPECT_DOUBLE_EQ(c("jjf" + std::to_string(g)).top, pair) << g;
      EXPECT_DOUBLE_EQ(c(wrong).top, pair) << g;
      EXPECT_DOUBLE_EQ(c(label).left, 240);
    }
    EXPECT_FALSE(c("Text8").visible);
  }
}

TEST_F(ScenarioTest, TwoGroupsShowTheBigBoxesAndOtherCountsKeepTheDesign) {
  setting("小组数", "2");
  openRound();
  EXPECT_DOUBLE_EQ(c("la1").top, 900);
  EXPECT_DOUBLE_EQ(c("La2").top, 2800);
  // With two groups even the small boxes of groups 1 and 2 are parked, because Text8 and Text9
  // take their place. The pairs of unused groups stay at 6800, unlike in the four-group layout.
  for (int g = 1; g <= 12; ++g) EXPECT_DOUBLE_EQ(c("tt" + std::to_string(g)).top, -500);
  EXPECT_DOUBLE_EQ(c("La3").top, -500);
  EXPECT_DOUBLE_EQ(c("jjf12").top, 6800);
  EXPECT_DOUBLE_EQ(c("C07").top, 6800);
  expectPlace("Text8", 240, 1440, 1935, 900);
  expectPlace("Text9", 240, 3480, 1935, 900);

  // The last design step is 450, not 447, so box 12 sits at 5160. The twelve-group layout would
  // put it at 240 + 11 * 447 = 5157, and that difference tells an untouched design from an applied
  // layout.
  const double designBoxTops[] = {240, 687, 1134, 1581, 2028, 2475, 2922, 3369, 3816, 4263, 4710, 5160};
  // The group count is matched as exact text: "08" does not select the eight-group layout,
  // although the tile count accepts the same spelling.
  for (const char* count : {"08", "3", ""}) {
    SCOPED_TRACE(count);
    setting("小组数", count);
    reopen();
    for (int g = 1; g <= 12; ++g) {
      EXPECT_DOUBLE_EQ(c(g == 1 ? "la1" : "La" + std::to_string(g)).top, 330 + 450 * (g - 1));
      EXPECT_DOUBLE_EQ(c("tt" + std::to_string(g)).top, designBoxTops[g - 1]);
    }
    EXPECT_DOUBLE_EQ(c("jjf1").top, 5640);
    EXPECT_FALSE(c("Text8").visible);
  }
}

// The tile count is read as a number, so "06" and " 08 " work like "6" and "8". Other values, such
// as 10, empty text or letters, end up with the twelve-tile grid.
TEST_F(ScenarioTest, TilesFollowTheTileCount) {
  const double grid[] = {1326, 3062, 4798, 6534, 8270, 10006};
  struct Case {
    const char* count;
    int inPlay;
    std::vector<double> lefts, tops;
    int perRow;
  } cases[] = {
      {"6", 6, {1326, 3062, 4798, 6534, 8270, 10006}, {3300}, 6},
      {"06", 6, {1326, 3062, 4798, 6534, 8270, 10006}, {3300}, 6},
      {"8", 8, {2098, 4509, 6920, 9331}, {2230, 4150}, 4},
      {" 08 ", 8, {2098, 4509, 6920, 9331}, {2230, 4150}, 4},
      {"12", 12, {grid, grid + 6}, {2230, 4461}, 6},
      {"10", 12, {grid, grid + 6}, {2230, 4461}, 6},
      {"abc", 12, {grid, grid + 6}, {2230, 4461}, 6},  // not a number: the load grid stays
      {"", 12, {grid, grid + 6}, {2230, 4461}, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    setting("情景题按钮", k.count);
    reopen();
    EXPECT_FALSE(h.app().ended());
    for (int t = 1; t <= 12; ++t) {
      // Question tile t and answer tile t + 12 share one place, so both must be moved or parked
      // together.
      for (const std::string& name : {"Command" + std::to_string(t), "Command" + std::to_string(t + 12)}) {
        if (t > k.inPlay) {
          EXPECT_DOUBLE_EQ(c(name).top, -5000) << name;
          continue;
        }
        // Tiles fill row by row. With 8 tiles, tile 7 has column (7 - 1) % 4 = 2 and row (7 - 1) /
        // 4 = 1, which gives left 6920 and top 4150.
        EXPECT_DOUBLE_EQ(c(name).left, k.lefts[(t - 1) % k.perRow]) << name;
        EXPECT_DOUBLE_EQ(c(name).top, k.tops[(t - 1) / k.perRow]) << name;
      }
    }
    if (k.inPlay < 12) {  // the tiles out of play lie wholly above the screen
      // A negative top alone would not prove that a tile is out of sight, since a tall one could
      // still reach into view; its lower edge is checked as well.
      rt::Control& parked = c("Command" + std::to_string(k.inPlay + 1));
      EXPECT_LT(parked.top + parked.height, 0);
    }
  }
}
