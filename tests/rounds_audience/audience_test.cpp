// The audience-question screens: three question tiles answered by the answer tiles that then lie
// over them, one display box, the reversed cues, the hand-over on "确定" and the menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rounds/round_fixture.h"
#include "support/harness.h"

using roundtest::fillBank;
using roundtest::Question;
using testsupport::Db;
using testsupport::Harness;

namespace {

class AudienceTest : public ::testing::Test {
 protected:
  Harness h;

  void SetUp() override {
    for (const char* bank : {"第一轮g", "第二轮g", "第三轮g"})
      fillBank(h, bank, {{"1", "G1", "H1"}, {"2", "G2", "H2"}, {"3", "G3", "H3"}});
  }
  rt::Control& c(const std::string& screen, const std::string& name) { return h.ctl(screen, name); }
  std::string content(const std::string& fixedPath) { return h.contentPath(fixedPath); }
};

}  // namespace

TEST_F(AudienceTest, OpensQuestionsAndTheirAnswersOnce) {
  roundtest::touch(h, "\\动画录像图片存放处\\片头背景动画\\按钮1\\2.jpg");
  roundtest::touch(h, "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg");
  h.open("gzh1");
  auto c1 = [this](const char* name) -> rt::Control& { return c("gzh1", name); };
  // The load step: background still, cues loaded and silent, pictures of set 1, display hidden.
  EXPECT_TRUE(c1("bbb").visible);
  EXPECT_FALSE(c1("bbb").playing());
  EXPECT_EQ(c1("bbb").movie(), content("\\动画录像图片存放处\\片头背景动画\\bj.swf"));
  EXPECT_EQ(c1("ShockwaveFlash1").movie(), content("\\答案.swf"));
  EXPECT_EQ(c1("ShockwaveFlash2").movie(), content("\\问题.swf"));
  EXPECT_FALSE(c1("ShockwaveFlash1").playing());
  EXPECT_EQ(c1("Command2").picture, content("\\动画录像图片存放处\\片头背景动画\\按钮1\\2.jpg"));
  EXPECT_EQ(c1("Command1").picture, "");  // a picture that is missing leaves the tile plain
  EXPECT_EQ(c1("Command15").picture, content("\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg"));
  EXPECT_FALSE(c1("Text1").visible);
  EXPECT_EQ(c1("bjflash").movie(), "");
  h.advance(1);
  EXPECT_EQ(c1("bjflash").movie(), content("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));

  ASSERT_TRUE(h.click("gzh1", "Command2"));
  EXPECT_TRUE(c1("ShockwaveFlash1").playing());  // a question plays the answer cue
  EXPECT_FALSE(c1("ShockwaveFlash2").playing());
  EXPECT_TRUE(c1("Text1").visible);
  EXPECT_EQ(c1("Text1").text(), "G2");
  EXPECT_FALSE(c1("Command2").enabled);
  EXPECT_TRUE(c1("Command14").visible);
  EXPECT_FALSE(h.click("gzh1", "Command2"));  // the answer tile lies over it

  ASSERT_TRUE(h.click("gzh1", "Command3"));
  EXPECT_EQ(c1("Text1").text(), "G3");
  ASSERT_TRUE(h.click("gzh1", "Command14"));
  EXPECT_TRUE(c1("ShockwaveFlash2").playing());  // an answer plays the question cue
  EXPECT_EQ(c1("Text1").text(), "H2");
  EXPECT_FALSE(c1("Command14").visible);
  EXPECT_TRUE(c1("Command15").visible);       // the other open question keeps its answer tile
  EXPECT_FALSE(h.click("gzh1", "Command2"));  // used up for this visit
  ASSERT_TRUE(h.click("gzh1", "Command15"));
  EXPECT_EQ(c1("Text1").text(), "H3");
  EXPECT_TRUE(c1("Command1").enabled);

  // Nothing is written to either database, and the next visit starts afresh.
  EXPECT_EQ(h.field(Db::Questions, "第一轮g", "题目"), "G1");
  h.setField(Db::Contest, "shzh", "程序选择", "4");
  ASSERT_TRUE(h.menu("gzh1", "顺序>确定"));
  EXPECT_FALSE(h.loaded("gzh1"));
  h.open("gzh1");
  EXPECT_TRUE(c1("Command2").enabled);
  EXPECT_FALSE(c1("Command14").visible);
  EXPECT_FALSE(c1("Text1").visible);
}

TEST_F(AudienceTest, AQuestionTheBankLacksShowsNothing) {
  fillBank(h, "第二轮g", {{"1", "G1", "H1"}, {"2", "G2", "H2"}});
  h.open("gzh2");
  h.advance(1);
  ASSERT_TRUE(h.click("gzh2", "Command3"));
  EXPECT_TRUE(c("gzh2", "Text1").visible);
  EXPECT_EQ(c("gzh2", "Text1").text(), "");
  EXPECT_FALSE(c("gzh2", "Command3").enabled);
  ASSERT_TRUE(h.click("gzh2", "Command15"));
  EXPECT_EQ(c("gzh2", "Text1").text(), "");
  EXPECT_FALSE(c("gzh2", "lblProblem").visible);  // a missing question is no failure
}

TEST_F(AudienceTest, AnEmptyOrMissingBankIsShownAsAProblem) {
  fillBank(h, "第三轮g", {});
  h.open("gzh3");
  h.advance(1);
  EXPECT_TRUE(c("gzh3", "lblProblem").visible);
  EXPECT_NE(c("gzh3", "lblProblem").text().find("第三轮g"), std::string::npos);
  ASSERT_TRUE(h.click("gzh3", "Command1"));
  EXPECT_EQ(c("gzh3", "Text1").text(), "");

  Harness bare(false);  // no content folder, no databases
  bare.open("gzh1");
  bare.advance(1);
  EXPECT_TRUE(bare.ctl("gzh1", "lblProblem").visible);
  ASSERT_TRUE(bare.click("gzh1", "Command1"));
  ASSERT_TRUE(bare.click("gzh1", "Command13"));
  EXPECT_EQ(bare.ctl("gzh1", "Text1").text(), "");
  ASSERT_TRUE(bare.menu("gzh1", "顺序>确定"));  // no programme number: required round 2
  EXPECT_TRUE(bare.shown("bida2"));
  EXPECT_FALSE(bare.app().ended());
}

TEST_F(AudienceTest, ConfirmHandsOverByTheProgrammeNumberAsText) {
  struct Case {
    const char* screen;
    const char* programme;
    const char* next;
  } cases[] = {
      {"gzh1", "17", "qida1"},  {"gzh1", "4", "bida2"},    {"gzh1", " 17", "bida2"},
      {"gzh1", "017", "bida2"}, {"gzh2", "17", "fexian1"}, {"gzh2", "4", "bida3"},
      {"gzh2", "017", "bida3"}, {"gzh3", "17", "fexian1"}, {"gzh3", "3", "fexian1"},
  };
  h.open("zhujm");  // stays shown underneath, so closing the next screen ends nothing
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.screen) + " programme '" + k.programme + "'");
    h.setField(Db::Contest, "shzh", "程序选择", k.programme);
    h.open(k.screen);
    ASSERT_TRUE(h.menu(k.screen, "顺序>确定"));
    EXPECT_TRUE(h.shown(k.next));
    EXPECT_FALSE(h.loaded(k.screen));
    for (rt::Screen* s : h.app().loaded())
      if (s->name() != "zhujm") h.app().unload(s->name());
  }
}

