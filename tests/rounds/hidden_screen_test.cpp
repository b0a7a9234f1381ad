// Round screens kept loaded while hidden: the risk screens left for another stake, and the 10-point
// risk screen that programme 8 keeps for its later rounds. Shown again, such a screen judges from
// the scores as stored; leaving the show for the console ends it, with no screen left over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/round_screen_test.h"

using testsupport::Db;

namespace {

class HiddenScreenTest : public testsupport::RoundScreenTest {
 protected:
  HiddenScreenTest() : RoundScreenTest("fexian1") {}
  void SetUp() override {
    for (int g = 1; g <= 12; ++g) setScore(g, "100");
  }
  bool judgeCorrect(const std::string& screen, int g) {
    return h.click(screen, testsupport::labelName(g)) && h.click(screen, "jjf" + std::to_string(g));
  }
};

TEST_F(HiddenScreenTest, AScreenBackFromAnotherStakeJudgesTheStoredScore) {
  h.open("fexian1");
  h.advance(7100);
  ASSERT_TRUE(menu("选择分数>二十分风险题"));
  h.advance(100);
  ASSERT_TRUE(judgeCorrect("fexian2", 1));
  EXPECT_EQ(score(1), "120");
  // Back within the second, before the 10-point screen's own save tick reads the record again.
  ASSERT_TRUE(h.menu("fexian2", "选择分数>十分风险题"));
  EXPECT_EQ(c("tt1").text(), "120");
  EXPECT_EQ(c("qq4").text(), "120");
  ASSERT_TRUE(judgeCorrect("fexian1", 1));
  EXPECT_EQ(score(1), "130");
  ASSERT_TRUE(h.menu("fexian1", "选择分数>三十分风险题"));
  h.advance(100);
  ASSERT_TRUE(judgeCorrect("fexian3", 2));
  ASSERT_TRUE(h.menu("fexian3", "选择分数>十分风险题"));
  ASSERT_TRUE(judgeCorrect("fexian1", 2));
  EXPECT_EQ(score(2), "140");
}

// Programme 8 leaves the screen hidden with its clock running: its players go on in step with it
// (the looping backdrop, the warning, the time-up overlay), and none of them is heard while the
// next round is in sight; shown again, what still plays is heard.
TEST_F(HiddenScreenTest, AHiddenScreensPlayersRunOnUnheard) {
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  h.setField(Db::Contest, "shzh", "风险10分时间", "15");
  h.open("fexian1");
  h.advance(7100);
  const rt::Control& backdrop = c("bjflash");
  ASSERT_TRUE(backdrop.playing());
  EXPECT_TRUE(backdrop.heard());
  // The clock: its warning 6 s after the start, its time-up at 16 s.
  ASSERT_TRUE(click("Command25"));
  h.advance(2000);
  ASSERT_TRUE(menu("第2轮>确定(程序8专用)"));
  ASSERT_TRUE(h.shown("bida2"));
  EXPECT_TRUE(h.ctl("bida2", "dhf1").heard());  // the next round's introduction
  auto heardOnHiddenScreen = [&] {
    std::vector<std::string> heard;
    for (const auto& control : h.screen("fexian1").controls())
      if (control->kind() == rt::Kind::Movie && control->heard()) heard.push_back(control->name());
    return heard;
  };
  EXPECT_TRUE(backdrop.playing());
  EXPECT_EQ(heardOnHiddenScreen(), std::vector<std::string>{});
  h.advance(4500);
  EXPECT_TRUE(c("sf1").playing());  // the warning, in step with the clock
  EXPECT_EQ(heardOnHiddenScreen(), std::vector<std::string>{});
  h.advance(10000);
  EXPECT_TRUE(c("sh8").playing());  // the time-up overlay
  EXPECT_EQ(heardOnHiddenScreen(), std::vector<std::string>{});

  h.app().dispatch([&] { h.app().show("fexian1"); });
  EXPECT_TRUE(backdrop.heard());
}

TEST_F(HiddenScreenTest, TheConsoleEndsTheShowAndItsHiddenScreens) {
  h.setField(Db::Contest, "shzh", "程序选择", "8");
  h.open("fexian1");
  h.advance(7100);
  ASSERT_TRUE(click("Command6"));
  // A score typed on the risk screen and not stored yet when the programme moves on.
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt3"));
  for (int i = 0; i < 3; ++i) h.key('\b', "fexian1");
  type("55");
  ASSERT_EQ(c("tt3").text(), "55");
  ASSERT_TRUE(menu("第2轮>确定(程序8专用)"));
  ASSERT_TRUE(h.shown("bida2"));
  ASSERT_TRUE(h.loaded("fexian1"));

  ASSERT_TRUE(h.menu("bida2", "返回>主界面"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.loaded("fexian1"));
  EXPECT_EQ(score(3), "55");

  // The next show, in another programme, meets a fresh 10-point screen.
  h.setField(Db::Contest, "shzh", "程序选择", "1");
  h.open("fexian1");
  h.advance(7100);
  EXPECT_TRUE(c("Command6").enabled);
  EXPECT_FALSE(item("第2轮")->visible);
}

}  // namespace
