// Content settings screen: group names, judges and the count step, the contest rules file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/harness.h"

using testsupport::Db;
using testsupport::Harness;

namespace {

const char* const kRules = "\\动画录像图片存放处\\题库\\竞赛规则.txt";

// Leaves the bytes unconverted, so that the rules test checks the stored encoding itself. A file
// that cannot be opened gives an empty string.
std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct Content : ::testing::Test {
  Harness h;
  rt::Control& c(const std::string& name) { return h.ctl("tiku2", name); }
  void open() {
    h.open("tiku2");
    h.advance(1);
  }
  // Leaves by the given menu and comes back from the main console or the bank editor.
  void reopenFrom(const std::string& shown) {
    h.app().dispatch([&] {
      h.app().show("tiku2");
      h.app().unload(shown);
    });
    h.advance(1);
  }
};

}  // namespace

TEST_F(Content, OpensOnTheGroupNamesWithTheTitleAndTheCaretInGroupOne) {
  // Must come before the opening, which is when the title is read.
  h.setField(Db::Contest, "shzh", "比赛名称", "春季知识赛");
  h.open("tiku2");
  EXPECT_TRUE(c("shezhixiaozu").visible);
  EXPECT_FALSE(c("pww").visible);
  EXPECT_FALSE(c("guize").visible);
  EXPECT_EQ(c("Text49").text(), "春季知识赛");
  EXPECT_TRUE(c("Text49").locked);
  h.advance(1);
  // Compares addresses: the focus has to be this very control.
  EXPECT_EQ(h.screen("tiku2").focus(), &c("Text45"));
  EXPECT_FALSE(c("lblProblem").visible);
  // No box is clicked first, so the key goes to wherever the caret is, which is behind 第一组 in
  // Text45.
  h.type("X");  // the title cannot be typed into
  EXPECT_EQ(c("Text45").text(), "第一组X");
}

TEST_F(Content, NamesAndJudgesAreStoredByEitherExit) {
  struct Case {
    const char* menu;
    const char* shownAfter;
  } cases[] = {{"设置完毕", "zhujm"}, {"题库设置", "tiku1"}};
  for (auto& cs : cases) {
    // Put back for each case, since the first exit stores the longer text and the second would
    // otherwise append to it.
    h.setField(Db::Contest, "pwzl", "评委1职务", "（示例）职务");
    h.app().dispatch([&] {
      h.app().show("tiku2");
      h.app().unload("zhujm");
      h.app().unload("tiku1");
    });
    h.advance(1);
    for (int i = 0; i < 300 && !c("Text45").text().empty(); ++i) h.key('\b');
    // The name contains the menu caption, so the two cases store different names and a value left
    // by the first cannot satisfy the second.
    h.type(std::string("红队") + cs.menu);
    ASSERT_TRUE(h.click("tiku2", "Text48"));
    // More presses than the name needs. The emptied box must be stored as an empty name and not be
    // skipped.
    for (int i = 0; i < 10; ++i) h.key('\b');
    h.menu("tiku2", "评委资料设置");
    ASSERT_TRUE(h.click("tiku2", "Text61"));
    h.type("\r主任");
    ASSERT_TRUE(h.menu("tiku2", cs.menu));
    EXPECT_TRUE(h.shown(cs.shownAfter));
    EXPECT_FALSE(h.loaded("tiku2"));
    EXPECT_EQ(h.field(Db::Contest, "x1", "第一组名称"), std::string("红队") + cs.menu);
    EXPECT_EQ(h.field(Db::Contest, "x1", "第十二组名称"), "");
    EXPECT_EQ(h.field(Db::Contest, "pwzl", "评委1职务"), "（示例）职务\r\n主任");
  }
}

