// The risk screen as the hub of the end game: switching the stake hides it with its state,
// programme 8's returns leave it hidden with its clock running, and every exit unloads all three
// risk screens.
#include "risk_fixture.h"

using namespace risktest;

TEST_F(RiskTest, SwitchingTheStakeHidesTheScreenWithItsState) {
  h.setField(Db::Contest, "shzh", "风险10分时间", "30");
  openRisk();
  click("La4");
  click("Command3");
  click("Command25");
  h.advance(2000);
  ASSERT_TRUE(menu("选择分数>二十分风险题"));
  EXPECT_TRUE(h.shown("fexian2"));
  EXPECT_FALSE(h.shown("fexian1"));
  ASSERT_TRUE(h.loaded("fexian1"));
  EXPECT_FALSE(c("aaaa").visible);  // the clock stopped
  EXPECT_EQ(c("Label1").text(), "00:59");
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);

  // While hidden the screen goes on reading the scores; no time-up comes.
  setScore(5, "77");
  h.advance(40000);
  EXPECT_EQ(c("tt5").text(), "77");
  EXPECT_FALSE(c("sh8").visible);

  // Back (the other risk screen's 十分风险题): no load step runs, the state is as it was left.
  h.app().dispatch([&] {
    h.app().show("fexian1");
    h.app().hide("fexian2");
  });
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  EXPECT_EQ(c("qq3").text(), "④");
  EXPECT_FALSE(c("Command3").enabled);
  ASSERT_TRUE(click("Command15"));  // the open question's answer tile is still there
  EXPECT_EQ(c("Text2").text(), "S3");

  ASSERT_TRUE(menu("选择分数>三十分风险题"));
  EXPECT_TRUE(h.shown("fexian3"));
  EXPECT_TRUE(h.loaded("fexian2"));
  EXPECT_TRUE(h.loaded("fexian1"));
}

TEST_F(RiskTest, TheTenPointItemIsGreyedOnTheTenPointScreen) {
  openRisk();
  ASSERT_NE(item("选择分数>十分风险题"), nullptr);
  EXPECT_FALSE(item("选择分数>十分风险题")->enabled);
  EXPECT_FALSE(menu("选择分数>十分风险题"));
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));
  EXPECT_TRUE(h.shown("fexian1"));
}

TEST_F(RiskTest, ProgrammeEightReturnsLeaveTheScreenHiddenWithItsClockRunning) {
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  h.setField(Db::Contest, "shzh", "风险10分时间", "20");
  h.app().dispatch([&] {
    h.app().load("bida1");
    h.app().load("qida1");
  });
  openRisk();
  click("Command6");
  click("Command25");
  ASSERT_TRUE(menu("第2轮>确定(程序8专用)"));
  EXPECT_TRUE(h.shown("bida2"));
  EXPECT_FALSE(h.shown("fexian1"));
  EXPECT_TRUE(h.loaded("fexian1"));
  EXPECT_FALSE(h.loaded("bida1"));
  EXPECT_FALSE(h.loaded("qida1"));
  EXPECT_TRUE(c("aaaa").visible);  // still counting, unseen
  h.advance(21000);
  EXPECT_FALSE(c("aaaa").visible);  // its time-up ran on the hidden screen
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));

  // Shown again by the programme: no load step, the same offset and used tiles.
  const std::string offset = c("Text14").text();
  h.app().dispatch([&] { h.app().show("fexian1"); });
  EXPECT_FALSE(c("Command6").enabled);
  EXPECT_EQ(c("Text14").text(), offset);
  EXPECT_TRUE(item("第3轮")->visible);
  ASSERT_TRUE(menu("第3轮>确定(程序8专用)"));
  EXPECT_TRUE(h.shown("bida3"));
  EXPECT_FALSE(h.loaded("bida2"));
  EXPECT_TRUE(h.loaded("fexian1"));
}

TEST_F(RiskTest, ProgrammeEightReturnsAreNotOfferedInOtherProgrammes) {
  h.setField(Db::Contest, "shzh", "程序选择", "08");
  openRisk();
  EXPECT_FALSE(menu("第2轮>确定(程序8专用)"));
  EXPECT_FALSE(menu("第3轮>确定(程序8专用)"));
  EXPECT_FALSE(menu("顺序>论述题"));
  EXPECT_TRUE(h.shown("fexian1"));
}

