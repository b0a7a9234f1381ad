// Menus of the second and third required rounds: each screen's routing table, what stays when a
// programme number has no next screen, the round's media, the greyed text-edit switch and the
// windows that open over the running round.
#include "required_fixture.h"
#include "support/round_screen_test.h"

using namespace requiredtest;

namespace {

struct Routing {
  const char* screen;
  std::vector<testsupport::Route> routes;   // programme text -> next screen
  std::vector<testsupport::Route> nowhere;  // programme texts without a next screen
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Routing.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const Routing& r, std::ostream* os) { *os << r.screen; }

// This doesn't build on RequiredRoundTest because expectRoutes hands a Harness to its callbacks,
// so the fixture needs none of its own.
class RoutingTest : public ::testing::TestWithParam<Routing> {};

// The result becomes part of the test name, where gtest accepts only letters, digits and
// underscores and wants each name once. The screen names meet both conditions.
std::string printRouting(const ::testing::TestParamInfo<Routing>& info) { return info.param.screen; }

// The two screens keep separate tables: "1" leads to qida2 from bida2 but to fexian1 from bida3,
// and "18" has a next screen only from bida2. Numbers are matched as exact text, so "9" has a
// route on bida2 while "09" and " 9" have none.
INSTANTIATE_TEST_SUITE_P(Rounds, RoutingTest,
                         ::testing::Values(Routing{"bida2",
                                                   {{"1", "qida2"},
                                                    {"8", "qida2"},
                                                    {"19", "qida2"},
                                                    {"9", "qida1"},
                                                    {"18", "qida1"},
                                                    {"13", "qjal"},
                                                    {"10", "bida3"},
                                                    {"17", "bida3"}},
                                                   {{"6", ""}, {"09", ""}, {" 9", ""}, {"", ""}}},
                                           Routing{"bida3",
                                                   {{"1", "fexian1"},
                                                    {"2", "qida3"},
                                                    {"6", "qida3"},
                                                    {"13", "qida3"},
                                                    {"4", "qida3"},
                                                    {"3", "gzh3"},
                                                    {"7", "xzi"},
                                                    {"10", "xzi"},
                                                    {"12", "xzi"},
                                                    {"9", "sudati"},
                                                    {"19", "sudati"},
                                                    {"11", "qida1"},
                                                    {"14", "qjal"},
                                                    {"17", "qjal"}},
                                                   {{"18", ""}, {"01", ""}, {" 1", ""}, {"", ""}}}),
                         printRouting);

}  // namespace

// 20 ms is enough to get past the layout pass at 10 ms, but the intro runs until 5000 ms, so the
// routes are taken while it is still on.
TEST_P(RoutingTest, EachProgrammeLeadsToItsNextScreen) {
  const Routing& r = GetParam();
  testsupport::expectRoutes(r.screen, r.routes, [&](Harness& h) {
    h.open(r.screen);
    h.advance(20);
  });
}

TEST_P(RoutingTest, AProgrammeWithoutANextScreenKeepsTheRoundAndSaysWhy) {
  const Routing& r = GetParam();
  testsupport::expectRoutes(
      r.screen, r.nowhere,
      [&](Harness& h) {
        h.open(r.screen);
        h.advance(20);
        // A locked score box refuses typing, so the lock has to come off first. The three
        // backspaces then empty the box, which takes no more than three characters, before 42 goes
        // in.
        ASSERT_TRUE(h.menu(r.screen, "管理>成绩锁定>解除"));
        ASSERT_TRUE(h.click(r.screen, "tt2"));
        h.type("\b\b\b42");
      },
      [](Harness& h, const testsupport::Route&) {
        EXPECT_EQ(h.field(Db::Contest, "01", "成绩2"), "42");  // stored all the same
      });
}

namespace {

class RequiredMenuTest : public RequiredRoundTest {};
INSTANTIATE_TEST_SUITE_P(Rounds, RequiredMenuTest, ::testing::Values(kRound2, kRound3), printRound);

}  // namespace

