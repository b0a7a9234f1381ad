// Settings screen: pages, group count and programme, answer times and tile counts, base scores,
// automatic set-up, the summary page's steps, the once-a-second commit and the exit.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "support/harness.h"

using testsupport::Db;
using testsupport::Harness;

namespace {

// The lowest byte is red, so 0xFFFF is red plus green, which is yellow. Read in the usual RGB
// order it would be cyan.
constexpr rt::Colour kYellow = 0xFFFF, kWhite = 0xFFFFFF, kGreen = 0xFF00, kGrey = 0xE0E0E0;

// Runs in order of the group count: Frame27 goes with 2, Frame13 with 6, Frame12 with 8 and
// Frame18 with 10. whiteFrames() reports in this order, so expected lists must follow it.
const std::array<const char*, 6> kCountFrames = {"Frame27", "Frame19", "Frame13", "Frame12", "Frame18", "Frame14"};

struct Settings : ::testing::Test {
  Harness h;
  rt::Screen& open() { return h.open("shezhi1"); }
  rt::Control& c(const std::string& name) { return h.ctl("shezhi1", name); }
  std::string stored(const std::string& f) { return h.field(Db::Contest, "shzh", f); }
  // The first group's column has no number: score(1) reads 成绩 and score(5) reads 成绩5.
  std::string score(int g) { return h.field(Db::Contest, "01", g == 1 ? "成绩" : "成绩" + std::to_string(g)); }
  // Names of the pages that are visible.
  std::vector<std::string> visiblePages() {
    std::vector<std::string> v;
    // Comparing the whole result with a one-element list proves that one page is up and that the
    // other pages named here are hidden.
    for (const char* p : {"Frame11", "Frame1",  "Frame2",  "Frame3",  "Frame4",  "Frame16", "Frame17", "Frame20",
                          "Frame28", "Frame30", "Frame32", "Frame33", "Frame34", "Frame46", "Frame47", "Frame48",
                          "Frame49", "Frame50", "Frame51", "Frame52", "Frame21", "Frame36", "Frame9",  "Frame8"})
      if (c(p).visible) v.push_back(p);
    return v;
  }
  // Also demands that each frame which is not white is yellow, so a frame left in a third colour
  // fails the test at once.
  std::vector<std::string> whiteFrames() {
    std::vector<std::string> v;
    for (const char* f : kCountFrames) {
      if (c(f).fore == kWhite)
        v.push_back(f);
      else
        EXPECT_EQ(c(f).fore, kYellow) << f;
    }
    return v;
  }
  // Tests compare this count before and after a step, so cues played earlier do not matter.
  int cues() { return c("ShockwaveFlash2").playCount(); }
  // ASSERT_TRUE returns from this helper and not from the test. A failed exit is recorded, but the
  // lines after the call still run.
  void exitSettings() { ASSERT_TRUE(h.menu("shezhi1", "设置完毕>确定")); }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(Settings, OpensOnTheGroupPageAndTheTickWhitensTheStoredCount) {
  // The stored text is read as a number, so 08 whitens the same frame as 8. Text that is empty,
  // not a number or without a frame of its own, such as 7, whitens nothing.
  struct Case {
    const char* stored;
    V white;
  } cases[] = {{"8", {"Frame12"}}, {"08", {"Frame12"}}, {"2", {"Frame27"}}, {"", {}}, {"abc", {}}, {"7", {}}};
  for (auto& cs : cases) {
    h.setField(Db::Contest, "shzh", "小组数", cs.stored);
    open();
    EXPECT_EQ(visiblePages(), V{"Frame11"});
    EXPECT_FALSE(c("ggg").visible);
    EXPECT_FALSE(c("Label6").visible);
    EXPECT_EQ(c("ShockwaveFlash1").movie(), h.contentPath("\\声音控制.swf"));
    EXPECT_TRUE(c("ShockwaveFlash1").playing());
    // All frames are yellow until the first tick. The opening alone does not mark the stored
    // count.
    EXPECT_EQ(whiteFrames(), V{}) << cs.stored;
    h.advance(1000);
    EXPECT_EQ(whiteFrames(), cs.white) << cs.stored;
    EXPECT_FALSE(h.app().ended());
    // Brings the console up and unloads the settings, so the next case loads them again with its
    // own stored count.
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("shezhi1");
    });
  }
}

