// The third buzzer round played through its controls and its buzzers, from its opening to the next
// screen of the programme, and its menus: the routing table, the round's own media and the boards.
#include <filesystem>
#include <fstream>

#include "qida3_fixture.h"

using namespace qida3test;

TEST_F(Qida3Test, PlaysARoundFromOpeningToTheNextScreen) {
  h.setField(Db::Contest, "shzh", "程序选择", "2");
  h.open("qida3");
  EXPECT_EQ(h.screen("qida3").caption, "抢答题>>>>第三轮");
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_TRUE(c("dhf1").playing());
  EXPECT_EQ(c("dhf1").movie(), movie("\\动画录像图片存放处\\片头背景动画\\qida.swf"));
  EXPECT_EQ(c("ShockwaveFlash1").movie(), movie("\\答案.swf"));
  EXPECT_FALSE(c("ShockwaveFlash1").playing());
  h.advance(20);
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_EQ(focus(), "qd1");
  h.advance(6500);
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(c("bjflash").movie(), "");
  h.advance(50);
  EXPECT_EQ(c("bjflash").movie(), movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));

  // A question from this round's bank, a buzz, the answer, a correct judgement.
  ASSERT_TRUE(click("Command3"));
  EXPECT_EQ(c("Text1").text(), "三Q3");
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_TRUE(c("Command15").visible);
  type("5");
  EXPECT_EQ(buzzCues(), 1);
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
  EXPECT_EQ(redLabels(), std::vector<int>{5});
  EXPECT_EQ(c("qq3").text(), "⑤");
  EXPECT_EQ(c("qq4").text(), "100");
  EXPECT_EQ(capture(), "5|||5");
  EXPECT_EQ(c("Label1").text(), "00:59");
  type("7");  // the box is full: later buzzes are refused
  EXPECT_EQ(capture(), "5|||5");
  h.advance(3000);
  EXPECT_EQ(c("Label1").text(), "00:57");
  ASSERT_TRUE(click("Command15"));
  EXPECT_EQ(c("Text2").text(), "三A3");
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(capture(), "|||");
  ASSERT_TRUE(click("jjf5"));
  EXPECT_EQ(score(5), "110");
  EXPECT_EQ(c("qq4").text(), "110");
  EXPECT_EQ(c("sh8").movie(), movie("\\x.swf"));
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);
  EXPECT_EQ(redLabels(), std::vector<int>{5});
  h.advance(3000);
  EXPECT_FALSE(c("sh8").visible);

  // The host starts the next question with the lights; group 9 buzzes too early, still answers and
  // is judged wrong; the question stays for the next buzz.
  ASSERT_TRUE(click("Command4"));
  type("h");
  EXPECT_EQ(focus(), "qd3");
  EXPECT_TRUE(countdownRunning());
  h.advance(1000);
  type("9");
  EXPECT_EQ(c("ShockwaveFlash4").movie(), movie("\\扣分.swf"));
  EXPECT_EQ(c("sh8").movie(), movie("\\抢答扣分.swf"));
  EXPECT_FALSE(countdownRunning());
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
  EXPECT_EQ(score(9), "100");  // a false start costs nothing
  ASSERT_TRUE(click("C09"));
  EXPECT_EQ(score(9), "90");
  EXPECT_EQ(c("sh8").movie(), movie("\\k.swf"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_EQ(focus(), "qd1");
  type("-");
  EXPECT_EQ(visiblePairs(), std::vector<int>{11});
  EXPECT_EQ(c("qq3").text(), "⑾");

  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_FALSE(h.loaded("qida3"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"fexian1"});
  EXPECT_EQ(score(5), "110");
  EXPECT_EQ(score(9), "90");
}

TEST(Qida3Routing, EachProgrammeLeadsToItsNextScreen) {
  testsupport::expectRoutes(
      "qida3",
      {
          {"2", "fexian1"},
          {"9", "fexian1"},
          {"8", "xzi"},
          {"13", "xzi"},
          {"4", "gzh3"},
          {"5", "gzh3"},
          {"6", "gzh3"},
          {"1", ""},
          {"14", ""},
          {"02", ""},
          {"", ""},
      },
      [](Harness& h) {
        h.open("qida3");
        h.advance(7000);
        testsupport::typeScoreAndBuzz(h, "qida3", "\b\b\b\b\b55");  // a running clock ends with the screen
      },
      [](Harness& h, const testsupport::Route& r) {
        EXPECT_EQ(h.field(Db::Contest, "01", "成绩4"), "55");  // stored before the next screen reads it
        if (*r.next) return;
        // No next screen for this programme: "确定" has shown group 1 (its stored score, marker
        // and pair) beside the group that was current.
        testsupport::expectGroupOneCurrent(h, "qida3");
        EXPECT_EQ(h.ctl("qida3", "qq4").text(), h.ctl("qida3", "tt1").text());
        EXPECT_TRUE(h.ctl("qida3", "C01").visible);
        EXPECT_TRUE(h.ctl("qida3", "jjf3").visible);  // the buzzing group keeps its pair
      });
}

TEST_F(Qida3Test, MenusPlayTheRoundsOwnMediaAndOpenBoardsOverIt) {
  openRound();
  struct Case {
    const char* path;
    const char* player;
    const char* file;
  } cases[] = {
      {"播放>动画1", "dhf1", "\\动画录像图片存放处\\抢答题\\第三轮抢答动画1.swf"},
      {"播放>动画2", "dhf1", "\\动画录像图片存放处\\抢答题\\第三轮抢答动画2.swf"},
      {"播放>录像1", "MediaPlayer1", "\\动画录像图片存放处\\抢答题\\第三轮抢答录像1.mpg"},
      {"播放>录像2", "MediaPlayer1", "\\动画录像图片存放处\\抢答题\\第三轮抢答录像2.mpg"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    ASSERT_TRUE(menu(k.path));
    rt::Control& player = c(k.player);
    EXPECT_EQ(player.kind() == rt::Kind::Video ? player.url() : player.movie(), movie(k.file));
    EXPECT_TRUE(player.playing());
  }
  EXPECT_TRUE(c("dh1").visible);
  EXPECT_TRUE(c("gg").visible);

  type("2");
  for (const char* path : {"显示成绩", "排行榜", "帮助>关于", "返回>退出"}) ASSERT_TRUE(menu(path)) << path;
  for (const char* screen : {"chji", "chji6", "guyu", "tchu"}) EXPECT_TRUE(h.shown(screen)) << screen;
  h.advance(2000);
  EXPECT_EQ(c("Label1").text(), "00:58");  // the round runs on under them
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));

  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_EQ(c("tttt").text().substr(0, 26), "抢答题使用方法：\r\n");
  const std::string& usage = c("tttt").text();
  EXPECT_EQ(usage.substr(usage.size() - 48), "8、其他问题参看个人必答题帮助。\r\n");
}

