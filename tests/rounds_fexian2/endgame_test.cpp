// The 20-point screen's menus: switching the stake with the 10-point screen both ways (the screen
// left is hidden with its state), the greyed items, the programme menus and programme 8's
// returns, the end-game exits that unload all three risk screens, and the panels.
#include "fexian2_fixture.h"

using namespace risk20test;

TEST_F(Risk20Test, SwitchingBetweenTheTenAndTwentyPointScreensKeepsEachOnesState) {
  setSeconds("30");
  setScore(3, "0");
  h.open("fexian1");
  h.advance(7100);
  ASSERT_TRUE(h.click("fexian1", "La2"));
  ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
  ASSERT_TRUE(h.shown("fexian2"));
  h.advance(20);

  // Group 3 current, question 5 open and unanswered, the clock running.
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("Command5"));
  ASSERT_TRUE(click("Command25"));
  h.advance(2000);
  const std::string offset = c("Text14").text();
  ASSERT_TRUE(menu("选择分数>十分风险题"));
  EXPECT_TRUE(h.shown("fexian1"));
  EXPECT_FALSE(h.shown("fexian2"));
  ASSERT_TRUE(h.loaded("fexian2"));
  EXPECT_FALSE(c("aaaa").visible);  // the clock stopped before the screen was left
  EXPECT_FALSE(c("Label1").visible);
  EXPECT_EQ(c("Label1").text(), "00:02:00");
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);
  EXPECT_EQ(h.ctl("fexian1", "qq3").text(), "②");  // the 10-point screen as it was left

  // Hidden, it goes on reading the scores; no time-up comes.
  setScore(6, "66");
  h.advance(40000);
  EXPECT_EQ(c("tt6").text(), "66");
  EXPECT_FALSE(c("sh8").visible);

  // Back again: no load step, the state as it was left.
  ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
  EXPECT_TRUE(h.shown("fexian2"));
  EXPECT_FALSE(h.shown("fexian1"));
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_EQ(c("qq3").text(), "③");
  EXPECT_EQ(c("Text14").text(), offset);
  EXPECT_FALSE(c("Command5").enabled);
  EXPECT_TRUE(c("Command17").visible);
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("aaaa").visible);
  ASSERT_TRUE(click("Command17"));
  EXPECT_EQ(c("Text2").text(), "A5");
  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(score(3), "20");

  // And to the 10-point screen once more, whose group is still the one it had.
  ASSERT_TRUE(menu("选择分数>十分风险题"));
  EXPECT_TRUE(h.shown("fexian1"));
  EXPECT_EQ(h.ctl("fexian1", "qq3").text(), "②");
  h.advance(1000);
  EXPECT_EQ(h.ctl("fexian1", "tt3").text(), "20");  // the score committed here reached it
}

TEST_F(Risk20Test, TheThirtyPointItemLoadsThatScreenOnceAndTheOwnItemsAreGreyed) {
  open20();
  ASSERT_TRUE(menu("选择分数>三十分风险题"));
  EXPECT_TRUE(h.shown("fexian3"));
  EXPECT_TRUE(h.loaded("fexian2"));
  EXPECT_FALSE(h.shown("fexian2"));
  rt::Screen* first = h.app().find("fexian3");
  h.app().dispatch([&] {
    h.app().show("fexian2");
    h.app().hide("fexian3");
  });
  ASSERT_TRUE(menu("选择分数>三十分风险题"));
  EXPECT_EQ(h.app().find("fexian3"), first);  // the same screen, not loaded again

  h.app().dispatch([&] { h.app().show("fexian2"); });
  for (const char* path : {"选择分数>二十分风险题", "管理>题目答案内容修改开关>允许修改"}) {
    EXPECT_FALSE(menu(path)) << path;
  }
  EXPECT_FALSE(item("选择分数>二十分风险题")->enabled);
  EXPECT_TRUE(item("选择分数>二十分风险题")->visible);
  EXPECT_FALSE(item("管理>题目答案内容修改开关")->enabled);
  EXPECT_TRUE(h.shown("fexian2"));
}

TEST_F(Risk20Test, TheProgrammeShowsItsEndGameMenus) {
  struct Case {
    const char* programme;
    bool rounds2and3, essay;
  } cases[] = {{"8", true, false}, {"12", false, true}, {"9", false, false}, {"08", false, false}};
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "程序选择", k.programme);
    h.open("fexian2");
    EXPECT_FALSE(item("第二轮")->visible) << k.programme;  // until the layout pass
    h.advance(10);
    EXPECT_EQ(item("第二轮")->visible, k.rounds2and3) << k.programme;
    EXPECT_EQ(item("第三轮")->visible, k.rounds2and3) << k.programme;
    EXPECT_EQ(item("顺序>论述题")->visible, k.essay) << k.programme;
    close20();
  }
  h.open("fexian2");
  const auto& bar = h.screen("fexian2").menus();
  std::vector<std::string> top;
  for (const auto& m : bar)
    if (!m->parent) top.push_back(m->caption);
  EXPECT_EQ(top, (std::vector<std::string>{"第二轮", "第三轮", "顺序", "播放", "显示成绩", "排行榜", "选择分数", "管理",
                                           "帮助", "返回"}));
  EXPECT_EQ(h.screen("fexian2").menuNamed("顺序").items.front()->caption, "论述题");
  EXPECT_EQ(item("第二轮")->items.front()->caption, "确定(程序8专用)");
}