TEST_F(Settings, StyleWindowStaysHiddenAndDoesNotKeepTheProgramAlive) {
  open();
  // Loaded but not shown, so it could go unnoticed. The console's exit below proves that it does
  // not hold the program open.
  EXPECT_TRUE(h.loaded("shezhi2"));
  EXPECT_FALSE(h.shown("shezhi2"));
  exitSettings();
  EXPECT_TRUE(h.shown("zhujm"));
  h.click("zhujm", "Command14");
  h.click("zhujm", "Command4");  // the console's exit still ends the program
  EXPECT_TRUE(h.app().ended());
}

TEST_F(Settings, GroupCountButtonsRecolourAndStoreWithinASecondOrAtTheExit) {
  open();
  int before = cues();
  ASSERT_TRUE(h.click("shezhi1", "Command3"));  // 共10组
  EXPECT_EQ(cues(), before + 1);
  EXPECT_EQ(c("ShockwaveFlash2").movie(), h.contentPath("\\答案.swf"));
  // The label and the frame colours follow the click at once, while the database waits for the
  // tick.
  EXPECT_EQ(c("Label70").text(), "10");
  EXPECT_EQ(whiteFrames(), V{"Frame18"});
  EXPECT_EQ(stored("小组数"), "12");  // pending until the tick
  h.advance(1000);
  EXPECT_EQ(stored("小组数"), "10");

  // No tick comes between this click and the exit, so the exit itself must store the pending
  // count.
  h.click("shezhi1", "Command23");  // 共2组, then leave at once
  exitSettings();
  EXPECT_EQ(stored("小组数"), "2");
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.loaded("shezhi1"));
}

TEST_F(Settings, ProgrammeMenuShowsTheStoredDescriptionAndItsHintForTwoSeconds) {
  h.setField(Db::Contest, "shzh", "程序选择", "9");
  open();
  EXPECT_EQ(c("Label6").text(), "已选程序9");
  int before = cues();
  // Opening the menu shows the page of the stored programme, 9 here, without playing a cue.
  ASSERT_TRUE(h.menu("shezhi1", "程序"));  // opened and closed without a choice
  EXPECT_EQ(visiblePages(), V{"Frame30"});
  EXPECT_TRUE(c("Label6").visible);
  EXPECT_EQ(cues(), before);
  // 1999 and then 1 bracket the hint's end: still visible just before two seconds and gone on the
  // mark.
  h.advance(1999);
  EXPECT_TRUE(c("Label6").visible);
  h.advance(1);
  EXPECT_FALSE(c("Label6").visible);

  ASSERT_TRUE(h.menu("shezhi1", "程序>程序12"));  // opens the menu again, then chooses
  EXPECT_TRUE(c("Label6").visible);
  EXPECT_EQ(c("Label6").text(), "已选程序12");
  EXPECT_EQ(visiblePages(), V{"Frame34"});
  // Unlike the group count, a chosen programme does not wait for the tick.
  EXPECT_EQ(stored("程序选择"), "12");  // at once
  EXPECT_EQ(cues(), before + 1);
  EXPECT_EQ(c("Label40").text().rfind("第1轮：必答题1", 0), 0u);

  h.setField(Db::Contest, "shzh", "程序选择", "09");
  h.advance(1000);  // the tick reads the record again
  h.menu("shezhi1", "程序");
  // The programme is matched as text, so 09 is not taken for 9 and no page opens. The group count,
  // by contrast, accepts 08 as 8.
  EXPECT_EQ(visiblePages(), V{});
}

