// The 20-point risk screen played through its controls: reached from the 10-point screen, a
// question lost and one won back after time-up, then the final scoreboard; the stake of 20 as a
// whole 16-bit score; group selection and the score mirrors.
#include "fexian2_fixture.h"

using namespace risk20test;

TEST_F(Risk20Test, PlaysTwentyPointQuestionsFromTheTenPointScreenToTheFinalScoreboard) {
  setScore(1, "40");
  setScore(3, "100");
  setScore(12, "99");
  h.open("fexian1");
  ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
  ASSERT_TRUE(h.shown("fexian2"));
  EXPECT_FALSE(h.shown("fexian1"));
  EXPECT_EQ(h.app().active()->caption, "第四轮>>>>风险题二十分");

  // No introduction: the play area is open at once, the question backdrop plays from the load.
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_TRUE(c("dhf1").movie().empty());
  EXPECT_EQ(c("bjflash").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));
  EXPECT_TRUE(c("bjflash").playing());
  EXPECT_EQ(c("ShockwaveFlash1").movie(), h.contentPath("\\答案.swf"));
  EXPECT_EQ(c("ShockwaveFlash3").movie(), h.contentPath("\\问题.swf"));
  EXPECT_FALSE(c("ShockwaveFlash1").playing());
  EXPECT_FALSE(c("ShockwaveFlash3").playing());
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_EQ(c("qq4").text(), "40");  // group 1's, whichever score box was filled last
  h.advance(10);
  EXPECT_EQ(c("qq4").text(), "40");
  for (int k = 1; k <= 12; ++k) EXPECT_TRUE(c("Command" + std::to_string(k)).enabled) << k;

  // Group 3 chooses question 2, answers wrongly and loses 20.
  ASSERT_TRUE(click("La3"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("qq4").text(), "100");
  ASSERT_TRUE(click("Command2"));
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_EQ(c("Text1").text(), "Q2");
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_TRUE(c("Command14").visible);
  ASSERT_TRUE(click("Command25"));  // the stored 60 seconds
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_TRUE(c("ShockwaveFlash1").playing());
  EXPECT_EQ(c("Label1").text(), "01:00");
  h.advance(1000);
  EXPECT_EQ(c("Label1").text(), "01:00");
  h.advance(1000);
  EXPECT_EQ(c("Label1").text(), "00:59");
  ASSERT_TRUE(click("Command14"));
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_FALSE(c("Label1").visible);
  EXPECT_EQ(c("Label1").text(), "00:02:00");
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_EQ(c("Text2").text(), "A2");
  EXPECT_FALSE(c("Command14").visible);
  ASSERT_TRUE(click("C03"));
  EXPECT_EQ(c("tt3").text(), "80");
  EXPECT_EQ(score(3), "80");  // stored at once
  EXPECT_EQ(c("qq4").text(), "80");
  EXPECT_EQ(c("ShockwaveFlash4").movie(), h.contentPath("\\扣分.swf"));
  EXPECT_TRUE(c("ShockwaveFlash4").playing());
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\k.swf"));
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("La3").fore, 0xFFu);
  EXPECT_FALSE(c("Text2").visible);
  h.advance(2999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_FALSE(c("sh8").playing());

  // The next question runs out of time: nothing is lost, and the group can still be judged.
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("Command5"));
  ASSERT_TRUE(click("Command25"));
  h.advance(60999);
  EXPECT_TRUE(c("aaaa").visible);
  h.advance(1);
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:00");
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
  EXPECT_EQ(score(3), "80");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_EQ(c("Text1").text(), "Q5");
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(score(3), "100");
  EXPECT_EQ(c("ShockwaveFlash2").movie(), h.contentPath("\\加分.swf"));
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\x.swf"));
  EXPECT_FALSE(c("Text1").visible);

  ASSERT_TRUE(menu("顺序>结束>确定"));
  EXPECT_TRUE(h.shown("chji5"));
  for (const char* s : {"fexian1", "fexian2", "fexian3"}) EXPECT_FALSE(h.loaded(s)) << s;
  EXPECT_EQ(score(3), "100");
  EXPECT_FALSE(h.app().ended());
}

