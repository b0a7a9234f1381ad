// Question-bank editor: the fifteen banks with their record bars, and the 30-point risk texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/textfile.h"
#include "support/harness.h"

using testsupport::Db;
using testsupport::Harness;

namespace {

// Puts the question number in two digits between a 3 and the side digit, so riskFile(2, 0) ends in
// 3020.txt and riskFile(12, 1) in 3121.txt. Side 0 holds the question and side 1 its answer. Such
// a name takes eight characters and a terminator, which fits the buffer.
std::string riskFile(int n, int side) {
  char name[16];
  std::snprintf(name, sizeof name, "3%02d%d.txt", n, side);
  return std::string("\\动画录像图片存放处\\题库\\") + name;
}

struct Editor : ::testing::Test {
  // The risk texts are those each test writes: a new folder's samples are taken away.
  void SetUp() override {
    // remove returns false for a file that is absent, so the loop need not know which samples the
    // folder holds.
    for (int n = 1; n <= 12; ++n)
      for (int side : {0, 1}) std::filesystem::remove(h.contentPath(riskFile(n, side)));
  }
  Harness h;
  rt::Control& c(const std::string& name) { return h.ctl("tiku1", name); }
  // Shows the editor first and then unloads the two screens its exits lead to, so the same call
  // serves a first opening and a return after either exit.
  void open() {
    h.app().dispatch([&] {
      h.app().show("tiku1");
      h.app().unload("zhujm");
      h.app().unload("tiku2");
    });
    h.advance(1);
  }
  // Writes a file's bytes exactly (the text in CP936).
  void writeFile(const std::string& fixedPath, const std::string& utf8) {
    // The conversion result is dereferenced directly, so callers must pass text that CP936 can
    // hold. Binary mode keeps each \r\n as given, and no final line break is added, which lets the
    // tests see what a load or a save adds itself.
    std::ofstream(h.contentPath(fixedPath), std::ios::binary | std::ios::trunc) << *platform::toCp936(utf8);
  }
  // Undoes the CP936 encoding but leaves the line breaks alone, so expected values can be UTF-8
  // literals with every \r\n spelled out.
  std::string readFile(const std::string& fixedPath) {
    std::ifstream f(h.contentPath(fixedPath), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return platform::fromCp936(ss.str());
  }
  // Reads the database and not the text box, so comparing its value before and after a step tells
  // a pending edit from a stored one.
  std::string firstQuestion(const std::string& bank) { return h.field(Db::Questions, bank, "题目"); }
  bool saveFrameShown(int n) { return c("Framef" + std::to_string(n)).visible; }
  // Adds the visible flags as 0 or 1. A total of 1 together with saveFrameShown(n) proves that the
  // other eleven frames are hidden.
  int shownSaveFrames() {
    int k = 0;
    for (int n = 1; n <= 12; ++n) k += saveFrameShown(n);
    return k;
  }
};

}  // namespace

TEST_F(Editor, OpensOnTheRequiredBanksAndRiskQuestionOne) {
  writeFile(riskFile(1, 0), "第一题\r\n第二行");
  writeFile(riskFile(1, 1), "答案一");
  open();
  EXPECT_TRUE(c("Frame1").visible);
  for (const char* p : {"Frame5", "Frame13", "Frame42", "Frame31", "Frame9"}) EXPECT_FALSE(c(p).visible) << p;
  EXPECT_EQ(c("Text34").text(), "1");
  EXPECT_TRUE(saveFrameShown(1));
  EXPECT_EQ(shownSaveFrames(), 1);
  // The frame caption takes just the first line of the question file, while the box below shows
  // both lines.
  EXPECT_EQ(c("Framef1").text(), "第一题");
  EXPECT_TRUE(c("Command4").enabled);
  // Loading ends every line with a break, the last one too: the file stops after 第二行, yet the box
  // has \r\n behind it.
  EXPECT_EQ(c("Text35").text(), "第一题\r\n第二行\r\n");
  EXPECT_EQ(c("Text36").text(), "答案一\r\n");
  EXPECT_EQ(c("Text1").text(), "1");
  EXPECT_EQ(c("Text2").text(), firstQuestion("第一轮b"));
  EXPECT_EQ(c("Data7Bar").text(), " 共 3 题");
  EXPECT_FALSE(c("lblProblem").visible);
}

TEST_F(Editor, RiskQuestionsStepWithinOneToTwelveAndReloadTheirFiles) {
  // Each of these questions gets one of its two files, which shows that the question and the
  // answer are loaded independently.
  writeFile(riskFile(2, 0), "问二");
  writeFile(riskFile(12, 1), "答十二");
  open();
  h.menu("tiku1", "风险题");
  ASSERT_TRUE(h.click("tiku1", "Command1"));
  EXPECT_EQ(c("Text34").text(), "2");
  EXPECT_TRUE(saveFrameShown(2));
  EXPECT_EQ(shownSaveFrames(), 1);
  EXPECT_EQ(c("Text35").text(), "问二\r\n");
  EXPECT_EQ(c("Text36").text(), "");  // no file yet

  // Ten clicks lead from 2 to 12. The two left over check that the number stops there and does not
  // wrap round to 1.
  for (int i = 0; i < 12; ++i) h.click("tiku1", "Command1");
  EXPECT_EQ(c("Text34").text(), "12");
  EXPECT_TRUE(saveFrameShown(12));
  EXPECT_EQ(shownSaveFrames(), 1);
  // This text is not saved, so it would still be in the box if the click at the upper end did
  // nothing at all.
  h.click("tiku1", "Text36");
  h.type("未存");
  h.click("tiku1", "Command1");  // stays on 12 and reloads it
  EXPECT_EQ(c("Text34").text(), "12");
  EXPECT_EQ(c("Text36").text(), "答十二\r\n");

  // Eleven clicks lead back from 12 to 1 and two more press against the lower end.
  for (int i = 0; i < 13; ++i) h.click("tiku1", "Command2");
  EXPECT_EQ(c("Text34").text(), "1");
  EXPECT_TRUE(saveFrameShown(1));
  EXPECT_EQ(shownSaveFrames(), 1);
}

TEST_F(Editor, SavingWritesBothFilesAndTheButtonStaysGreyUntilReopened) {
  open();
  h.menu("tiku1", "风险题");
  // Two steps lead from question 1 to question 3, whose save button is Command12.
  h.click("tiku1", "Command1");
  h.click("tiku1", "Command1");
  h.click("tiku1", "Text35");
  h.type("第三题\r问");
  h.click("tiku1", "Text36");
  h.type("答");
  ASSERT_TRUE(h.click("tiku1", "Command12"));
  EXPECT_FALSE(c("Command12").enabled);
  // The typed \r is stored as \r\n, and the save puts one more break after the last line although
  // none was typed there.
  EXPECT_EQ(readFile(riskFile(3, 0)), "第三题\r\n问\r\n");
  EXPECT_EQ(readFile(riskFile(3, 1)), "答\r\n");

  h.menu("tiku1", "加赛题");  // a page change keeps the boxes
  h.menu("tiku1", "风险题");
  // A reload would show the saved file as 答\r\n. The missing break proves that the box still holds
  // what was typed.
  EXPECT_EQ(c("Text36").text(), "答");
  // Stepping away and back does reload question 3, but even that does not enable its button again.
  h.click("tiku1", "Command1");
  h.click("tiku1", "Command2");
  EXPECT_EQ(c("Text34").text(), "3");
  EXPECT_FALSE(c("Command12").enabled);
  EXPECT_FALSE(h.click("tiku1", "Command12"));

  // Each later load and save adds one empty line at the end.
  for (int cycle = 0; cycle < 3; ++cycle) {
    // The exit unloads the editor, so open() builds it afresh and the save button can be clicked
    // once more in each cycle.
    h.menu("tiku1", "设置完毕>返回主界面");
    open();
    h.menu("tiku1", "风险题");
    h.click("tiku1", "Command1");
    h.click("tiku1", "Command1");
    ASSERT_TRUE(h.click("tiku1", "Command12"));
  }
  // The first save left one break after 问. A load shows that break as it is and the save appends
  // another, so three cycles make four.
  EXPECT_EQ(readFile(riskFile(3, 0)), "第三题\r\n问\r\n\r\n\r\n\r\n");
  EXPECT_EQ(readFile(riskFile(3, 1)), "答\r\n\r\n\r\n\r\n");
}

TEST_F(Editor, RiskTextsThatCannotBeWrittenAreRefusedAndKept) {
  // Neither old text ends in a line break. A save would add one, so even rewriting the same words
  // would show up in the comparisons below.
  writeFile(riskFile(1, 0), "旧题");
  writeFile(riskFile(1, 1), "旧答");
  open();
  h.menu("tiku1", "风险题");
  h.click("tiku1", "Text35");
  h.type("😀");  // a question CP936 cannot hold: neither file is written
  h.click("tiku1", "Text36");
  h.type("新");
  // The click itself goes through. The refusal shows in the button, which stays enabled where a
  // successful save would grey it.
  ASSERT_TRUE(h.click("tiku1", "Command4"));
  EXPECT_TRUE(c("Command4").enabled);
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_NE(c("lblProblem").text().find("😀"), std::string::npos);
  EXPECT_EQ(readFile(riskFile(1, 0)), "旧题");
  // 新 would fit CP936, yet the answer file is unchanged too: the question's failure has to be
  // found before either file is written.
  EXPECT_EQ(readFile(riskFile(1, 1)), "旧答");
  EXPECT_EQ(c("Text35").text(), "旧题\r\n😀");

  // A question file that cannot be written.
  h.click("tiku1", "Text35");
  // One backspace takes the whole emoji away and leaves 旧题\r\n, so the text itself can now be
  // stored.
  h.key('\b');
  std::filesystem::remove(h.contentPath(riskFile(1, 0)));
  // A folder with the file's name makes opening it for writing fail without any change of access
  // rights. It stays empty, so the plain remove below can delete it.
  std::filesystem::create_directory(h.contentPath(riskFile(1, 0)));
  ASSERT_TRUE(h.click("tiku1", "Command4"));
  EXPECT_TRUE(c("Command4").enabled);
  EXPECT_TRUE(c("lblProblem").visible);
  std::filesystem::remove(h.contentPath(riskFile(1, 0)));
  // The same click succeeds once the obstacle is gone, with nothing typed again, and it also takes
  // the caption down.
  ASSERT_TRUE(h.click("tiku1", "Command4"));
  EXPECT_FALSE(c("Command4").enabled);
  EXPECT_FALSE(c("lblProblem").visible);
  // One break came from loading 旧题 and the second from the save.
  EXPECT_EQ(readFile(riskFile(1, 0)), "旧题\r\n\r\n");
}

TEST_F(Editor, RiskFileThatCannotBeReadShowsACaptionUntilAQuestionReadsWell) {
  // A folder in place of the file is a read failure, which the editor treats differently from a
  // file that is absent.
  std::filesystem::create_directory(h.contentPath(riskFile(1, 0)));
  writeFile(riskFile(1, 1), "答一");
  open();
  EXPECT_EQ(c("Text35").text(), "");
  EXPECT_EQ(c("Text36").text(), "答一\r\n");
  EXPECT_TRUE(c("lblProblem").visible);  // still there after the opening's own status check
  EXPECT_NE(c("lblProblem").text().find("第1题的题目文件无法读取"), std::string::npos);
  h.menu("tiku1", "风险题");
  // Question 2 has no files at all and yet the caption goes: a missing file counts as an empty
  // text and not as a fault.
  ASSERT_TRUE(h.click("tiku1", "Command1"));
  EXPECT_FALSE(c("lblProblem").visible);
  ASSERT_TRUE(h.click("tiku1", "Command2"));
  EXPECT_TRUE(c("lblProblem").visible);
}

TEST_F(Editor, EveryBankStoresAnEditWhenItsRecordIsLeft) {
  struct Case {
    // The page is a menu caption. The backslashes in 小组题\情景案例\论述题 belong to that caption, since
    // menu levels are parted by '>'.
    const char* page;
    const char* bank;
    // Prefix of the record bar's control names: Data1 plus Next gives the button Data1Next.
    const char* data;
    const char* question;
    const char* answer;
  } cases[] = {
      {"个人必答题", "第一轮b", "Data1", "Text2", "Text3"},
      {"个人必答题", "第二轮b", "Data4", "Text11", "Text12"},
      {"个人必答题", "第三轮b", "Data9", "Text26", "Text25"},
      {"抢答题", "第一轮q", "Data2", "Text5", "Text6"},
      {"抢答题", "第二轮q", "Data5", "Text13", "Text15"},
      {"抢答题", "第三轮q", "Data8", "Text24", "Text22"},
      {"观众题", "第一轮g", "Data3", "Text8", "Text9"},
      {"观众题", "第二轮g", "Data6", "Text16", "Text18"},
      {"观众题", "第三轮g", "Data7", "Text21", "Text19"},
      {"风险题", "风险10分", "Data10", "Text29", "Text30"},
      {"风险题", "风险20分", "Data11", "Text31", "Text33"},
      {"小组题\\情景案例\\论述题", "情景案例", "Data13", "Text77", "Text76"},
      {"小组题\\情景案例\\论述题", "小组1", "Data25", "Text51", "Text52"},
      {"小组题\\情景案例\\论述题", "论述题", "Data14", "Text80", "Text81"},
      {"加赛题", "加赛题", "Data26", "Text55", "Text54"},
  };
  open();
  for (auto& cs : cases) {
    ASSERT_TRUE(h.menu("tiku1", cs.page)) << cs.page;
    std::string before = firstQuestion(cs.bank);
    ASSERT_TRUE(h.click("tiku1", cs.question)) << cs.bank;
    h.type("改");
    ASSERT_TRUE(h.click("tiku1", cs.answer)) << cs.bank;
    h.type("答");
    // Typing in both boxes has changed nothing in the database yet. The move to the next record is
    // what stores the question and the answer together.
    EXPECT_EQ(firstQuestion(cs.bank), before) << cs.bank;
    ASSERT_TRUE(h.click("tiku1", std::string(cs.data) + "Next")) << cs.bank;
    EXPECT_EQ(firstQuestion(cs.bank), before + "改") << cs.bank;
    // The old answer was not read beforehand, so just the typed end is checked.
    EXPECT_TRUE(h.field(Db::Questions, cs.bank, "答案").ends_with("答")) << cs.bank;
  }
}

TEST_F(Editor, RecordBarsStayAtEitherEndAndAddNothing) {
  open();
  h.menu("tiku1", "加赛题");
  // The steps build on one another and must keep this order. With five records, Last gives 5, Next
  // stays on 5, and Prev after that gives 4.
  struct Step {
    const char* button;
    const char* number;
  } steps[] = {{"Data26First", "1"}, {"Data26Prev", "1"}, {"Data26Next", "2"}, {"Data26Last", "5"},
               {"Data26Next", "5"},  {"Data26Last", "5"}, {"Data26Prev", "4"}, {"Data26First", "1"}};
  for (auto& s : steps) {
    ASSERT_TRUE(h.click("tiku1", s.button));
    EXPECT_EQ(c("Text56").text(), s.number) << s.button;
    // An empty box would mean that the bar had moved on to a new blank record.
    EXPECT_FALSE(c("Text55").text().empty()) << s.button;
  }
  h.menu("tiku1", "设置完毕>返回主界面");
  // field() reads a column of a table, so the count is put into a helper table first. This runs
  // after the exit, when a record added by the editor would have been stored.
  h.exec(Db::Questions, "CREATE TABLE n AS SELECT count(*) AS k FROM \"加赛题\"");
  EXPECT_EQ(h.field(Db::Questions, "n", "k"), "5");
}

TEST_F(Editor, EditsStayPendingUntilTheRecordOrTheEditorIsLeft) {
  struct Case {
    const char* exit;
    const char* shownAfter;
  } cases[] = {{"设置完毕>返回上一级", "tiku2"}, {"设置完毕>返回主界面", "zhujm"}};
  for (auto& cs : cases) {
    open();
    // Read again on each pass, because the first pass has already added its X to this record.
    const std::string before = firstQuestion("第一轮b");
    h.click("tiku1", "Text2");
    h.type("X");
    h.menu("tiku1", "抢答题");
    h.menu("tiku1", "帮助>关于");
    h.app().dispatch([&] { h.app().unload("guyu"); });
    // Neither the other page nor the About window counts as leaving the record, so the X is still
    // pending here.
    EXPECT_EQ(firstQuestion("第一轮b"), before);
    ASSERT_TRUE(h.menu("tiku1", cs.exit));
    EXPECT_TRUE(h.shown(cs.shownAfter));
    EXPECT_FALSE(h.loaded("tiku1"));
    EXPECT_EQ(firstQuestion("第一轮b"), before + "X");
  }
}

TEST_F(Editor, TextsLongerThanTheFieldAreRefusedUntilShortened) {
  open();
  ASSERT_TRUE(h.click("tiku1", "Text2"));
  // The bound of 300 ends the loop even if the key has no effect.
  for (int i = 0; i < 300 && !c("Text2").text().empty(); ++i) h.key('\b');
  std::string longText;
  for (int i = 0; i < 126; ++i) longText += "题";  // 252 characters as the field counts them
  h.type(longText);
  const std::string before = firstQuestion("第一轮b");
  ASSERT_TRUE(h.click("tiku1", "Data1Next"));
  EXPECT_EQ(c("Text1").text(), "1");  // the record stays
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_NE(c("lblProblem").text().find("250"), std::string::npos);
  EXPECT_EQ(firstQuestion("第一轮b"), before);
  // The menu command runs and returns true, but the text that does not fit blocks the exit, so the
  // editor stays loaded.
  EXPECT_TRUE(h.menu("tiku1", "设置完毕>返回主界面"));
  EXPECT_TRUE(h.loaded("tiku1"));  // not left either
  EXPECT_FALSE(h.loaded("zhujm"));

  h.click("tiku1", "Text2");
  h.key('\b');  // 250 now fit
  ASSERT_TRUE(h.click("tiku1", "Data1Next"));
  EXPECT_EQ(c("Text1").text(), "2");
  EXPECT_FALSE(c("lblProblem").visible);
  // size() counts UTF-8 bytes, three for each 题, so 125 of them give 375, while the field counts
  // the same text as 250.
  EXPECT_EQ(firstQuestion("第一轮b").size(), 125 * std::string("题").size());
}

TEST_F(Editor, UsagePanelStaysAcrossPageChanges) {
  open();
  ASSERT_TRUE(h.menu("tiku1", "帮助>使用说明"));
  h.menu("tiku1", "观众题");
  h.menu("tiku1", "风险题");
  EXPECT_TRUE(c("ggg").visible);
  EXPECT_TRUE(c("Frame13").visible);
  ASSERT_TRUE(h.click("tiku1", "hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
}

TEST_F(Editor, ReachedFromTheContentSettingsAndBack) {
  h.open("tiku2");
  ASSERT_TRUE(h.menu("tiku2", "题库设置"));
  EXPECT_TRUE(h.shown("tiku1"));
  EXPECT_FALSE(h.loaded("tiku2"));
  ASSERT_TRUE(h.menu("tiku1", "设置完毕>返回上一级"));
  EXPECT_TRUE(h.shown("tiku2"));
  EXPECT_FALSE(h.loaded("tiku1"));
}

TEST(EditorFaults, MissingQuestionDatabaseShowsACaptionAndStillWorks) {
  Harness h;
  // Has to happen before the editor opens, so that its first load already finds no question
  // database.
  std::filesystem::remove(h.dbPath(Db::Questions));
  h.open("tiku1");
  h.advance(1);
  EXPECT_TRUE(h.ctl("tiku1", "lblProblem").visible);
  EXPECT_TRUE(h.click("tiku1", "Data1Next"));
  EXPECT_TRUE(h.click("tiku1", "Data1Last"));
  h.menu("tiku1", "风险题");
  EXPECT_TRUE(h.click("tiku1", "Command1"));
  EXPECT_TRUE(h.menu("tiku1", "设置完毕>返回主界面"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.app().ended());
}

TEST(EditorFaults, EmptyBankShowsACaption) {
  Harness h;
  // Removes the records but keeps the table, which makes this an empty bank and not a missing one.
  h.exec(Db::Questions, "DELETE FROM \"加赛题\"");
  h.open("tiku1");
  h.advance(1);
  EXPECT_TRUE(h.ctl("tiku1", "lblProblem").visible);
  EXPECT_NE(h.ctl("tiku1", "lblProblem").text().find("加赛题"), std::string::npos);
  h.menu("tiku1", "加赛题");
  EXPECT_TRUE(h.click("tiku1", "Data26Next"));
  EXPECT_EQ(h.ctl("tiku1", "Text55").text(), "");
}

TEST_F(Editor, TitleBarCloseReturnsToTheConsoleAndStoresEdits) {
  open();
  const std::string before = firstQuestion("第一轮b");
  h.click("tiku1", "Text2");
  h.type("Y");
  // The Y is pending and no record move has stored it, so the close itself must do so, as the menu
  // exits do.
  h.app().closeWindow("tiku1");
  EXPECT_FALSE(h.loaded("tiku1"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.app().ended());
  EXPECT_EQ(firstQuestion("第一轮b"), before + "Y");
}