TEST_F(Settings, ProgrammeDescriptionsAreTheFixedTexts) {
  open();
  // The runs of blanks and equals signs are part of the caption, and the adjacent literals join
  // into one string.
  EXPECT_EQ(c("Label1").text(),
            "第1轮：必答题===抢答题============    第2轮：必答题===抢答题============     "
            "第3轮：必答题=====================    第4轮：风险题===");
  EXPECT_EQ(c("Label75").text(),
            "\r\n第1轮：必答题1========必答题2======     第2轮：抢答题======================   "
            "第3轮：风险题======================  ");
  EXPECT_EQ(c("Frame52").text(), "竞赛程序19");
  EXPECT_EQ(c("Frame28").height, 3015);
}

TEST_F(Settings, UsagePanelStaysOnlyForTheCommandsThatLeaveIt) {
  // A menu path, or a control of the summary page beside the panel when it starts with '!'.
  struct Case {
    const char* command;
    bool panelStays;
    const char* page;
  } cases[] = {{"程序", true, "Frame17"},  {"时间", true, "Frame36"},       {"!Label67", true, "Frame36"},
               {"小组", false, "Frame11"}, {"程序>程序3", false, "Frame3"}, {"题目数", false, "Frame21"},
               {"分数", false, "Frame9"},  {"查看设置", false, "Frame8"},   {"!Command14", false, "Frame9"}};
  // Makes Frame17 the page of the first case. That case has to come before 程序>程序3, which changes
  // the stored programme.
  h.setField(Db::Contest, "shzh", "程序选择", "6");
  open();
  for (auto& cs : cases) {
    // Label67 and Command14 lie on the summary page, so every case starts there.
    h.menu("shezhi1", "查看设置");
    ASSERT_TRUE(h.menu("shezhi1", "帮助>使用说明"));
    EXPECT_TRUE(c("ggg").visible);
    std::string what = cs.command;
    // The first character picks the route: !Label67 clicks Label67 on the screen, and anything
    // else is run as a menu path.
    bool done = what[0] == '!' ? h.click("shezhi1", what.substr(1)) : h.menu("shezhi1", what);
    ASSERT_TRUE(done) << what;
    EXPECT_EQ(c("ggg").visible, cs.panelStays) << what;
    EXPECT_EQ(visiblePages(), V{cs.page}) << what;
    // Where the command left the panel open, it is closed by its own button, so the next case
    // starts without it.
    if (c("ggg").visible) {
      ASSERT_TRUE(h.click("shezhi1", "hhhhh"));
    }
    EXPECT_FALSE(c("ggg").visible);
  }
}

TEST_F(Settings, TileOptionsStoreTwoDigitCountsAndHighlightTheChoice) {
  open();
  h.menu("shezhi1", "题目数");
  int before = cues();
  // The caption says 6 but 06 is stored, and that same text shows in the tile-count box and in the
  // summary entry.
  ASSERT_TRUE(h.click("shezhi1", "Label24"));  // 必答题 "6"
  EXPECT_EQ(stored("必答题按钮"), "06");
  EXPECT_EQ(c("Text6").text(), "06");
  EXPECT_EQ(c("L54").text(), "06");
  EXPECT_EQ(c("Label24").fore, kGreen);
  EXPECT_EQ(c("Label25").fore, kGrey);
  EXPECT_EQ(c("Label26").fore, kGrey);
  EXPECT_EQ(cues(), before);  // silent

  ASSERT_TRUE(h.click("shezhi1", "Label27"));  // 抢答题 "8"
  // Changes the box and nothing else: the highlight stays on Label27 and the database keeps 08
  // until the tick stores what the box holds.
  ASSERT_TRUE(h.click("shezhi1", "Label29"));  // its caption label writes "12" only
  EXPECT_EQ(c("Text7").text(), "12");
  EXPECT_EQ(c("Label27").fore, kGreen);
  EXPECT_EQ(stored("抢答题按钮"), "08");
  h.advance(1000);
  EXPECT_EQ(stored("抢答题按钮"), "12");

  ASSERT_TRUE(h.click("shezhi1", "Label9"));  // 风险题 "12"
  EXPECT_EQ(stored("风险题按钮"), "12");
  EXPECT_EQ(c("Label24").fore, kGreen);  // other frames keep theirs

  exitSettings();
  h.app().dispatch([&] {
    h.app().show("shezhi1");
    h.app().unload("zhujm");
  });
  // The highlight is not kept anywhere, so a reopened screen shows grey options, although the
  // counts themselves come back from the database.
  for (const char* o : {"Label24", "Label27", "Label9"}) EXPECT_EQ(c(o).fore, kGrey) << o;
  EXPECT_EQ(c("Text6").text(), "06");
}