TEST_F(Content, JudgeCountClicksRunTwoToSix) {
  struct Case {
    // The count runs 2, 3, 4, 5, 6 and back to 2. An empty text and 0 both step to 1 first, and 9,
    // being past the end, goes to 2.
    const char* from;
    std::vector<std::string> clicks;
  } cases[] = {{"2", {"3", "4", "5", "6", "2"}}, {"", {"1", "2", "3"}}, {"0", {"1", "2"}}, {"9", {"2", "3"}}};
  for (auto& cs : cases) {
    h.setField(Db::Contest, "pwzl", "评委人数", cs.from);
    reopenFrom("zhujm");
    h.menu("tiku2", "评委资料设置");
    for (std::size_t i = 0; i < cs.clicks.size(); ++i) {
      // Even clicks go to Label64 and odd ones to Label63. Both step the same count, which Label64
      // displays.
      ASSERT_TRUE(h.click("tiku2", i % 2 ? "Label63" : "Label64"));
      EXPECT_EQ(c("Label64").text(), cs.clicks[i]) << cs.from << " click " << i;
    }
    // The clicks change the display alone. The stored count follows at the exit.
    EXPECT_EQ(h.field(Db::Contest, "pwzl", "评委人数"), cs.from);
    h.menu("tiku2", "设置完毕");
    EXPECT_EQ(h.field(Db::Contest, "pwzl", "评委人数"), cs.clicks.back());
  }
}

TEST_F(Content, RulesAreReadOnEveryChoiceAndSavedOnce) {
  const std::string path = h.contentPath(kRules);
  std::filesystem::remove(path);
  open();
  ASSERT_TRUE(h.menu("tiku2", "竞赛规则设置"));
  EXPECT_TRUE(c("guize").visible);
  EXPECT_EQ(c("Text75").text(), "");  // no file yet: an empty text

  ASSERT_TRUE(h.click("tiku2", "Text75"));
  h.type("一、必答题\r二、抢答题");
  ASSERT_TRUE(h.click("tiku2", "Command3"));
  EXPECT_FALSE(c("Command3").enabled);
  // The two typed lines in CP936, with the final line break that the save adds.
  EXPECT_EQ(readBytes(path),
            "\xd2\xbb\xa1\xa2\xb1\xd8\xb4\xf0\xcc\xe2\r\n\xb6\xfe\xa1\xa2\xc7\xc0\xb4\xf0\xcc\xe2\r\n");

  // Not saved, so choosing the rules page again reads the file and drops this text.
  h.type("未保存");
  h.menu("tiku2", "竞赛小组名称设置");
  h.menu("tiku2", "竞赛规则设置");
  EXPECT_EQ(c("Text75").text(), "一、必答题\r\n二、抢答题\r\n");
  EXPECT_FALSE(c("Command3").enabled);  // until the screen is opened again
  EXPECT_FALSE(h.click("tiku2", "Command3"));

  // Every load and save that leaves the end alone adds one empty line.
  for (int cycle = 1; cycle <= 3; ++cycle) {
    h.menu("tiku2", "设置完毕");
    reopenFrom("zhujm");
    h.menu("tiku2", "竞赛规则设置");
    ASSERT_TRUE(h.click("tiku2", "Command3"));
  }
  // The box shows the text as loaded in the third cycle, with three breaks at its end. The save
  // after that load added a fourth, which is in the file but not in the box.
  EXPECT_EQ(c("Text75").text(), "一、必答题\r\n二、抢答题\r\n\r\n\r\n");
  EXPECT_EQ(readBytes(path),
            "\xd2\xbb\xa1\xa2\xb1\xd8\xb4\xf0\xcc\xe2\r\n\xb6\xfe\xa1\xa2\xc7\xc0\xb4\xf0\xcc\xe2\r\n\r\n\r\n\r\n");
}

// A rules file far beyond the size limit: the editor shows its beginning and says that a save
// replaces the whole file with what is shown; nothing is written until the operator saves.
TEST_F(Content, AHugeRulesFileShowsItsBeginningAndSaysWhatASaveKeeps) {
  const std::string path = h.contentPath(kRules);
  const std::string line = "\xd2\xbb\xa1\xa2\xb1\xd8\xb4\xf0\xcc\xe2\r\n";  // 一、必答题
  {
    // The inner block closes the stream, so that all bytes are on disk before the size is taken.
    std::ofstream f(path, std::ios::binary);
    // A line is 12 bytes, five two-byte characters and \r\n, so 174762 lines make 2097144 bytes,
    // which the caption rounds to 2.0 MB.
    for (int n = 0; n < 2 * 1024 * 1024 / 12; ++n) f << line;
  }
  const auto size = std::filesystem::file_size(path);
  open();
  ASSERT_TRUE(h.menu("tiku2", "竞赛规则设置"));
  EXPECT_EQ(c("Text75").text().rfind("一、必答题\r\n一、必答题\r\n", 0), 0u);
  // The limit of 64 KB applies to the CP936 file, but the box text is UTF-8, where these
  // characters take three bytes and not two. Twice the limit leaves room for that growth.
  EXPECT_LE(c("Text75").text().size(), 2 * 64 * 1024u);
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_EQ(c("lblProblem").text(),
            "竞赛规则文件过大（2.0 MB），只读入了前 64 KB，其余部分未显示。保存将以显示的内容替换整个文件。");
  EXPECT_EQ(std::filesystem::file_size(path), size);
}

