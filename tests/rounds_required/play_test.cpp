// The second and third required rounds played through their controls: a whole round from the
// opening to the next screen, the two overlay timers, and what each stop of the clock leaves.
#include "required_fixture.h"

using namespace requiredtest;

INSTANTIATE_TEST_SUITE_P(Rounds, RequiredRoundTest, ::testing::Values(kRound2, kRound3), printRound);

TEST_P(RequiredRoundTest, PlaysARoundFromOpeningToTheNextScreen) {
  h.setField(Db::Contest, "01", "成绩3", "100");
  h.setField(Db::Contest, "shzh", "个人必答题时间", "59");
  h.setField(Db::Contest, "shzh", "程序选择", "10");
  h.open(r.screen);
  // The load step shows the background still and plays the intro once over the play area.
  EXPECT_TRUE(c("bbb").visible);
  EXPECT_FALSE(c("bbb").playing());
  EXPECT_EQ(c("bbb").movie(), content("\\动画录像图片存放处\\片头背景动画\\bj.swf"));
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), content("\\动画录像图片存放处\\片头背景动画\\gereb.swf"));
  h.advance(4999);
  EXPECT_EQ(c("dhf1").playCount(), 1);  // no second start of the intro
  EXPECT_FALSE(click("Command2"));      // the intro still covers the tiles
  h.advance(1);
  EXPECT_FALSE(c("dh1").visible);

  ASSERT_TRUE(click("La3"));
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("qq4").text(), "100");
  ASSERT_TRUE(click("Command2"));
  EXPECT_EQ(c("Text1").text(), question(2));
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_TRUE(c("Command14").visible);

  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "00:59");
  h.advance(22000);
  EXPECT_EQ(c("Label1").text(), "00:38");
  ASSERT_TRUE(click("Command14"));  // the answer stops the clock and leaves "00:59"
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:59");
  EXPECT_EQ(c("Text2").text(), answer(2));
  EXPECT_TRUE(c("Text2").visible);

  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(score(3), "110");
  EXPECT_EQ(c("qq4").text(), "110");
  EXPECT_EQ(c("sh8").movie(), content("\\x.swf"));
  EXPECT_FALSE(c("Text2").visible);
  h.advance(2999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);  // a judgement's overlay goes after 3000 ms
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_FALSE(c("sh8").playing());

  ASSERT_TRUE(click("La5"));
  ASSERT_TRUE(click("C05"));  // wrong: nothing changes, nothing is stored
  EXPECT_EQ(c("sh8").movie(), content("\\k.swf"));
  EXPECT_EQ(c("ShockwaveFlash4").movie(), content("\\扣分.swf"));
  EXPECT_EQ(c("tt5").text(), "100");

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded(r.screen));
  EXPECT_FALSE(h.app().ended());
  EXPECT_EQ(score(3), "110");
}

TEST_P(RequiredRoundTest, EveryStopOfTheClockLeavesItsCaption) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "2");
  openRound();
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "00:02");
  ASSERT_TRUE(click("Label1"));  // a click on the running clock
  EXPECT_EQ(c("Label1").text(), "00:59");
  EXPECT_FALSE(c("aaaa").visible);

  ASSERT_TRUE(click("Command25"));
  h.advance(2999);
  EXPECT_FALSE(c("sh8").visible);
  h.advance(1);  // time-up on the tick that shows "00:00", three seconds after a start from 2
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), content("\\s.swf"));
  EXPECT_EQ(c("Label1").text(), r.timeUpCaption);
  EXPECT_FALSE(c("aaaa").visible);
  h.advance(3999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);  // time-up's overlay goes after 4000 ms
  EXPECT_FALSE(c("sh8").visible);
}

TEST_P(RequiredRoundTest, TheOverlayGoesWithTheFirstOfItsTwoTimers) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "1");
  openRound();
  // Time-up 1000 ms after a judgement: "s.swf" replaces "x.swf" and goes 3000 ms after the
  // judgement, by the judgement's timer; time-up's own timer later finds nothing to hide.
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(click("jjf1"));
  h.advance(2000);
  EXPECT_EQ(c("sh8").movie(), content("\\s.swf"));
  h.advance(999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);
  h.advance(3000);
  EXPECT_FALSE(c("sh8").visible);

  // A judgement 2000 ms after time-up shows its movie only until time-up's timer fires.
  ASSERT_TRUE(click("Command25"));
  h.advance(2000);  // time-up
  ASSERT_TRUE(click("la1"));
  h.advance(2000);
  ASSERT_TRUE(click("C01"));
  EXPECT_EQ(c("sh8").movie(), content("\\k.swf"));
  h.advance(1999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);
}

TEST_P(RequiredRoundTest, JudgingComputesTheScoreFromTheBoxAsItStands) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"100", "110"}, {"", "10"}, {"abc", "10"}, {"2.5", "12"}, {"3.5", "14"}, {"-5", "5"}, {"989", "999"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before);
    h.setField(Db::Contest, "01", "成绩4", k.before);
    openRound();
    ASSERT_TRUE(click("tt4"));  // a locked score box still selects its group
    ASSERT_TRUE(click("jjf4"));
    EXPECT_EQ(c("tt4").text(), k.after);
    EXPECT_EQ(score(4), k.after);
    ASSERT_TRUE(click("La4"));
    ASSERT_TRUE(click("C04"));
    EXPECT_EQ(score(4), k.after);
    ASSERT_TRUE(menu("返回>主界面"));
  }
}

TEST_P(RequiredRoundTest, AScoreTypedIntoAnUnlockedBoxIsStoredWithinASecond) {
  openRound();
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt7"));
  ASSERT_TRUE(click("La3"));  // a label takes no focus: the typing still goes into tt7
  h.type("\b\b\b25");
  EXPECT_EQ(c("qq4").text(), "100");  // group 3 is current: group 7's typing leaves the display
  EXPECT_EQ(c("qq3").text(), "③");
  h.type("99");  // a fourth character is refused
  EXPECT_EQ(c("tt7").text(), "259");
  h.advance(1000);
  EXPECT_EQ(score(7), "259");
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  h.type("\b");
  EXPECT_EQ(c("tt7").text(), "259");
}