TEST_F(Settings, TheLatestTileCountChoiceWinsOverASummaryStepNotStoredYet) {
  // A summary step of 抢答题按钮 ("8" -> "12", pending), then within the same second a choice
  // on the tile-count page: the choice made last is the one stored.
  struct Case {
    // Label28 stores its choice at once, while Label29 fills the box and leaves the storing to the
    // tick. The pending summary step must lose to both.
    const char* control;
    const char* stays;
  } cases[] = {{"Label28", "06"}, {"Label29", "12"}};
  for (auto& cs : cases) {
    // The stored 6 equals neither expected text, so a pass cannot come from the old value having
    // stayed.
    h.setField(Db::Contest, "shzh", "抢答题按钮", "6");
    h.app().dispatch([&] {
      h.app().show("shezhi1");
      h.app().unload("zhujm");
    });
    h.menu("shezhi1", "查看设置");
    ASSERT_TRUE(h.click("shezhi1", "Label55"));
    h.menu("shezhi1", "题目数");
    ASSERT_TRUE(h.click("shezhi1", cs.control));
    // The tick is the moment at which the pending summary step could overwrite the later choice.
    h.advance(1000);
    // The database, the tile-count box and the summary entry must all agree after the tick.
    EXPECT_EQ(stored("抢答题按钮"), cs.stays) << cs.control;
    EXPECT_EQ(c("Text7").text(), cs.stays) << cs.control;
    EXPECT_EQ(c("Label55").text(), cs.stays) << cs.control;
    exitSettings();
  }
}

TEST_F(Settings, AnswerTimeBoxesFilterKeysAndEmptyTimesBecomeSixty) {
  open();
  h.menu("shezhi1", "时间");
  ASSERT_TRUE(h.click("shezhi1", "Text17"));
  EXPECT_EQ(c("Text17").text(), "");  // a click empties the box
  // The letter is dropped and the digits around it are kept.
  h.type("9a0");
  EXPECT_EQ(c("Text17").text(), "90");
  h.key('\b');  // dropped like every other non-digit
  EXPECT_EQ(c("Text17").text(), "90");
  h.type("12345678");
  // The box already holds 90, so three of the eight digits fit.
  EXPECT_EQ(c("Text17").text(), "90123");  // five digits at most
  h.key(rt::key::Home);
  // With the caret at the start, Delete removes the 9. The leading zero stays, because the box
  // holds text and not a number.
  h.key(0x7f);  // Delete keeps its effect
  EXPECT_EQ(c("Text17").text(), "0123");

  h.click("shezhi1", "Text35");
  h.type("9a0");
  EXPECT_EQ(c("Text35").text(), "9a0");  // the speed round takes any character
  h.advance(1000);
  // Stored as typed, without being turned into 123.
  EXPECT_EQ(stored("个人必答题时间"), "0123");
  EXPECT_EQ(stored("速答题时间"), "9a0");

  // Emptied boxes: the time page fills eight of them, the summary page the ninth too.
  h.click("shezhi1", "Text13");
  h.click("shezhi1", "Text35");
  h.menu("shezhi1", "时间");
  EXPECT_EQ(c("Text13").text(), "60");
  // The speed round's box is the ninth, which the time page leaves empty and the summary page
  // fills.
  EXPECT_EQ(c("Text35").text(), "");
  h.menu("shezhi1", "查看设置");
  EXPECT_EQ(c("Label68").text(), "60");
  EXPECT_EQ(stored("速答题时间"), "60");
  EXPECT_EQ(stored("抢答题时间"), "60");

  h.click("shezhi1", "Label60");  // back to the time page
  h.click("shezhi1", "Text35");
  h.type(" ");
  h.menu("shezhi1", "查看设置");
  EXPECT_EQ(stored("速答题时间"), " ");  // a blank is not empty
}