TEST_F(Content, RulesThatCannotBeWrittenAreRefusedAndKept) {
  const std::string path = h.contentPath(kRules);
  const std::string before = readBytes(path);
  open();
  h.menu("tiku2", "竞赛规则设置");
  h.click("tiku2", "Text75");
  h.type("规则😀");
  ASSERT_TRUE(h.click("tiku2", "Command3"));
  EXPECT_TRUE(c("Command3").enabled);
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_NE(c("lblProblem").text().find("😀"), std::string::npos);
  // The file keeps its old bytes, so the text has to be checked before the file is opened for
  // writing.
  EXPECT_EQ(readBytes(path), before);
  EXPECT_NE(c("Text75").text().find("规则😀"), std::string::npos);

  // A file that cannot be written: the button stays, the text stays, a caption says why.
  std::filesystem::remove(path);
  // A folder of the same name makes the write fail although the text is now valid.
  std::filesystem::create_directory(path);
  h.click("tiku2", "Text75");
  h.key('\b');  // the emoji goes
  ASSERT_TRUE(h.click("tiku2", "Command3"));
  EXPECT_TRUE(c("Command3").enabled);
  EXPECT_TRUE(c("lblProblem").visible);
  std::filesystem::remove(path);
  ASSERT_TRUE(h.click("tiku2", "Command3"));
  EXPECT_FALSE(c("Command3").enabled);
  EXPECT_FALSE(c("lblProblem").visible);
}

TEST_F(Content, RulesFileThatCannotBeReadShowsACaptionAndAnEmptyBox) {
  const std::string path = h.contentPath(kRules);
  std::filesystem::remove(path);
  // Unlike an absent file, which gives an empty box and no complaint, this one cannot be read and
  // has to be reported.
  std::filesystem::create_directory(path);
  open();
  ASSERT_TRUE(h.menu("tiku2", "竞赛规则设置"));
  EXPECT_EQ(c("Text75").text(), "");
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_NE(c("lblProblem").text().find("竞赛规则文件无法读取"), std::string::npos);
  EXPECT_FALSE(h.app().ended());
}

TEST_F(Content, UsagePanelAndAboutBoxLeaveTheScreenAsItWas) {
  open();
  h.menu("tiku2", "评委资料设置");
  ASSERT_TRUE(h.menu("tiku2", "帮助>使用说明"));
  EXPECT_TRUE(c("ggg").visible);
  // rfind with position 0 can match just at the start, so this is a test for the opening words.
  EXPECT_EQ(c("tttt").text().rfind("内容设置使用方法：\r\n1、", 0), 0u);
  ASSERT_TRUE(h.click("tiku2", "hhhhh"));
  EXPECT_FALSE(c("ggg").visible);
  ASSERT_TRUE(h.menu("tiku2", "帮助>关于"));
  EXPECT_TRUE(h.shown("guyu"));
  EXPECT_TRUE(h.shown("tiku2"));
  EXPECT_TRUE(c("pww").visible);
}

TEST(ContentFaults, MissingDatabaseShowsACaption) {
  Harness h(false);
  h.open("tiku2");
  h.advance(1);
  EXPECT_TRUE(h.ctl("tiku2", "lblProblem").visible);
  // The results of these commands are not checked. What counts is that the program survives each
  // of them and still reaches the console.
  h.menu("tiku2", "评委资料设置");
  h.click("tiku2", "Label64");
  h.menu("tiku2", "竞赛规则设置");
  h.menu("tiku2", "设置完毕");
  EXPECT_FALSE(h.app().ended());
  EXPECT_TRUE(h.shown("zhujm"));
}

TEST_F(Content, TitleBarCloseReturnsToTheConsole) {
  open();
  // Relies on open() having left the caret at the end of the first group's name.
  h.type("队");
  h.app().closeWindow("tiku2");
  EXPECT_FALSE(h.loaded("tiku2"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.app().ended());
  EXPECT_EQ(h.field(Db::Contest, "x1", "第一组名称"), "第一组队");
}