TEST_F(RiskTest, EveryExitShowsItsScreenAndUnloadsAllThreeRiskScreens) {
  h.setField(Db::Contest, "shzh", "程序选择", "12");
  struct Exit {
    const char* path;
    const char* target;
  };
  expectExits<Exit>({{"顺序>论述题", "lunshu"}, {"顺序>加赛题>确定", "jst"}, {"顺序>结束>确定", "chji5"}},
                    {"fexian1", "fexian2", "fexian3"}, [this](const Exit&) {
                      openRisk();
                      ASSERT_TRUE(menu("选择分数>二十分风险题"));
                      h.app().dispatch([&] {
                        h.app().load("fexian3");
                        h.app().show("fexian1");
                      });
                    });
}

TEST_F(RiskTest, TheConsoleExitStoresATypedScoreAndUnloadsTheRiskScreens) {
  openRisk();
  ASSERT_TRUE(menu("选择分数>三十分风险题"));
  h.app().dispatch([&] { h.app().show("fexian1"); });
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt6"));
  for (int i = 0; i < 3; ++i) h.key('\b');
  h.type("42");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(score(6), "42");
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.loaded("fexian1"));
  EXPECT_FALSE(h.loaded("fexian3"));
}

TEST_F(RiskTest, BoardsAndDialogsOpenOverTheScreen) {
  openRisk();
  click("Command25");
  for (auto [path, screen] :
       {std::pair{"显示成绩", "chji"}, {"排行榜", "chji6"}, {"帮助>关于", "guyu"}, {"返回>退出", "tchu"}}) {
    ASSERT_TRUE(menu(path)) << path;
    EXPECT_TRUE(h.shown(screen)) << path;
    EXPECT_TRUE(h.shown("fexian1")) << path;
    h.app().dispatch([&] { h.app().unload(screen); });
  }
  EXPECT_TRUE(c("aaaa").visible);  // the clock ran on beneath
}

TEST_F(RiskTest, PanelsOpenAndClose) {
  openRisk();
  ASSERT_TRUE(menu("播放>动画2"));
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\风险题\\风险10分动画2.swf"));
  ASSERT_TRUE(click("Command38"));
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  ASSERT_TRUE(menu("播放>录像1"));
  EXPECT_TRUE(c("gg").visible);
  EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath("\\动画录像图片存放处\\风险题\\风险10分录像1.mpg"));
  ASSERT_TRUE(click("gg26"));
  EXPECT_FALSE(c("gg").visible);
  EXPECT_TRUE(c("MediaPlayer1").playing());  // closing the panel does not stop the video
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_EQ(c("tttt").text().rfind("风险题使用方法：", 0), 0u);
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
}

TEST_F(RiskTest, AnAnimationStartedDuringTheIntroductionEndsWithIt) {
  h.open("fexian1");
  h.advance(2000);
  ASSERT_TRUE(menu("播放>动画1"));
  EXPECT_EQ(c("dhf1").movie(), h.contentPath("\\动画录像图片存放处\\风险题\\风险10分动画1.swf"));
  h.advance(5000);
  EXPECT_FALSE(c("dh1").visible);
  ASSERT_TRUE(menu("播放>动画1"));
  h.advance(60000);
  EXPECT_TRUE(c("dh1").visible);  // a later one plays until it is closed
}

TEST_F(RiskTest, AStakeSwitchKeepsATypedSecondsValueAndAZoomView) {
  openRisk();
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  h.key('\b');  // Backspace is refused with the editor's message
  EXPECT_EQ(c("textdjs").text(), "30");
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  h.key(rt::key::Home);
  h.key(0x7f);  // Delete edits
  h.type("4");
  EXPECT_EQ(c("textdjs").text(), "40");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(click("Text1"));  // the question zoom

  ASSERT_TRUE(menu("选择分数>二十分风险题"));
  h.advance(2000);
  h.app().dispatch([&] {
    h.app().show("fexian1");
    h.app().hide("fexian2");
  });
  EXPECT_TRUE(c("Text3").visible);  // the zoom view is still on
  EXPECT_DOUBLE_EQ(c("timuxianshi").top, 0);
  EXPECT_EQ(c("textdjs").text(), "40");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险10分时间"), "30");  // stored only by a commit
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "00:40");
  ASSERT_TRUE(menu("顺序>结束>确定"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险10分时间"), "40");
}