TEST_F(Settings, LeavingFillsEmptyTimesButNotTheSpeedRound) {
  open();
  h.menu("shezhi1", "时间");
  h.click("shezhi1", "Text18");
  h.click("shezhi1", "Text35");
  // The two emptied boxes part ways at the exit: the risk time becomes 60 and the speed round is
  // stored empty, because the summary page was not opened in between.
  exitSettings();
  EXPECT_EQ(stored("风险10分时间"), "60");
  EXPECT_EQ(stored("速答题时间"), "");
}

TEST_F(Settings, BaseScoresAreTypedAndResetAndStoredOnlyWhenLeaving) {
  h.setField(Db::Contest, "01", "成绩", "7");
  h.setField(Db::Contest, "01", "成绩5", "42");
  open();
  int before = cues();
  h.menu("shezhi1", "分数");
  // Opening the page is silent. The cue belongs to the reset button.
  EXPECT_EQ(cues(), before);
  EXPECT_EQ(c("tt1").text(), "7");
  ASSERT_TRUE(h.click("shezhi1", "Command9"));
  EXPECT_EQ(cues(), before + 1);
  // The reset fills the twelve boxes. The stored scores stay as they were until the exit.
  for (int g = 1; g <= 12; ++g) EXPECT_EQ(c("tt" + std::to_string(g)).text(), "100");
  EXPECT_EQ(visiblePages(), V{"Frame9"});

  // A score takes a minus in front and up to three digits, and other keys are dropped. So 1000
  // stops at 100, 1e5 becomes 15, and the second minus of --5 is lost.
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"250", "250"}, {"-10", "-10"}, {"1000", "100"}, {"1e5", "15"}, {"--5", "-5"}, {"abc", ""}};
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    // Cases start at the second group: case 0 is typed into tt2 and the last, abc, into tt7, which
    // is why score(7) is expected empty below.
    std::string box = "tt" + std::to_string(i + 2);
    ASSERT_TRUE(h.click("shezhi1", box));
    // Three presses clear the 100 that the reset put there.
    for (int k = 0; k < 3; ++k) h.key('\b');
    h.type(cases[i].typed);
    EXPECT_EQ(c(box).text(), cases[i].shown) << cases[i].typed;
  }
  h.click("shezhi1", "tt3");
  h.key(rt::key::Home);
  h.type("5");  // no digit before the minus
  EXPECT_EQ(c("tt3").text(), "-10");

  // Three ticks pass, enough to show that they leave the scores out while they store the settings.
  h.advance(3000);
  EXPECT_EQ(score(1), "7");  // the ticks store settings only
  EXPECT_EQ(score(5), "42");
  exitSettings();
  EXPECT_EQ(score(1), "100");
  EXPECT_EQ(score(2), "250");
  EXPECT_EQ(score(3), "-10");
  // An emptied score is stored empty and does not fall back to 100 or to its old value.
  EXPECT_EQ(score(7), "");
  EXPECT_EQ(score(12), "100");
}

