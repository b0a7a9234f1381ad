// Buzz capture on the tie-break screen: the host's countdown with its false starts, the
// designated-group mode, shared and upper-case keys, and keys taken once per load.
#include "extra_fixture.h"

using namespace extratest;

TEST_F(ExtraTest, AKeyDuringTheHostCountdownIsAFalseStartAndStillAnswers) {
  h.setField(Db::Contest, "01", "成绩2", "70");
  openRound();
  type("h");  // the first countdown after the load counts from 04: a key at once is early
  EXPECT_EQ(focus(), "qd3");
  EXPECT_TRUE(c("djs0").visible);
  EXPECT_EQ(c("djs0").picture, c("pp1").picture);
  type("2");
  EXPECT_EQ(c("ShockwaveFlash4").movie(), movie("\\扣分.swf"));
  EXPECT_TRUE(c("ShockwaveFlash4").playing());
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), movie("\\抢答扣分.swf"));
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(c("djs4").text(), "05");
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_EQ(capture(), "h||2|2");
  EXPECT_TRUE(clockRunning());
  type("3");  // locked in
  EXPECT_EQ(capture(), "h||2|2");
  h.advance(3000);
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_EQ(score(2), "70");  // a false start costs nothing

  // After a judgement the next countdown runs from 05 to the start light; a key after it is in time.
  ASSERT_TRUE(click("C02"));
  EXPECT_EQ(score(2), "68");
  h.advance(3000);
  type("h");
  const char* const ladder[][2] = {{"05", "准备"}, {"04", "准备"}, {"03", "03"},
                                   {"02", "02"},   {"01", "01"},   {"00", "开始"}};
  for (auto& step : ladder) {
    SCOPED_TRACE(step[0]);
    EXPECT_EQ(c("djs4").text(), step[0]);
    EXPECT_EQ(c("djs0").text(), step[1]);
    h.advance(1000);
  }
  EXPECT_FALSE(countdownRunning());
  int early = c("ShockwaveFlash4").playCount();
  type("9");
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), early);
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
  EXPECT_FALSE(c("djs0").visible);
}

TEST_F(ExtraTest, TheHostKeyCancelsAndAStrayKeyRearmsTheHostBox) {
  openRound();
  type("h");
  h.advance(1500);
  type("x");  // a stray key in the countdown: signalled, and the host's box waits again
  EXPECT_EQ(c("sh8").movie(), movie("\\抢答扣分.swf"));
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(focus(), "qd3");
  EXPECT_EQ(capture(), "|||");
  EXPECT_FALSE(clockRunning());
  type("h");  // the host's key in its own box: back to the free phase
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(capture(), "|||");
  type("H");  // upper case counts as the host's key
  EXPECT_EQ(focus(), "qd3");
  EXPECT_TRUE(countdownRunning());
}

TEST_F(ExtraTest, TheDesignatedGroupModeLetsOnlyItsKeyThrough) {
  h.setField(Db::Contest, "shzh", "ZB小组", "7");
  openRound();
  type("/");
  EXPECT_EQ(focus(), "qd2");
  type("3");  // swallowed
  EXPECT_EQ(capture(), "/|||");
  EXPECT_TRUE(visiblePairs() == std::vector<int>{1});
  type("7");
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});
  EXPECT_EQ(capture(), "7|7||7");  // the key stays in qd2 as well
  EXPECT_TRUE(clockRunning());
  ASSERT_TRUE(click("jjf7"));
  EXPECT_EQ(score(7), "102");
  EXPECT_EQ(focus(), "qd1");  // the next buzz is taken in the free phase
}

TEST_F(ExtraTest, SharedAndUpperCaseKeysAndKeysTakenOncePerLoad) {
  h.setField(Db::Contest, "anniu1", "cn", "e");
  h.setField(Db::Contest, "anniu1", "fn", "e");
  openRound();
  type("E");  // lower-cased; both groups match and the higher one is current, with one cue
  EXPECT_EQ(visiblePairs(), std::vector<int>{6});
  EXPECT_EQ(redLabels(), std::vector<int>{6});
  EXPECT_EQ(c("ShockwaveFlash5").playCount(), 1);
  EXPECT_EQ(c("z1").text(), "e");

  // A key changed while the screen stays loaded counts from its next load.
  h.setField(Db::Contest, "anniu1", "cn", "k");
  ASSERT_TRUE(menu("重新抢答"));
  type("k");
  EXPECT_EQ(capture(), "|||");
  ASSERT_TRUE(menu("返回>主界面"));
  openRound();
  type("k");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
}

TEST_F(ExtraTest, AHostKeyThatIsAlsoAGroupKeyCountsDownAndAnswers) {
  h.setField(Db::Contest, "anniu1", "qqn", "3");  // the host shares group 3's key
  openRound();
  type("3");  // in the free box: the countdown starts and group 3 answers at once
  EXPECT_EQ(focus(), "qd3");
  EXPECT_TRUE(countdownRunning());
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_TRUE(clockRunning());
  type("3");  // in the host's box: no false start; accepted, then cancelled back to the free box
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 0);
  EXPECT_FALSE(countdownRunning());
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(capture(), "|||");
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(redLabels(), std::vector<int>{3});
  EXPECT_EQ(c("qq3").text(), "③");
}

TEST_F(ExtraTest, ACountdownThatRanOutStartsAgainFromTheTop) {
  openRound();
  type("h");
  h.advance(4000);  // the first countdown after the load runs out on the start light
  EXPECT_EQ(c("djs4").text(), "00");
  EXPECT_FALSE(countdownRunning());
  ASSERT_TRUE(click("Command25"));  // a re-arm that leaves the countdown alone
  EXPECT_EQ(focus(), "qd1");
  EXPECT_TRUE(c("djs0").visible);
  type("h");  // the next host key counts from 05 down to the start light and stops there
  EXPECT_EQ(c("djs0").text(), "准备");
  h.advance(5000);
  EXPECT_EQ(c("djs4").text(), "00");
  EXPECT_EQ(c("djs0").text(), "开始");
  EXPECT_FALSE(countdownRunning());
  type("2");  // after the start light: in time
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 0);
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
}
