// The scenario-case round played through its controls: the start state, a question opened,
// timed, revealed and judged, and the way on to the next screen of the programme.
#include "scenario_fixture.h"

using namespace scenariotest;

// One question runs through the whole round for group 3. The order matters: the intro has to end
// before a tile can be clicked, and the pair has to be brought back by a new selection before a
// second judgement.
TEST_F(ScenarioTest, PlaysACaseFromOpeningToTheNextScreen) {
  setScore(1, "90");
  setScore(3, "100");
  setting("情景题时间", "120");
  setting("程序选择", "13");
  h.open("qjal");
  // The intro waits for the first tick; group 1 is current from the start.
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(redLabels(), std::vector<int>{1});
  h.advance(1);
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_TRUE(c("dhf1").playing());
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\qjal.swf"));
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_EQ(c("qq4").text(), "90");
  EXPECT_FALSE(click("Command2"));  // the intro covers the tiles
  // 1 + 4999 ms brings the intro to its end at 5000 ms; the background movie is then in place.
  h.advance(4999);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  EXPECT_TRUE(c("bjflash").movie().ends_with("timubj.swf"));

  ASSERT_TRUE(click("La3"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("qq4").text(), "100");

  // With offset 0 tile 2 opens question 2. It is disabled and its answer tile, number 2 + 12 = 14,
  // appears.
  ASSERT_TRUE(click("Command2"));
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_EQ(c("Text1").text(), "C2");
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_TRUE(c("Command14").visible);

  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "02:00");
  // The first tick shows the full time again, so two seconds bring the label from "02:00" to
  // "01:59", not "01:58".
  h.advance(2000);
  EXPECT_EQ(c("Label1").text(), "01:59");

  ASSERT_TRUE(click("Command14"));  // revealing stops and hides the clock
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "03:00");
  EXPECT_TRUE(c("ShockwaveFlash1").playing());
  EXPECT_EQ(c("Text2").text(), "CA2");
  EXPECT_TRUE(c("Text2").visible);
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("Command14").visible);
  // Five more seconds would move the label if the clock were merely hidden and still running.
  h.advance(5000);
  EXPECT_EQ(c("Label1").text(), "03:00");

  // A right answer adds ten, 100 to 110, and hides the judging pair so that one click cannot be
  // repeated by mistake. The group stays current, as its red label shows.
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(c("tt3").text(), "110");
  EXPECT_EQ(score(3), "110");  // stored at once
  EXPECT_EQ(c("qq4").text(), "110");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(redLabels(), std::vector<int>{3});
  EXPECT_EQ(c("ShockwaveFlash2").movie(), h.contentPath("\\加分.swf"));
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\x.swf"));
  EXPECT_FALSE(c("Text2").visible);
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  // The overlay lasts 3500 ms; checking at 3499 and again 1 ms later pins both sides of the limit.
  h.advance(3499);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_FALSE(c("sh8").playing());

  // The pair went away with the last judgement, so the group must be selected again before the
  // wrong-answer button can be clicked.
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("C03"));  // a wrong answer costs nothing and stores nothing
  EXPECT_EQ(c("tt3").text(), "110");
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\k.swf"));
  EXPECT_EQ(c("ShockwaveFlash4").movie(), h.contentPath("\\扣分.swf"));
  EXPECT_TRUE(visiblePairs().empty());

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded("qjal"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"bida3"});
  EXPECT_EQ(score(3), "110");
  EXPECT_FALSE(h.app().ended());
}

// Tile t opens question (t - 1 + offset) % 12 + 1. With offset 5, tile 8 gives 12 % 12 + 1 = 1, so
// the numbering wraps after question 12. An offset of 12 acts like 0.
TEST_F(ScenarioTest, TilesOpenTheQuestionsThatFollowTheOffset) {
  h.open("qjal");
  struct Case {
    const char* offset;
    std::vector<int> opened;  // question opened by tiles 1..12
  } cases[] = {
      {"0", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"5", {6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5}},
      {"11", {12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.offset);
    // Each case uses up all twelve tiles, so the screen is loaded afresh. The offset is written
    // after that, because loading sets it as well.
    reopen();
    c("Text14").setText(k.offset);
    for (int tile = 1; tile <= 12; ++tile) {
      ASSERT_TRUE(click("Command" + std::to_string(tile))) << tile;
      EXPECT_EQ(c("Text1").text(), "C" + std::to_string(k.opened[tile - 1])) << tile;
    }
  }
}

// With offset 5, tiles 1 and 2 open questions 6 and 7. Both are opened before either answer is
// revealed, so an answer tile that followed the last opened question would show "CA7" for tile 1.
TEST_F(ScenarioTest, EachAnswerTileRevealsItsOwnQuestion) {
  openRound();
  c("Text14").setText("5");
  click("Command1");
  click("Command2");
  ASSERT_TRUE(click("Command13"));
  EXPECT_EQ(c("Text2").text(), "CA6");  // tile 1's answer, not the last opened
  EXPECT_FALSE(c("Command13").visible);
  EXPECT_TRUE(c("Command14").visible);
  EXPECT_FALSE(c("Command1").enabled);
  // A used tile stays used; its place shows nothing clickable any more.
  EXPECT_FALSE(click("Command1"));
  ASSERT_TRUE(click("Command14"));
  EXPECT_EQ(c("Text2").text(), "CA7");
}

TEST_F(ScenarioTest, AQuestionTheBankLacksShowsEmptyAndTheRoundGoesOn) {
  // The bank holds number 1 twice and one record whose number is not numeric. Question 3 is
  // absent, so tile 3 finds nothing, yet it is used up and gets its answer tile like the others.
  fillBank(h, "情景案例", {{"1", "C1", "CA1"}, {"1", "dup", "dup"}, {"x", "bad", "bad"}});
  openRound();
  ASSERT_TRUE(click("Command1"));
  EXPECT_EQ(c("Text1").text(), "C1");  // the first of two records with one number
  ASSERT_TRUE(click("Command3"));
  EXPECT_EQ(c("Text1").text(), "");
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_TRUE(c("Command15").visible);
  ASSERT_TRUE(click("Command15"));
  EXPECT_EQ(c("Text2").text(), "");
  EXPECT_FALSE(c("Command15").visible);

  // With no records at all the tile still opens an empty question, and the problem label names the
  // bank concerned.
  fillBank(h, "情景案例", {});
  reopen();
  ASSERT_TRUE(click("Command4"));
  EXPECT_EQ(c("Text1").text(), "");
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_NE(c("lblProblem").text().find("情景案例"), std::string::npos);
}

// The first visit leaves a used tile and group 4 selected. Neither may survive into the next
// visit, and an intro play count of 1 shows that its count started again too.
TEST_F(ScenarioTest, EveryVisitStartsAfresh) {
  setting("程序选择", "14");
  openRound();
  click("Command1");
  click("La4");
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_TRUE(h.shown("xzi"));
  openRound();
  EXPECT_TRUE(c("Command1").enabled);
  EXPECT_FALSE(c("Command13").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_EQ(c("dhf1").playCount(), 1);
}