namespace {

// Fields that both ways of automatic set-up write, with the values expected. The order does not
// matter, since each field is looked up by name.
const std::map<std::string, std::string> kAutoFields = {
    {"程序选择", "9"},        {"小组数", "8"},           {"必答题按钮", "8"},       {"抢答题按钮", "12"},
    {"小组题按钮", "8"},      {"情景题按钮", "8"},       {"论述题按钮", "8"},       {"风险题按钮", "8"},
    {"个人必答题时间", "60"}, {"抢答题时间", "30"},      {"小组题时间", "60"},      {"情景题时间", "120"},
    {"论述题时间", "120"},    {"速答题时间", "120"},     {"风险10分时间", "30"},    {"风险20分时间", "60"},
    {"风险30分时间", "90"},   {"个人必答小背景", "2"},   {"抢答小背景", "4"},       {"小组必答小背景", "5"},
    {"情景案例小背景", "6"},  {"论述题小背景", "5"},     {"风险题小背景", "1"},     {"必答按钮选择", "4"},
    {"抢答按钮选择", "2"},    {"小组必答按钮选择", "1"}, {"情景案例按钮选择", "4"}, {"论述按钮选择", "2"},
    {"风险按钮选择", "2"},
};
// Kept apart from the map because the two ways differ here: the menu command sets these to 不随机 and
// the button leaves them alone.
const char* const kRandomFields[] = {"必答题随机", "抢答题随机", "风险题随机", "小组题随机"};
const char* const kUntouched[] = {"加赛按钮选择", "加赛小背景", "观众按钮选择", "观众题小背景",
                                  "比赛名称",     "ZB",         "ZB小组",       "1"};

// Puts values into every field the automatic set-up writes or must leave alone (one statement).
void scramble(Harness& h) {
  // Column names are quoted because one of them is 1, which SQL would otherwise read as a number.
  std::string sql = "UPDATE shzh SET ";
  // No expected value in the map is 3, so a field that the set-up misses is sure to be noticed.
  for (auto& [f, v] : kAutoFields) sql += "\"" + f + "\" = '3', ";
  for (const char* f : kUntouched) sql += "\"" + std::string(f) + "\" = 'x', ";
  for (const char* f : kRandomFields) sql += "\"" + std::string(f) + "\" = '随  机', ";
  // Cuts off the comma and blank behind the last assignment, which would make the statement
  // invalid.
  sql.resize(sql.size() - 2);
  h.exec(Db::Contest, sql);
  h.setField(Db::Contest, "01", "成绩4", "55");
}

}  // namespace

TEST_F(Settings, AutomaticSetupFromTheMenuWritesEverythingAndTurnsRotationOff) {
  ASSERT_EQ(kAutoFields.size(), 29u);
  scramble(h);
  open();
  // The second run starts from fields that already hold the right values and must give the same
  // result, cue included.
  for (int run = 0; run < 2; ++run) {
    int before = cues();
    ASSERT_TRUE(h.menu("shezhi1", "自动>确定?（建议从单位实际情况手动设置）默认8组、程序9、时间由题型默认"));
    EXPECT_EQ(cues(), before + 1);
    EXPECT_EQ(visiblePages(), V{"Frame8"});
    for (auto& [f, v] : kAutoFields) EXPECT_EQ(stored(f), v) << f;  // stored at once
    for (const char* f : kRandomFields) EXPECT_EQ(stored(f), "不随机") << f;
    for (const char* f : kUntouched) EXPECT_EQ(stored(f), "x") << f;
    for (int g = 1; g <= 12; ++g) EXPECT_EQ(c("tt" + std::to_string(g)).text(), "100");
    // The boxes already show 100, but the stored score waits for the exit, as with typed scores.
    EXPECT_EQ(score(4), "55");
  }
  EXPECT_EQ(c("Label6").text(), "已选程序9");
  exitSettings();
  EXPECT_EQ(score(4), "100");
}

TEST_F(Settings, AutomaticSetupButtonLeavesRotationAndScores) {
  scramble(h);
  open();
  h.menu("shezhi1", "查看设置");
  h.menu("shezhi1", "帮助>使用说明");
  ASSERT_TRUE(h.click("shezhi1", "Command13"));  // its left end lies beside the panel
  EXPECT_EQ(visiblePages(), V{"Frame8"});
  EXPECT_TRUE(c("ggg").visible);
  for (auto& [f, v] : kAutoFields) EXPECT_EQ(stored(f), v) << f;
  for (const char* f : kRandomFields) EXPECT_EQ(stored(f), "随  机") << f;
  for (const char* f : kUntouched) EXPECT_EQ(stored(f), "x") << f;
  exitSettings();
  // The button did not touch the score boxes, so the exit writes back the 55 that was loaded.
  EXPECT_EQ(score(4), "55");
}

