// The 30-point risk screen played through its controls: questions and answers read from their
// text files, the 30-point stake won and lost, time-up that costs nothing, the exit to the final
// scoreboard.
#include <filesystem>

#include "fexian3_fixture.h"

using namespace fexian3test;

TEST_F(Fexian3Test, PlaysThirtyPointQuestionsFromTheTenPointScreenToTheFinalScoreboard) {
  writeAllFiles();
  writeFile(2, 0, "第二题：\r\n哪一个城市是首都？\r\n");
  writeFile(2, 1, "北京\r\n");
  setScore(3, "100");
  h.setField(Db::Contest, "shzh", "风险30分时间", "20");
  h.open("fexian1");
  h.advance(7100);
  ASSERT_TRUE(h.menu("fexian1", "选择分数>三十分风险题"));
  EXPECT_TRUE(h.shown("fexian3"));
  EXPECT_FALSE(h.shown("fexian1"));
  EXPECT_TRUE(h.loaded("fexian1"));
  EXPECT_EQ(h.app().active()->caption, "第四轮>>>>风险题三十分");
  // No introduction, the question backdrop from the start, group 1 current.
  EXPECT_FALSE(c("dh1").visible);
  EXPECT_EQ(c("bjflash").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf"));
  EXPECT_EQ(c("ShockwaveFlash3").movie(), h.contentPath("\\问题.swf"));
  EXPECT_FALSE(c("ShockwaveFlash3").playing());
  EXPECT_EQ(visiblePairs(), std::vector<int>{1});
  EXPECT_EQ(c("qq3").text(), "①");
  EXPECT_FALSE(c("lblProblem").visible);  // no question database, and nothing missing
  h.advance(50);

  ASSERT_TRUE(click("La3"));
  EXPECT_EQ(c("qq4").text(), "100");
  ASSERT_TRUE(click("Command2"));
  EXPECT_TRUE(c("ShockwaveFlash3").playing());
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_EQ(c("Text1").text(), "第二题：\r\n哪一个城市是首都？\r\n");
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_TRUE(c("Command14").visible);
  ASSERT_TRUE(click("Command25"));
  EXPECT_TRUE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "00:20");
  h.advance(5000);
  EXPECT_EQ(c("Label1").text(), "00:16");

  // The answer replaces the question in the same box; the clock stops without any cue.
  ASSERT_TRUE(click("Command14"));
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_FALSE(c("Label1").visible);
  EXPECT_EQ(c("Label1").text(), "00:120");
  EXPECT_TRUE(c("ShockwaveFlash1").playing());
  EXPECT_EQ(c("Text1").text(), "北京\r\n");
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text2").visible);
  EXPECT_FALSE(c("Command14").visible);
  EXPECT_FALSE(c("sh8").visible);

  ASSERT_TRUE(click("jjf3"));
  EXPECT_EQ(c("tt3").text(), "130");
  EXPECT_EQ(score(3), "130");  // stored at once
  EXPECT_EQ(c("qq4").text(), "130");
  EXPECT_EQ(c("ShockwaveFlash2").movie(), h.contentPath("\\加分.swf"));
  EXPECT_TRUE(c("ShockwaveFlash2").playing());
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\x.swf"));
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_TRUE(visiblePairs().empty());
  EXPECT_FALSE(c("Text1").visible);
  EXPECT_EQ(c("La3").fore, 0xFFu);  // still the current group
  EXPECT_EQ(c("qq3").text(), "③");
  h.advance(2999);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1);
  EXPECT_FALSE(c("sh8").visible);

  // The next question runs out of time, costing nothing; then the group answers wrongly.
  ASSERT_TRUE(click("La3"));
  ASSERT_TRUE(click("Command7"));
  EXPECT_EQ(c("Text1").text(), "题7\r\n");
  ASSERT_TRUE(click("Command25"));
  h.advance(20999);
  EXPECT_TRUE(c("aaaa").visible);
  h.advance(1);
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\s.swf"));
  EXPECT_EQ(score(3), "130");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  ASSERT_TRUE(click("C03"));
  EXPECT_EQ(score(3), "100");
  EXPECT_EQ(c("ShockwaveFlash4").movie(), h.contentPath("\\扣分.swf"));
  EXPECT_EQ(c("sh8").movie(), h.contentPath("\\k.swf"));

  ASSERT_TRUE(menu("顺序>结束>确定"));
  EXPECT_TRUE(h.shown("chji5"));
  EXPECT_FALSE(h.loaded("fexian3"));
  EXPECT_FALSE(h.loaded("fexian1"));
  EXPECT_FALSE(h.loaded("fexian2"));  // never opened, not loaded by the exit either
  EXPECT_EQ(score(3), "100");
  EXPECT_TRUE(h.messages.empty());
}