TEST_F(Qida3Test, ReturningToTheConsoleStoresATypedScore) {
  openRound();
  menu("管理>成绩锁定>解除");
  ASSERT_TRUE(click("tt12"));
  type("\b\b\b7");
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_FALSE(h.loaded("qida3"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_EQ(score(12), "7");
}

TEST_F(Qida3Test, TheStyleMenusStoreTheirChoiceAndDressTheScreen) {
  h.setField(Db::Contest, "shzh", "抢答小背景", "7");
  h.setField(Db::Contest, "shzh", "抢答按钮选择", "02");
  for (int k = 1; k <= 12; ++k) {
    for (const std::string& f : {"\\动画录像图片存放处\\片头背景动画\\按钮2\\" + std::to_string(k) + ".jpg",
                                 "\\动画录像图片存放处\\片头背景动画\\按钮4\\" + std::to_string(k) + ".jpg"}) {
      std::filesystem::path p = h.contentPath(f);
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << "x";
    }
  }
  openRound();
  EXPECT_TRUE(c("bbb").visible);
  EXPECT_EQ(c("bbb").movie(), "");  // background 7 is none of the six
  EXPECT_EQ(c("Command7").picture, movie("\\动画录像图片存放处\\片头背景动画\\按钮2\\7.jpg"));
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画5"));
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格4"));
  h.advance(10);
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答小背景"), "5");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答按钮选择"), "4");
  EXPECT_EQ(c("bbb").movie(), movie("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景5.swf"));
  EXPECT_TRUE(c("bbb").playing());
  EXPECT_EQ(c("Command7").picture, movie("\\动画录像图片存放处\\片头背景动画\\按钮4\\7.jpg"));
}
