// The 30-point screen's question panel and answer clock: the enlarged copy of the question box,
// the ways back to the normal view, and the clock run from the 30-point seconds setting.
#include "fexian3_fixture.h"

using namespace fexian3test;

namespace {

struct Box {
  double left, top, width, height;
};
void expectAt(const rt::Control& ctl, Box b) {
  EXPECT_DOUBLE_EQ(ctl.left, b.left) << ctl.name();
  EXPECT_DOUBLE_EQ(ctl.top, b.top) << ctl.name();
  EXPECT_DOUBLE_EQ(ctl.width, b.width) << ctl.name();
  EXPECT_DOUBLE_EQ(ctl.height, b.height) << ctl.name();
}

}  // namespace

TEST_F(Fexian3Test, TheQuestionBoxEnlargesWhateverItShowsAndComesBack) {
  writeAllFiles();
  writeFile(4, 1, "第一行\r\n第二行\r\n");
  openAlone();
  ASSERT_TRUE(click("Command4"));
  ASSERT_TRUE(click("Command16"));  // the answer is what Text1 shows now
  ASSERT_TRUE(click("Text1"));
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);
  EXPECT_TRUE(c("Text3").visible);
  EXPECT_EQ(c("Text3").text(), "第一行\r\n第二行\r\n");
  expectAt(c("Text3"), {1920, 480, 8775, 9995});
  expectAt(c("timuxianshi"), {0, 0, 12673, 14361});
  EXPECT_FALSE(c("bjflash").visible);
  EXPECT_TRUE(c("bjtp").visible);
  expectAt(c("bjtp"), {-1, 0, 12715, 10815});
  EXPECT_TRUE(c("bjtp").picture.empty());  // the zoom picture is missing: the area stays plain
  EXPECT_DOUBLE_EQ(c("aaaa").left, 12645);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 8640);

  ASSERT_TRUE(click("Text3"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text3").visible);
  expectAt(c("Text1"), {1920, 480, 8775, 3885});
  expectAt(c("timuxianshi"), {0, 6000, 12615, 4815});
  expectAt(c("bjflash"), {0, 0, 12615, 4815});
  EXPECT_TRUE(c("bjflash").visible);
  EXPECT_FALSE(c("bjtp").visible);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4560);
  EXPECT_EQ(c("Text3").text(), "第一行\r\n第二行\r\n");  // kept until the next enlargement
}

TEST_F(Fexian3Test, JudgingOrTimeUpInTheEnlargedViewPutThePanelBack) {
  writeAllFiles();
  h.setField(Db::Contest, "shzh", "风险30分时间", "3");
  openAlone();
  for (bool byJudging : {true, false}) {
    ASSERT_TRUE(click(byJudging ? "Command1" : "Command2"));
    ASSERT_TRUE(click("Command25"));
    ASSERT_TRUE(click("Text1"));
    if (byJudging) {
      ASSERT_TRUE(click("C01"));
      EXPECT_FALSE(c("Text1").visible);
      EXPECT_TRUE(c("aaaa").visible);  // the clock goes on, where the zoom put it
      EXPECT_DOUBLE_EQ(c("aaaa").top, 8640);
      h.advance(4000);  // its time-up still comes, and costs nothing
      EXPECT_EQ(score(1), "70");
    } else {
      h.advance(4000);
      EXPECT_TRUE(c("Text1").visible);
      expectAt(c("Text1"), {1920, 480, 8775, 3885});
      EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
      EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);
    }
    EXPECT_FALSE(c("Text3").visible);
    EXPECT_FALSE(c("bjtp").visible);
    EXPECT_TRUE(c("bjflash").visible);
    expectAt(c("timuxianshi"), {0, 6000, 12615, 4815});
    ASSERT_TRUE(click("la1"));
    h.advance(3000);  // the time-up overlay goes
  }
}

TEST_F(Fexian3Test, TheClockRunsFromTheThirtyPointSecondsSetting) {
  struct Case {
    const char* setting;
    const char* first;
    int64_t toTimeUp;  // ms from the start; -1: not followed
  } cases[] = {{"90", "01:30", 91000}, {"", "00:59", 60000}, {"0", "00:00", 1000}, {"6000", "100:00", -1}};
  for (const Case& k : cases) {
    h.setField(Db::Contest, "shzh", "风险30分时间", k.setting);
    openAlone();
    ASSERT_TRUE(click("Command25"));
    EXPECT_EQ(c("Label1").text(), k.first) << k.setting;
    if (k.toTimeUp > 0) {
      h.advance(k.toTimeUp - 1);
      EXPECT_TRUE(c("aaaa").visible) << k.setting;
      h.advance(1);
      EXPECT_FALSE(c("aaaa").visible) << k.setting;
      EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf")) << k.setting;
    }
    closeRisk();
  }
}

TEST_F(Fexian3Test, NinetySecondsWarnAtTenAndTheClockClickStopsItQuietly) {
  h.setField(Db::Contest, "shzh", "风险30分时间", "90");
  openAlone();
  ASSERT_TRUE(click("Command25"));
  h.advance(80000);
  EXPECT_EQ(c("Label1").text(), "00:11");
  EXPECT_FALSE(c("sf1").playing());
  h.advance(1000);  // the 81st tick
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_TRUE(c("sf1").playing());
  EXPECT_EQ(c("sf1").movie(), h.contentPath("\\提示音.swf"));
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:120");
  h.advance(20000);
  EXPECT_FALSE(c("sh8").visible);  // a stopped clock has no time-up
}

TEST_F(Fexian3Test, TheSecondsEditorTakesDigitsAndStoresThemWithTheStyleMenus) {
  openAlone();
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(c("daojs").visible);
  ASSERT_TRUE(click("textdjs"));
  for (int i = 0; i < 2; ++i) h.key('\b');  // refused like a letter
  EXPECT_EQ(c("daojs").text(), "请正确输入时间");
  EXPECT_EQ(c("textdjs").text(), "90");
  h.type("5");
  EXPECT_EQ(c("daojs").text(), "倒计时秒数设置");
  EXPECT_EQ(c("textdjs").text(), "905");
  EXPECT_EQ(c("fen").text(), "15");
  EXPECT_EQ(c("miao").text(), "05");
  h.advance(3000);  // the save tick commits only the scores
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险30分时间"), "90");
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画5"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险30分时间"), "905");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险题小背景"), "5");
  ASSERT_TRUE(menu("管理>倒计时查看设置>关"));
  EXPECT_FALSE(c("daojs").visible);
}