// Each entry moves one step through its own list and starts again after the last value: tile
// counts go 6, 8, 12, programmes 1 to 19, and group counts from 12 to 2. Programmes, backgrounds
// and button styles begin at 1 when the stored text is empty or unusable. A few entries leave 08
// as it is, while L54 accepts it and steps to 12.
TEST_F(Settings, SummaryEntriesStepTheirSettings) {
  struct Case {
    const char* label;
    const char* field;
    const char* from;
    const char* to;
  } cases[] = {
      {"Label7", "个人必答小背景", "6", "1"},  {"Label46", "风险题小背景", "", "1"},
      {"Label11", "抢答小背景", "3", "4"},     {"Label47", "必答按钮选择", "4", "1"},
      {"Label53", "风险按钮选择", "abc", "1"}, {"Label50", "抢答按钮选择", "2", "3"},
      {"L54", "必答题按钮", "06", "8"},        {"L54", "必答题按钮", "08", "12"},
      {"L54", "必答题按钮", "12", "6"},        {"Label55", "抢答题按钮", "08", "08"},
      {"Label55", "抢答题按钮", "8", "12"},    {"Label57", "风险题按钮", "12", "6"},
      {"Label59", "论述题按钮", "6", "8"},     {"Label69", "程序选择", "12", "13"},
      {"Label69", "程序选择", "18", "19"},     {"Label69", "程序选择", "19", "1"},
      {"Label69", "程序选择", "x", "1"},       {"Label69", "程序选择", "", "1"},
      {"Label69", "程序选择", "25", "1"},      {"Label70", "小组数", "12", "2"},
      {"Label70", "小组数", "8", "10"},        {"Label70", "小组数", "08", "08"},
  };
  for (auto& cs : cases) {
    h.setField(Db::Contest, "shzh", cs.field, cs.from);
    // Loads the screen after the field was set, so the entry starts from this case's value.
    h.app().dispatch([&] {
      h.app().show("shezhi1");
      h.app().unload("zhujm");
    });
    h.menu("shezhi1", "查看设置");
    int before = cues();
    ASSERT_TRUE(h.click("shezhi1", cs.label)) << cs.label;
    EXPECT_EQ(c(cs.label).text(), cs.to) << cs.label << " from " << cs.from;
    EXPECT_EQ(cues(), before);
    EXPECT_EQ(stored(cs.field), cs.from);  // pending until the tick
    h.advance(1000);
    EXPECT_EQ(stored(cs.field), cs.to) << cs.label << " from " << cs.from;
    // Returns to the console, which the next case unloads again after showing the settings.
    exitSettings();
  }
}

TEST_F(Settings, GroupCountEntryRecoloursTheCountFrames) {
  h.setField(Db::Contest, "shzh", "小组数", "8");
  open();
  h.advance(1000);
  // Replaces the 8 that the tick had marked. The summary entry then steps from this pending 4 to
  // 6, before either is stored.
  h.click("shezhi1", "Command4");  // 共4组
  h.menu("shezhi1", "查看设置");
  h.click("shezhi1", "Label70");
  EXPECT_EQ(c("Label70").text(), "6");
  EXPECT_EQ(whiteFrames(), V{"Frame13"});
  // The automatic set-up does not recolour: the tick whitens its count beside the old one.
  h.click("shezhi1", "Command13");
  h.advance(1000);
  EXPECT_EQ(whiteFrames(), (V{"Frame13", "Frame12"}));
  // An unknown count is left and whitens nothing.
  h.setField(Db::Contest, "shzh", "小组数", "7");
  h.advance(1000);
  // 7 is in no step of the list, so the entry stays as it is, and after the click no frame is
  // white.
  h.click("shezhi1", "Label70");
  EXPECT_EQ(c("Label70").text(), "7");
  EXPECT_EQ(whiteFrames(), V{});
}

