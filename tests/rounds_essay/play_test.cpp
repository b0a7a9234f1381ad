// The essay round played through its controls: the start state, a question opened, timed,
// revealed and judged, the scores a correct answer gives, and the way on to the next screen.
#include "essay_fixture.h"

using namespace essaytest;

TEST_F(EssayTest, PlaysAnEssayQuestionFromOpeningToTheNextScreen) {
  setScore(1, "70");
  setScore(5, "90");
  setting("论述题时间", "120");
  setting("程序选择", "16");
  h.open("lunshu");
  EXPECT_FALSE(c("dh1").visible);  // the intro waits for the first tick
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  // This step and the 4999 below add up to 5000 ms, by which time the intro is gone and the
  // question background is loaded.
  h.advance(1);
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\lunshuti.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_EQ(c("qq4").text(), "70");
  EXPECT_EQ(c("Text8").text(), "70");
  h.advance(4999);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_EQ(c("bjflash").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));

  ASSERT_TRUE(click("tt5"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
  EXPECT_EQ(redLabels(), std::vector<int>{5});
  EXPECT_EQ(c("qq3").text(), "⑤");
  EXPECT_EQ(c("qq4").text(), "90");

  // Tile 3 and its answer tile are twelve numbers apart, so opening Command3 uses it up and brings
  // out Command15.
  ASSERT_TRUE(click("Command3"));
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_EQ(c("Text1").text(), "E3");
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_TRUE(c("Command15").visible);

  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "02:00");
  // The first tick does not lower the display: three seconds take 120 down to 118.
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "01:58");
  ASSERT_TRUE(click("Command15"));  // revealing stops and hides the clock, leaving its caption
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_FALSE(c("Label1").visible);
  EXPECT_EQ(c("Label1").text(), "01:58");
  EXPECT_TRUE(c("ShockwaveFlash1").playing());
  EXPECT_EQ(c("Text2").text(), "EA3");
  EXPECT_FALSE(c("Text1").visible);

  // Judging adds 10 to the 90 stored above and hides the pair, while the red label stays on group
  // 5.
  ASSERT_TRUE(click("jjf5"));
  EXPECT_EQ(score(5), "100");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(redLabels(), std::vector<int>{5});
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\x.swf"));
  EXPECT_EQ(c("ShockwaveFlash2").movie(), h.contentPath("\\加分.swf"));
  for (const char* t : {"Text1", "Text2", "Text3", "Text2e"}) EXPECT_FALSE(c(t).visible) << t;
  expectPlace("timuxianshi", 0, 6000, 12615, 4815);
  h.advance(3500);
  EXPECT_FALSE(c("sh8").visible);

  // The group is chosen again because judging hid its buttons; C05 could not be clicked otherwise.
  ASSERT_TRUE(click("La5"));
  ASSERT_TRUE(click("C05"));
  EXPECT_EQ(score(5), "100");  // a wrong answer changes nothing
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\k.swf"));
  EXPECT_EQ(c("ShockwaveFlash4").movie(), h.contentPath("\\扣分.swf"));

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded("lunshu"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"qida1"});
}

// Text without a number counts as 0, so "abc" gives 10. Halves go to the even neighbour: 2.5 ends
// at 12 and 3.5 at 14. Results beyond the signed 16-bit range stop at its ends, 32767 and -32768.
TEST_F(EssayTest, ACorrectAnswerAddsTenToTheScoreAsItStands) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"90", "100"}, {"", "10"},    {"abc", "10"},   {"-10", "0"},     {"-25", "-15"},
               {"2.5", "12"}, {"3.5", "14"}, {"999", "1009"}, {"9e9", "32767"}, {"-9e9", "-32768"}};
  openRound();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before);
    setScore(7, k.before);
    h.advance(1000);  // the save tick reads the new score
    ASSERT_TRUE(click("La7"));
    ASSERT_TRUE(click("jjf7"));
    EXPECT_EQ(c("tt7").text(), k.after);
    EXPECT_EQ(score(7), k.after);
    EXPECT_EQ(c("qq4").text(), k.after);
  }
}

TEST(EssayRouting, EveryProgrammeThatReachesTheRoundLeadsOn) {
  // The choice is matched as text: "16" leads to qida1, but "016" leads nowhere.
  testsupport::expectRoutes(
      "lunshu", {{"12", "qida2"}, {"16", "qida1"}, {"17", "gzh1"}, {"1", ""}, {"016", ""}, {"", ""}},
      [](Harness& h) {
        testsupport::openAndChoose(h, "lunshu", "La3");
        h.advance(2000);
      },
      [](Harness& h, const testsupport::Route& r) {
        if (*r.next) return;
        // No next screen: group 1 is current, and the answer clock is gone.
        testsupport::expectGroupOneCurrent(h, "lunshu");
        EXPECT_FALSE(h.ctl("lunshu", "aaaa").visible);
        EXPECT_EQ(h.ctl("lunshu", "Label1").text(), "01:59");  // stopping writes no caption
      });
}

TEST_F(EssayTest, LeavingStoresTypedScoresAndSettings) {
  openRound();
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(click("tt6"));
  // Three backspaces clear the old score, so that the stored text is 42 and not an appended
  // number.
  h.type("\b\b\b42");
  menu("管理>倒计时查看设置>开");
  ASSERT_TRUE(click("textdjs"));
  // The digit lands behind the 120 already there, which gives 1205.
  h.type("5");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_FALSE(h.loaded("lunshu"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_EQ(score(6), "42");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "论述题时间"), "1205");
}

TEST_F(EssayTest, AnUnreadableBankIsReportedAndTheRoundGoesOn) {
  // The table goes before the screen opens, so the load itself meets the failure. Scores live in
  // the other database and still count, from 100 to 110.
  h.exec(Db::Questions, "DROP TABLE \"论述题\";");
  openRound();
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_NE(c("lblProblem").text().find("论述题"), std::string::npos);
  ASSERT_TRUE(click("Command1"));
  EXPECT_EQ(c("Text1").text(), "");
  ASSERT_TRUE(click("Command13"));
  ASSERT_TRUE(click("jjf1"));
  EXPECT_EQ(score(1), "110");
  EXPECT_FALSE(h.app().ended());
}
