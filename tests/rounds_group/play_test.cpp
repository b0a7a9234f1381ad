// The group-question round played through its controls: start-up, a judged question from tile to
// next screen, the group round's own settings and bank, its clock captions and its routing table.
#include "group_fixture.h"

using namespace grouptest;

TEST_F(GroupTest, PlaysARoundFromOpeningToTheNextScreen) {
  h.setField(Db::Contest, "01", "成绩", "30");
  h.setField(Db::Contest, "01", "成绩3", "95");
  h.setField(Db::Contest, "shzh", "小组题时间", "20");
  h.setField(Db::Contest, "shzh", "程序选择", "9");
  h.open("xzi");
  EXPECT_EQ(h.screen("xzi").caption, "小组题");
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), media("\\动画录像图片存放处\\片头背景动画\\xzb.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  EXPECT_TRUE(c("bbb").visible);  // the default background, loaded but still
  EXPECT_EQ(c("bbb").movie(), media("\\动画录像图片存放处\\片头背景动画\\bj.swf"));
  EXPECT_FALSE(c("bbb").playing());
  h.advance(1);
  EXPECT_EQ(c("qq4").text(), "30");  // group 1's score, not that of the last box filled
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  h.advance(4999);
  EXPECT_EQ(c("bjflash").movie(), media("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));
  EXPECT_TRUE(c("dh1").visible);  // the intro plays on for a second more
  EXPECT_EQ(c("dhf1").playCount(), 1);
  h.advance(1000);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());

  ASSERT_TRUE(click("La3"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(c("qq4").text(), "95");
  ASSERT_TRUE(click("Command2"));
  EXPECT_EQ(c("Text1").text(), "G2");
  EXPECT_TRUE(c("Command14").visible);
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "00:20");
  h.advance(5000);
  EXPECT_EQ(c("Label1").text(), "00:16");
  ASSERT_TRUE(click("Command14"));
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:59");  // this screen's stops leave "00:59"
  EXPECT_EQ(c("Text2").text(), "H2");

  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(c("tt3").text(), "105");
  EXPECT_EQ(score(3), "105");
  EXPECT_EQ(c("qq4").text(), "105");
  EXPECT_EQ(c("ShockwaveFlash2").movie(), media("\\加分.swf"));
  EXPECT_EQ(c("sh8").movie(), media("\\x.swf"));
  EXPECT_TRUE(visiblePairs().empty());
  h.advance(2999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);  // the overlay shows 3000 ms
  EXPECT_FALSE(c("sh8").visible);

  ASSERT_TRUE(click("La5"));
  ASSERT_TRUE(click("C05"));
  EXPECT_EQ(score(5), "100");  // a wrong answer changes nothing
  EXPECT_EQ(c("ShockwaveFlash4").movie(), media("\\扣分.swf"));

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded("xzi"));
  EXPECT_TRUE(h.shown("bida2"));
  EXPECT_EQ(score(3), "105");
  EXPECT_FALSE(h.app().ended());
}

TEST_F(GroupTest, ReadsItsOwnRandomSwitchAndBank) {
  struct Case {
    const char* groupSwitch;
    const char* requiredSwitch;
    double lastDraw;
    const char* offset;
    const char* tile5Opens;
  } cases[] = {
      {"不随机", "随  机", 0.5, "0", "G5"},
      {"随  机", "不随机", 7.0 / 12, "7", "G12"},
      {"", "不随机", 0.9999, "12", "G5"},  // 12 acts as 0
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.groupSwitch);
    h.setField(Db::Contest, "shzh", "小组题随机", k.groupSwitch);
    h.setField(Db::Contest, "shzh", "必答题随机", k.requiredSwitch);
    h.random.queue.assign(9, 0.3);
    h.random.queue.push_back(k.lastDraw);
    openRound();
    EXPECT_EQ(c("Text14").text(), k.offset);
    ASSERT_TRUE(click("Command5"));
    EXPECT_EQ(c("Text1").text(), k.tile5Opens);
    leave();
  }
}

TEST_F(GroupTest, BeforeTheDrawTheDesignOffsetCountsOne) {
  h.open("xzi");                    // the layout pass has not run yet: Text14 still holds "01随机"
  ASSERT_TRUE(click("Command38"));  // the intro covers the tiles until it is closed
  ASSERT_TRUE(click("Command12"));
  EXPECT_EQ(c("Text1").text(), "G1");
  h.advance(10);
  EXPECT_EQ(c("Text14").text(), "0");
}

TEST_F(GroupTest, EveryStopOfTheClockLeavesItsOwnCaption) {
  h.setField(Db::Contest, "shzh", "小组题时间", "3");
  openRound();
  struct Case {
    const char* how;
    const char* caption;
  } cases[] = {{"clock", "00:59"}, {"answer", "00:59"}, {"time-up", "59"}};
  int tile = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    ASSERT_TRUE(click("Command" + std::to_string(tile)));
    ASSERT_TRUE(click("Command25"));
    h.advance(1000);
    EXPECT_EQ(c("Label1").text(), "00:03");
    const std::string how = k.how;
    if (how == "clock") {
      ASSERT_TRUE(click("Label1"));
    } else if (how == "answer") {
      ASSERT_TRUE(click("Command" + std::to_string(12 + tile)));
    } else {
      h.advance(3000);
    }
    EXPECT_FALSE(c("aaaa").visible);
    EXPECT_FALSE(c("Label1").visible);
    EXPECT_EQ(c("Label1").text(), k.caption);
    h.advance(4000);
    ++tile;
  }
  // Time-up played its overlay and brought back the question of the last tile opened.
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66 * kSx);
}