TEST_F(Fexian3Test, TileKAlwaysReadsQuestionKsFilesWhateverTheDrawnOffset) {
  h.setField(Db::Contest, "shzh", "必答题随机", "随  机");
  h.random.fallback = 0.42;  // 0.42 * 12 = 5.04: offset 5
  writeAllFiles();
  openAlone();
  ASSERT_EQ(c("Text14").text(), "5");
  for (int k = 1; k <= 12; ++k) {
    const std::string n = std::to_string(k);
    ASSERT_TRUE(click("Command" + n)) << k;
    EXPECT_EQ(c("Text1").text(), "题" + n + "\r\n") << k;
    ASSERT_TRUE(click("Command" + std::to_string(12 + k))) << k;
    EXPECT_EQ(c("Text1").text(), "答" + n + "\r\n") << k;
    EXPECT_FALSE(click("Command" + n)) << "a used tile stays used";
  }
}

TEST_F(Fexian3Test, AFileIsShownWholeAndUnchanged) {
  struct Case {
    const char* name;
    std::string content;  // UTF-8 of what the file holds (written in code page 936)
  } cases[] = {
      {"several lines", "第一行\r\n第二行\r\n\r\n第四行"},
      {"blanks kept", "  前后有空格  \r\n"},
      {"markup shown as text", "{\\rtf1\\ansi 题目}"},
      {"no line end", "只有一行"},
      {"long text", std::string(3000, 'x') + "\r\n" + std::string(200, 'y')},
  };
  openAlone();
  int k = 0;
  for (const Case& t : cases) {
    ++k;
    writeFile(k, 0, t.content);
    ASSERT_TRUE(click("Command" + std::to_string(k))) << t.name;
    EXPECT_EQ(c("Text1").text(), t.content) << t.name;
  }
}

TEST_F(Fexian3Test, AnEarlierAnswerTileLoadsItsOwnAnswerOverALaterQuestion) {
  writeAllFiles();
  openAlone();
  ASSERT_TRUE(click("Command1"));
  ASSERT_TRUE(click("Command2"));
  EXPECT_EQ(c("Text1").text(), "题2\r\n");
  ASSERT_TRUE(click("Command13"));  // question 1's answer tile, still shown
  EXPECT_EQ(c("Text1").text(), "答1\r\n");
  EXPECT_TRUE(c("Command14").visible);
}

// A new folder's content has a sample question and answer behind every tile.
TEST_F(Fexian3Test, EveryTileOfANewFolderPlays) {
  openAlone();
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(click("Command" + std::to_string(k)));
    EXPECT_EQ(c("Text1").text().rfind("示例题：", 0), 0u) << c("Text1").text();
    EXPECT_FALSE(c("lblProblem").visible) << c("lblProblem").text();
  }
  ASSERT_TRUE(click("Command24"));  // question 12's answer
  EXPECT_EQ(c("Text1").text().rfind("示例答案：", 0), 0u) << c("Text1").text();
  EXPECT_FALSE(c("lblProblem").visible) << c("lblProblem").text();
}