TEST_F(Risk20Test, TheStakeOfTwentyIsWonAndLostAsAWholeSixteenBitScore) {
  open20();
  expectJudgements(
      {
          {"85", "105", "65"},
          {"100", "120", "80"},
          {"15", "35", "-5"},
          {"-30", "-10", "-50"},
          {"0", "20", "-20"},
          {"", "20", "-20"},
          {"abc", "20", "-20"},
          {"2.5", "22", "-18"},
          {"3.5", "24", "-16"},
          {"1.5", "22", "-18"},
          {"-5", "15", "-25"},
          {"32767", "32767", "32747"},
          {"-32760", "-32740", "-32768"},
      },
      [this](const Judged& row, bool) { return chooseWithScore(7, row.stored); },
      [this](const Judged&, bool) { EXPECT_TRUE(visiblePairs().empty()); });
}

TEST_F(Risk20Test, GroupsAreChosenByLabelScoreBoxOrBigBoxAndEveryScoreChangeIsMirrored) {
  setScore(1, "50");
  setScore(2, "60");
  setScore(5, "70");
  open20();
  // The markers of groups 10 to 12 are those of the show, the last two parenthesised.
  for (auto [label, marker] : {std::pair{"La10", "⑩"}, {"La11", "⑾"}, {"La12", "⑿"}}) {
    ASSERT_TRUE(click(label)) << label;
    EXPECT_EQ(c("qq3").text(), marker) << label;
  }
  close20();

  h.setField(Db::Contest, "shzh", "小组数", "2");
  open20();
  ASSERT_TRUE(click("La2"));
  // A label leaves the big boxes' colours alone; a big box recolours both.
  EXPECT_EQ(c("La2").fore, 0xFFu);
  EXPECT_EQ(c("la1").fore, 0xFF0000u);
  EXPECT_EQ(c("Text8").fore, 0xFFu);
  ASSERT_TRUE(click("Text9"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_EQ(c("Text9").fore, 0xFFu);
  EXPECT_EQ(c("Text8").fore, 0xFF0000u);
  ASSERT_TRUE(click("Text8"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(c("qq4").text(), "50");
  EXPECT_EQ(c("Text8").fore, 0xFFu);
  EXPECT_EQ(c("la1").fore, 0xFFu);

  // Judged scores of groups 1 and 2 reach their big boxes at once.
  ASSERT_TRUE(click("C01"));
  EXPECT_EQ(c("Text8").text(), "30");
  ASSERT_TRUE(click("Text9"));
  ASSERT_TRUE(click("jjf2"));
  EXPECT_EQ(c("Text9").text(), "80");

  // A score stored by another screen shows here within a tick in its box; the display stays
  // with the current group.
  setScore(5, "75");
  h.advance(1000);
  EXPECT_EQ(c("tt5").text(), "75");
  EXPECT_EQ(c("qq4").text(), "80");
  EXPECT_EQ(c("qq3").text(), "②");
}

TEST_F(Risk20Test, AScoreTypedIntoAnotherGroupsUnlockedBoxIsStoredWithinASecond) {
  setScore(5, "10");
  open20();
  ASSERT_TRUE(click("La3"));
  EXPECT_TRUE(c("tt5").locked);
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  // Tab takes the caret to group 5's box without a click (a click would select group 5).
  ASSERT_TRUE(tabTo("tt5"));
  h.key('\b');
  h.key('\b');
  h.type("125");
  EXPECT_EQ(c("tt5").text(), "125");
  EXPECT_EQ(c("qq4").text(), "100");  // group 5 is not the current group: the display stays
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  h.type("9");  // three characters at most
  EXPECT_EQ(c("tt5").text(), "125");
  EXPECT_EQ(score(5), "10");
  h.advance(1000);
  EXPECT_EQ(score(5), "125");
  ASSERT_TRUE(menu("管理>成绩锁定>锁定"));
  EXPECT_TRUE(c("tt5").locked);
  h.advance(1000);
  EXPECT_EQ(score(5), "125");
}