TEST_F(GroupTest, NextScreenFollowsTheRoutingTable) {
  struct Case {
    const char* programme;
    const char* next;  // empty: none
  } cases[] = {
      {"5", "bida3"},   {"6", "qida2"},  {"11", "qida2"}, {"7", "fexian1"}, {"8", "fexian1"}, {"13", "fexian1"},
      {"9", "bida2"},   {"10", "qida1"}, {"12", "qida1"}, {"14", "qida1"},  {"15", "qida1"},  {"16", "lunshu"},
      {"17", "lunshu"}, {"1", ""},       {"19", ""},      {"09", ""},       {" 9", ""},       {"", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.programme);
    h.setField(Db::Contest, "shzh", "程序选择", k.programme);
    openRound();
    ASSERT_TRUE(click("Command25"));
    ASSERT_TRUE(menu("顺序>确定"));
    if (*k.next) {
      EXPECT_TRUE(h.shown(k.next));
      EXPECT_FALSE(h.loaded("xzi"));
      h.app().dispatch([&] {
        h.app().show("zhujm");
        h.app().unload(k.next);
      });
    } else {
      // No next round for this programme: the round stays, stopped, and says why.
      EXPECT_TRUE(h.shown("xzi"));
      EXPECT_FALSE(c("aaaa").visible);
      EXPECT_TRUE(c("lblProblem").visible);
      EXPECT_NE(c("lblProblem").text().find(std::string("“") + k.programme + "”"), std::string::npos);
      leave();
    }
    EXPECT_FALSE(h.app().ended());
  }
}

TEST_F(GroupTest, MenusStoreScoresAndSettingsAndKeepTheQuestionTextsReadOnly) {
  openRound();
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));  // greyed
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt4"));
  h.type("\b\b\b77");
  EXPECT_EQ(c("qq4").text(), "77");
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画2"));
  EXPECT_EQ(setting("小组必答小背景"), "2");
  EXPECT_EQ(setting("个人必答小背景"), "1");  // the required rounds' setting is untouched
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), media("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景2.swf"));
  ASSERT_TRUE(menu("播放>录像2"));
  EXPECT_EQ(c("MediaPlayer1").url(), media("\\动画录像图片存放处\\小组题\\小组题录像2.mpg"));
  ASSERT_TRUE(click("gg26"));
  ASSERT_TRUE(menu("播放>动画1"));
  EXPECT_EQ(c("dhf1").movie(), media("\\动画录像图片存放处\\小组题\\小组题动画1.swf"));
  h.advance(60000);
  EXPECT_TRUE(c("dh1").visible);  // a later animation plays until it is closed
  ASSERT_TRUE(click("Command38"));
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_EQ(c("tttt").text().rfind("小组题使用方法：", 0), 0u);
  EXPECT_NE(c("tttt").text().find("2、其他参看个人必答题帮助。"), std::string::npos);
  ASSERT_TRUE(click("hhhhh"));
  ASSERT_TRUE(click("Command1"));
  EXPECT_TRUE(c("Text1").locked);
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(score(4), "77");
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.loaded("xzi"));
}

TEST_F(GroupTest, TheZoomedViewFillsTheQuestionAreaAndMovesOnlyARunningQuestionClock) {
  openRound();
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(click("Command25"));
  struct Step {
    const char* click;
    const char* shown;      // the one question box on view; empty: none
    bool zoomed;            // panel over the whole question area, its picture behind the text
    double clockL, clockT;  // twips on the screen
  } steps[] = {
      {"Text1", "Text3", true, 12587, 8510},  // the zoomed question takes the clock along
      {"Text3", "Text1", false, 4902, 4560},  // back: the clock lands left of its design place
      {"Command13", "Text2", false, 4902, 4560},
      {"Text2", "Text2e", true, 4902, 4560},  // the answer's zoom never moves the clock
      {"jjf1", "", false, 4902, 4560},        // judging ends the zoom with no text on view
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    ASSERT_TRUE(click(s.click));
    for (const char* box : {"Text1", "Text2", "Text3", "Text2e"})
      EXPECT_EQ(c(box).visible, std::string(box) == s.shown) << box;
    const rt::Control& panel = c("timuxianshi");
    EXPECT_NEAR(panel.left, 0, 1);
    EXPECT_NEAR(panel.top, s.zoomed ? 0 : 6000, 1);
    EXPECT_NEAR(panel.width, 12615, 1);
    EXPECT_NEAR(panel.height, s.zoomed ? 10815 : 4815, 1);
    EXPECT_EQ(c("bjtp").visible, s.zoomed);
    EXPECT_EQ(c("bjflash").visible, !s.zoomed);
    EXPECT_NEAR(c("aaaa").left, s.clockL, 1);
    EXPECT_NEAR(c("aaaa").top, s.clockT, 1);
  }
}