TEST_F(Fexian3Test, MissingEmptyAndUnreadableFilesLeaveTheRoundRunning) {
  // A show's folder without these files (a new folder's samples taken away).
  for (int k : {1, 3}) std::filesystem::remove(filePath(k, 0));
  openAlone();
  // Missing: reads as the empty text and the tile goes on as usual; the screen says which file.
  ASSERT_TRUE(click("Command1"));
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_EQ(c("Text1").text(), "");
  EXPECT_TRUE(c("Command13").visible);
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_EQ(c("lblProblem").text(), "题目文件“3010.txt”不存在");

  // An empty file: no failure either.
  writeFile(2, 0, "");
  writeFile(1, 1, "答1\r\n");
  ASSERT_TRUE(click("Command13"));
  EXPECT_EQ(c("Text1").text(), "答1\r\n");
  ASSERT_TRUE(click("Command2"));
  EXPECT_EQ(c("Text1").text(), "");
  EXPECT_FALSE(c("lblProblem").visible);

  // A file that is there but cannot be read: the box is emptied and the screen says which file.
  std::filesystem::create_directory(filePath(3, 0));
  ASSERT_TRUE(click("Command3"));
  EXPECT_EQ(c("Text1").text(), "");
  EXPECT_TRUE(c("Command15").visible);
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_EQ(c("lblProblem").text(), "题目文件“3030.txt”无法读取");
  h.advance(3000);  // the once-a-second commit keeps the caption
  EXPECT_TRUE(c("lblProblem").visible);

  // The next file read clears it; the judging still works throughout.
  writeFile(3, 1, "答3\r\n");
  ASSERT_TRUE(click("Command15"));
  EXPECT_EQ(c("Text1").text(), "答3\r\n");
  EXPECT_FALSE(c("lblProblem").visible);
  ASSERT_TRUE(click("jjf1"));
  EXPECT_EQ(score(1), "130");
  EXPECT_TRUE(h.messages.empty());
  EXPECT_FALSE(h.app().ended());
}

// A question file of megabytes (a wrong file put in its place): its beginning shows at once and
// the problem line says what was left out.
TEST_F(Fexian3Test, AHugeQuestionFileShowsItsBeginningAndSaysSo) {
  {
    std::ofstream f(filePath(4, 0), std::ios::binary);
    for (int n = 0; n < 3 * 1024 * 1024 / 4; ++n) f << "\xcc\xe2\xc4\xbf";  // 题目
  }
  openAlone();
  ASSERT_TRUE(click("Command4"));
  EXPECT_EQ(c("Text1").text().size(), 64 * 1024 / 2 * 3u);  // 32768 whole characters
  EXPECT_EQ(c("Text1").text().rfind("题目题目", 0), 0u);
  EXPECT_TRUE(c("lblProblem").visible);
  EXPECT_EQ(c("lblProblem").text(), "题目文件“3040.txt”过大（3.0 MB），只读入了前 64 KB，其余部分未显示。");
  ASSERT_TRUE(click("jjf1"));
  EXPECT_EQ(score(1), "130");
}

TEST_F(Fexian3Test, TheThirtyPointStakeIsWonAndLostAsAWholeScore) {
  openAlone();
  expectJudgements(
      {
          {"100", "130", "70"},
          {"", "30", "-30"},
          {"abc", "30", "-30"},
          {"10", "40", "-20"},
          {"-20", "10", "-50"},
          {"007", "37", "-23"},
          {"2.5", "32", "-28"},
          {"3.5", "34", "-26"},
      },
      [this](const Judged& row, bool) { return chooseWithScore(7, row.stored); });
  EXPECT_TRUE(c("tt7").locked);  // judging writes a locked box
}

TEST_F(Fexian3Test, JudgingAlsoStoresAScoreTypedIntoAnotherBox) {
  setScore(4, "50");
  openAlone();
  ASSERT_TRUE(menu("管理>成绩锁定>解除"));
  ASSERT_TRUE(click("tt4"));
  for (int i = 0; i < 2; ++i) h.key('\b');
  h.type("125");
  EXPECT_EQ(c("tt4").text(), "125");
  ASSERT_TRUE(click("La2"));
  ASSERT_TRUE(click("jjf2"));
  EXPECT_EQ(score(4), "125");
  EXPECT_EQ(score(2), "130");
}