TEST_F(AudienceTest, TheThirdScreenClosesTheRoundsBehindIt) {
  h.open("bida3");
  h.open("qida3");
  h.open("gzh3");
  ASSERT_TRUE(h.menu("gzh3", "顺序>确定"));
  EXPECT_FALSE(h.loaded("bida3"));
  EXPECT_FALSE(h.loaded("qida3"));
  EXPECT_FALSE(h.loaded("gzh3"));
  EXPECT_EQ(h.shownScreens(), std::vector<std::string>{"fexian1"});
  EXPECT_FALSE(h.app().ended());
}

TEST_F(AudienceTest, MenusOpenWindowsOverTheScreenAndLeaveItAsItWas) {
  h.open("gzh2");
  ASSERT_TRUE(h.click("gzh2", "Command1"));
  EXPECT_FALSE(h.menu("gzh2", "管理>题目答案内容修改开关>允许修改"));
  ASSERT_TRUE(h.menu("gzh2", "帮助>使用说明"));  // no usage panel here: nothing changes
  ASSERT_TRUE(h.menu("gzh2", "显示成绩"));
  EXPECT_EQ(h.shownScreens().front(), "chji");
  ASSERT_TRUE(h.click("chji", "Command7"));
  ASSERT_TRUE(h.menu("gzh2", "排行榜"));
  EXPECT_TRUE(h.shown("chji6"));
  ASSERT_TRUE(h.menu("gzh2", "帮助>关于"));
  EXPECT_TRUE(h.shown("guyu"));
  ASSERT_TRUE(h.menu("gzh2", "返回>退出"));
  EXPECT_TRUE(h.shown("tchu"));
  ASSERT_TRUE(h.click("tchu", "Command2"));
  EXPECT_FALSE(h.app().ended());
  EXPECT_TRUE(h.shown("gzh2"));
  EXPECT_EQ(c("gzh2", "Text1").text(), "G1");
  EXPECT_TRUE(c("gzh2", "Command13").visible);
  EXPECT_FALSE(c("gzh2", "Command1").enabled);

  ASSERT_TRUE(h.menu("gzh2", "返回>主界面"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.loaded("gzh2"));
}