TEST_F(Risk20Test, ProgrammeEightReturnsLeaveTheScreenHiddenWithItsClockRunning) {
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  setSeconds("20");
  open20();
  ASSERT_TRUE(click("Command6"));
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(menu("第二轮>确定(程序8专用)"));
  EXPECT_TRUE(h.shown("bida2"));
  EXPECT_FALSE(h.shown("fexian2"));
  EXPECT_TRUE(h.loaded("fexian2"));
  EXPECT_TRUE(c("aaaa").visible);  // still counting, unseen
  h.advance(21000);
  EXPECT_FALSE(c("aaaa").visible);  // its time-up ran on the hidden screen
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));

  h.app().dispatch([&] { h.app().show("fexian2"); });
  EXPECT_FALSE(c("Command6").enabled);
  ASSERT_TRUE(menu("第三轮>确定(程序8专用)"));
  EXPECT_TRUE(h.shown("bida3"));
  EXPECT_FALSE(h.loaded("bida2"));
  EXPECT_TRUE(h.loaded("fexian2"));
}

TEST_F(Risk20Test, EveryExitShowsItsScreenAndUnloadsAllThreeRiskScreens) {
  h.setField(Db::Contest, "shzh", "程序选择", "12");
  struct Exit {
    const char* path;
    const char* target;
    bool thirtyOpened;
  };
  expectExits<Exit>({{"顺序>论述题", "lunshu", true},
                     {"顺序>加赛>确定", "jst", true},
                     {"顺序>结束>确定", "chji5", true},
                     {"顺序>结束>确定", "chji5", false}},
                    {"fexian1", "fexian2", "fexian3"}, [this](const Exit& k) {
                      h.open("fexian1");
                      ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
                      h.advance(20);
                      if (k.thirtyOpened)
                        h.app().dispatch([&] {
                          h.app().load("fexian3");
                          h.app().show("fexian2");
                        });
                    });
}

TEST_F(Risk20Test, TheConsoleExitStoresATypedScoreAndUnloadsTheRiskScreens) {
  h.open("fexian1");
  ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
  h.advance(20);
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt6"));
  for (int i = 0; i < 3; ++i) h.key('\b');
  h.type("42");
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(score(6), "42");
  EXPECT_TRUE(h.shown("zhujm"));
  for (const char* s : {"fexian1", "fexian2", "fexian3"}) EXPECT_FALSE(h.loaded(s)) << s;
  h.advance(70000);  // the clock died with its screen
  EXPECT_FALSE(h.app().ended());
}

TEST_F(Risk20Test, BoardsAndDialogsOpenOverTheScreenWhileItsClockRuns) {
  open20();
  ASSERT_TRUE(click("Command25"));
  for (auto [path, screen] :
       {std::pair{"显示成绩", "chji"}, {"排行榜", "chji6"}, {"帮助>关于", "guyu"}, {"返回>退出", "tchu"}}) {
    ASSERT_TRUE(menu(path)) << path;
    EXPECT_TRUE(h.shown(screen)) << path;
    EXPECT_TRUE(h.shown("fexian2")) << path;
    h.app().dispatch([&] { h.app().unload(screen); });
  }
  h.advance(5000);
  EXPECT_EQ(c("Label1").text(), "00:56");  // the clock ran on beneath
}

TEST_F(Risk20Test, PanelsOpenWithTheTwentyPointMediaAndClose) {
  open20();
  for (auto [path, file] : {std::pair{"播放>动画1", "\\动画录像图片存放处\\风险题\\风险20分动画1.swf"},
                            {"播放>动画2", "\\动画录像图片存放处\\风险题\\风险20分动画2.swf"}}) {
    ASSERT_TRUE(menu(path)) << path;
    EXPECT_TRUE(c("dh1").visible);
    EXPECT_TRUE(c("dhf1").visible);
    EXPECT_EQ(c("dhf1").movie(), h.contentPath(file));
    EXPECT_TRUE(c("dhf1").playing());
    ASSERT_TRUE(click("Command38"));
    EXPECT_FALSE(c("dh1").visible);
    EXPECT_FALSE(c("dhf1").playing());
    EXPECT_EQ(c("dhf1").movie(), h.contentPath(file));  // the movie stays in the player
  }
  for (auto [path, file] : {std::pair{"播放>录像1", "\\动画录像图片存放处\\风险题\\风险20分录像1.mpg"},
                            {"播放>录像2", "\\动画录像图片存放处\\风险题\\风险20分录像2.mpg"}}) {
    ASSERT_TRUE(menu(path)) << path;
    EXPECT_TRUE(c("gg").visible);
    EXPECT_EQ(c("MediaPlayer1").url(), h.contentPath(file));
    ASSERT_TRUE(click("gg26"));
    EXPECT_FALSE(c("gg").visible);
    EXPECT_TRUE(c("MediaPlayer1").playing());  // closing the panel does not stop the video
  }
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  const std::string& usage = c("tttt").text();
  EXPECT_EQ(usage.rfind("风险题使用方法：\r\n1、", 0), 0u);
  // Five lines, each ended by CR LF, the last one included.
  std::size_t lines = 0;
  for (std::size_t at = usage.find("\r\n"); at != std::string::npos; at = usage.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 5u);
  EXPECT_EQ(usage.substr(usage.size() - 2), "\r\n");
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
}