TEST_F(Settings, TimeEntriesOpenTheTimePageAndChangeNothing) {
  open();
  h.menu("shezhi1", "查看设置");
  for (const char* l : {"Label60", "Label68", "Label67"}) {
    // The entry clicked before has opened the time page, so the summary page has to be chosen
    // again each time.
    h.menu("shezhi1", "查看设置");
    std::string before = c(l).text();
    ASSERT_TRUE(h.click("shezhi1", l));
    EXPECT_EQ(visiblePages(), V{"Frame36"});
    EXPECT_EQ(c(l).text(), before);
  }
}

TEST_F(Settings, AboutBoxLeavesTheScreenRunning) {
  open();
  ASSERT_TRUE(h.click("shezhi1", "Command4"));
  h.menu("shezhi1", "程序>程序5");
  ASSERT_TRUE(h.menu("shezhi1", "帮助>关于"));
  EXPECT_TRUE(h.shown("guyu"));
  EXPECT_TRUE(h.shown("shezhi1"));
  // The count chosen before the About window opened is still pending, so this shows that the tick
  // stores it while that window is up.
  h.advance(1000);
  EXPECT_EQ(stored("小组数"), "4");  // the tick goes on
  h.app().dispatch([&] { h.app().unload("guyu"); });
  EXPECT_EQ(visiblePages(), V{"Frame16"});
}

TEST_F(Settings, TitleBarCloseLeavesLikeTheExit) {
  open();
  // No tick follows, so the new count reaches the database just if closing the window stores it as
  // the menu exit does.
  h.click("shezhi1", "Command11");  // 共8组
  h.app().closeWindow("shezhi1");
  EXPECT_FALSE(h.loaded("shezhi1"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.app().ended());
  EXPECT_EQ(stored("小组数"), "8");
}

TEST(SettingsFaults, MissingDatabaseShowsACaptionAndEveryCommandStillRuns) {
  Harness h(false);
  h.open("shezhi1");
  h.advance(1000);
  EXPECT_TRUE(h.ctl("shezhi1", "lblProblem").visible);
  EXPECT_FALSE(h.ctl("shezhi1", "lblProblem").text().empty());
  // The commands' results are not checked here. The test asks that the program outlives them and
  // that the exit still leads to the console.
  h.click("shezhi1", "Command3");
  h.menu("shezhi1", "程序>程序4");
  h.menu("shezhi1", "查看设置");
  h.click("shezhi1", "Label70");
  h.click("shezhi1", "Command13");
  h.menu("shezhi1", "自动>确定?（建议从单位实际情况手动设置）默认8组、程序9、时间由题型默认");
  // Three ticks run with changes pending and no database to take them.
  h.advance(3000);
  EXPECT_FALSE(h.app().ended());
  h.menu("shezhi1", "设置完毕>确定");
  EXPECT_TRUE(h.shown("zhujm"));
}

TEST(SettingsFaults, RefusedWriteStaysPendingWithACaptionUntilItIsStored) {
  Harness h;
  h.open("shezhi1");
  // Makes each update of a row in shzh fail with an SQLite error, while reading the table still
  // works.
  h.exec(Db::Contest, "CREATE TRIGGER no_write BEFORE UPDATE ON shzh BEGIN SELECT RAISE(FAIL, 'read-only'); END");
  h.click("shezhi1", "Command12");  // 共12组 is stored; choose 共6组
  h.click("shezhi1", "Command10");
  h.advance(1000);
  EXPECT_TRUE(h.ctl("shezhi1", "lblProblem").visible);
  // The refused choice stays on the screen and is not replaced by the stored 12.
  EXPECT_EQ(h.ctl("shezhi1", "Label70").text(), "6");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "小组数"), "12");
  h.exec(Db::Contest, "DROP TRIGGER no_write");
  // No control is used after the trigger is gone: the tick itself tries the pending value again
  // and then takes the caption down.
  h.advance(1000);
  EXPECT_FALSE(h.ctl("shezhi1", "lblProblem").visible);
  EXPECT_EQ(h.field(Db::Contest, "shzh", "小组数"), "6");
}