TEST_P(RequiredMenuTest, TheNextScreenCommandStopsTheClockAndStoresTypedScores) {
  // Programme 13 has a next screen on both rounds, qjal after bida2 and qida3 after bida3, so one
  // setting serves both parameters.
  h.setField(Db::Contest, "shzh", "程序选择", "13");
  openRound();
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt9"));
  h.type("\b\b\b77");
  // Starts the clock so that it is running when the screen closes. No time passes between the
  // typing and the menu command, so the 77 can't have been stored by the periodic save and must
  // come from the command itself.
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(menu("顺序>确定"));
  EXPECT_EQ(h.field(Db::Contest, "01", "成绩9"), "77");
  EXPECT_FALSE(h.loaded(r.screen));
  h.advance(61000);  // no clock of the closed round runs on
  EXPECT_FALSE(h.app().ended());
}

TEST_P(RequiredMenuTest, PlaysTheRoundsOwnAnimationsAndVideos) {
  const std::string folder =
      std::string("\\动画录像图片存放处\\必答题\\第") + (r.tag[0] == '2' ? "二" : "三") + "轮必答";
  // Uses open and not openRound, which would let the intro run out. The animations have to start
  // while its timer is pending, so that its end at 5000 ms closes the panel on animation 2.
  h.open(r.screen);
  ASSERT_TRUE(menu("播放>动画1"));
  EXPECT_EQ(c("dhf1").movie(), content(folder + "动画1.swf"));
  EXPECT_TRUE(c("dhf1").playing());
  ASSERT_TRUE(menu("播放>动画2"));
  EXPECT_EQ(c("dhf1").movie(), content(folder + "动画2.swf"));
  h.advance(5000);  // the intro's end closes the panel with the animation it shows
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_FALSE(c("dhf1").playing());
  ASSERT_TRUE(menu("播放>录像2"));
  EXPECT_TRUE(c("gg").visible);
  EXPECT_EQ(c("MediaPlayer1").url(), content(folder + "录像2.mpg"));
  ASSERT_TRUE(click("gg26"));
  EXPECT_FALSE(c("gg").visible);
  EXPECT_TRUE(c("MediaPlayer1").playing());  // the video is not told to stop
}

TEST_P(RequiredMenuTest, TheQuestionTextsStayReadOnly) {
  openRound();
  EXPECT_FALSE(menu("管理>题目答案内容修改开关>允许修改"));
  ASSERT_TRUE(click("Command4"));
  // The focus must reach the box by keyboard, since a click on Text1 would switch to the enlarged
  // view and the typed character would not test this box.
  ASSERT_TRUE(h.tabTo(r.screen, "Text1"));
  h.type("!");
  EXPECT_EQ(c("Text1").text(), question(4));
  ASSERT_TRUE(menu("帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_EQ(c("tttt").text().rfind("个人必答题使用方法：", 0), 0u);
  ASSERT_TRUE(click("hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  EXPECT_TRUE(c("daojs").visible);
  ASSERT_TRUE(menu("管理>倒计时查看设置>关"));
  EXPECT_FALSE(c("daojs").visible);
}

TEST_P(RequiredMenuTest, BoardsAndDialogsOpenOverTheRunningRound) {
  h.setField(Db::Contest, "shzh", "个人必答题时间", "59");
  openRound();
  ASSERT_TRUE(click("Command6"));
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(menu("显示成绩"));
  EXPECT_EQ(h.shownScreens().front(), "chji");
  // The first tick still shows the starting value, so two seconds after a start from 59 the
  // display reads 58 and not 57.
  h.advance(2000);
  EXPECT_EQ(c("Label1").text(), "00:58");  // the clock runs on under the board
  ASSERT_TRUE(h.click("chji", "Command7"));
  EXPECT_FALSE(h.loaded("chji"));
  ASSERT_TRUE(menu("排行榜"));
  EXPECT_TRUE(h.shown("chji6"));
  ASSERT_TRUE(menu("帮助>关于"));
  EXPECT_TRUE(h.shown("guyu"));
  ASSERT_TRUE(menu("返回>退出"));
  EXPECT_TRUE(h.shown("tchu"));
  EXPECT_TRUE(h.shown(r.screen));
  // Opening the four windows must not reset the round: the question tile used before them stays
  // disabled, and its answer tile, 6 + 12 = 18, stays on show.
  EXPECT_FALSE(c("Command6").enabled);
  EXPECT_TRUE(c("Command18").visible);
}
