// The opening board: names first, the judges' introduction, the rules, the run counter and the
// ways out.
#include <array>
#include <filesystem>
#include <fstream>

#include "board_fixture.h"
#include "platform/textfile.h"

namespace boardtest {
namespace {

// Path of judge k's photo below the content folder, with k counted from 1. The tests expect the
// board's picture to equal contentPath of this text, so it has to match the board's own naming
// character for character.
std::string photo(int k) { return "\\动画录像图片存放处\\图片\\评委\\评委" + std::to_string(k) + ".jpg"; }

struct Opening : Boards {
  // Four bytes of text stand for the photo: the tests compare only the picture's path, so the file
  // has to exist but need not decode. The temporary stream closes at the end of the statement, so
  // the file is complete before a board looks for it.
  void putPhoto(int k) { std::ofstream(h.contentPath(photo(k)), std::ios::binary) << "jpeg"; }
  // Settings and names a test depends on go in before this call, since the advance already lets
  // the board fill its labels from them. The reference holds only while chji1 stays loaded.
  rt::Screen& open() {
    keepAlive();
    h.open("chji1");
    h.advance(1);
    return h.screen("chji1");
  }
};

TEST_F(Opening, OpensWithTheGroupNamesAndNumbers) {
  setName(2, "先锋队");
  auto& s = open();
  EXPECT_EQ(s.ctl("cj2").text(), "先锋队");
  EXPECT_EQ(s.ctl("mch2").text(), "第②组");
  EXPECT_EQ(s.ctl("mch12").text(), "第⑿组");
  EXPECT_TRUE(s.ctl("ffff").visible);
  EXPECT_FALSE(s.ctl("Frame11").visible);

  // A name toggle lasts until the next pass.
  ASSERT_TRUE(h.click("chji1", "cj2"));
  // The first click empties the label whatever it held, here the group number; the second puts the
  // name there, not the number.
  EXPECT_EQ(s.ctl("mch2").text(), "");
  h.advance(50);
  EXPECT_EQ(s.ctl("mch2").text(), "");
  ASSERT_TRUE(h.click("chji1", "cj2"));
  EXPECT_EQ(s.ctl("mch2").text(), "先锋队");

  ASSERT_TRUE(h.menu("chji1", "显示各组成绩"));
  h.advance(1);
  EXPECT_EQ(s.ctl("cj2").text(), "第②组成绩：100");
  EXPECT_EQ(s.ctl("mch2").text(), "");
  ASSERT_TRUE(h.menu("chji1", "显示各组名称"));
  h.advance(1);
  EXPECT_EQ(s.ctl("cj2").text(), "先锋队");
  EXPECT_EQ(s.ctl("mch2").text(), "第②组");
}

// The judge count is matched as text: "6" to "2" lay out a row, while "06" is treated like "7" or
// an empty field. With "5" the photos stand 2700 apart, from 840 to 840 + 4 * 2700 = 11640, and
// the sixth goes to 11125340, far outside the row. Each name starts 340 to the right of its photo
// there.
TEST_F(Opening, JudgesStandInARowByTheirCount) {
  struct Case {
    const char* count;
    std::array<double, 6> photoLefts, nameLefts;
    int withPhoto;
  } cases[] = {
      {"6", {840, 3060, 5280, 7500, 9720, 11940}, {1180, 3400, 5620, 7840, 10060, 12280}, 6},
      {"5", {840, 3540, 6240, 8940, 11640, 11125340}, {1180, 3880, 6580, 9280, 11980, 1124680}, 5},
      {"4", {840, 4140, 7440, 10740, 1124240, 11125340}, {1180, 4480, 7780, 11080, 2234380, 1124680}, 4},
      {"3", {1440, 6240, 11040, 59240, 1124240, 11125340}, {1880, 6680, 11480, 136580, 2234380, 1124680}, 3},
      {"2", {3440, 8240, 343040, 59240, 1124240, 11125340}, {3880, 8680, 143480, 136580, 2234380, 1124680}, 2},
      // Any other text: design places, no photos.
      {"7", {840, 3120, 5280, 7440, 9600, 11760}, {1080, 3240, 5520, 7800, 9960, 12240}, 0},
      {"06", {840, 3120, 5280, 7440, 9600, 11760}, {1080, 3240, 5520, 7800, 9960, 12240}, 0},
      {"", {840, 3120, 5280, 7440, 9600, 11760}, {1080, 3240, 5520, 7800, 9960, 12240}, 0},
  };
  for (int k = 1; k <= 6; ++k)
    if (k != 2) putPhoto(k);  // judge 2's photo is missing
  keepAlive();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("count '") + c.count + "'");
    // The count is stored before the board opens, and the board is unloaded at the end of each
    // case. The last three cases expect the design places, which a board already rearranged by an
    // earlier case might not show.
    h.setField(Db::Contest, "pwzl", "评委人数", c.count);
    h.open("chji1");
    h.advance(1);
    ASSERT_TRUE(h.menu("chji1", "评委介绍"));
    auto& s = h.screen("chji1");
    EXPECT_TRUE(s.ctl("Frame11").visible);
    EXPECT_FALSE(s.ctl("ffff").visible);
    EXPECT_FALSE(s.ctl("Text75").visible);
    for (int k = 1; k <= 6; ++k) {
      rt::Control& thumb = s.ctl(n("zhao", k));
      EXPECT_EQ(thumb.left, c.photoLefts[k - 1]) << k;
      EXPECT_EQ(thumb.top, 840) << k;
      EXPECT_EQ(s.ctl(n("lp", k)).left, c.nameLefts[k - 1]) << k;
      // Photo files exist for judges 5 and 6 in every case, so an empty picture there comes from
      // the count. With "4", judges 1, 3 and 4 have a picture, judge 2 lacks the file, and 5 and 6
      // are beyond the count.
      bool expectPhoto = k <= c.withPhoto && k != 2;
      EXPECT_EQ(thumb.picture, expectPhoto ? h.contentPath(photo(k)) : "") << k;
    }
    h.app().dispatch([&] { h.app().unload("chji1"); });
  }
}

TEST_F(Opening, AJudgeIsEnlargedAndTheRowComesBack) {
  h.setField(Db::Contest, "pwzl", "评委人数", "3");
  h.setField(Db::Contest, "pwzl", "评委3姓名", "王老师");
  h.setField(Db::Contest, "pwzl", "评委3职务", "教授");
  putPhoto(3);
  auto& s = open();
  ASSERT_TRUE(h.menu("chji1", "评委介绍"));
  ASSERT_TRUE(h.click("chji1", "zhao3"));
  EXPECT_TRUE(s.ctl("pw").visible);
  EXPECT_EQ(s.ctl("pw").picture, h.contentPath(photo(3)));
  // Enlarging hides the whole row, names included, and shows just the fzhao control with the
  // chosen judge's number.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FALSE(s.ctl(n("zhao", k)).visible) << k;
    EXPECT_FALSE(s.ctl(n("lp", k)).visible) << k;
    EXPECT_EQ(s.ctl(n("fzhao", k)).visible, k == 3) << k;
  }
  EXPECT_EQ(s.ctl("Label62").text(), "王老师");
  EXPECT_EQ(s.ctl("Label61").text(), "教授");

  // Back to the board and to the judges again: the enlarged view is as it was left.
  ASSERT_TRUE(h.menu("chji1", "显示各组成绩"));
  h.advance(1);
  EXPECT_TRUE(s.ctl("ffff").visible);
  EXPECT_FALSE(s.ctl("Frame11").visible);
  EXPECT_EQ(s.ctl("cj1").text(), "第①组成绩：100");
  // Choosing the judges again does not reset the view; the click on the enlarged photo below is
  // what brings the row back.
  ASSERT_TRUE(h.menu("chji1", "评委介绍"));
  EXPECT_TRUE(s.ctl("pw").visible);
  EXPECT_TRUE(s.ctl("fzhao3").visible);

  ASSERT_TRUE(h.click("chji1", "pw"));
  EXPECT_FALSE(s.ctl("pw").visible);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_TRUE(s.ctl(n("zhao", k)).visible) << k;
    EXPECT_TRUE(s.ctl(n("lp", k)).visible) << k;
    EXPECT_FALSE(s.ctl(n("fzhao", k)).visible) << k;
  }
}

TEST_F(Opening, RulesAreReadAfreshAtEveryChoice) {
  const std::string rules = h.contentPath(data::kRulesFile);
  auto& s = open();

  // The file goes after the board has opened, so the empty box shows that the text is read at the
  // menu choice. A missing file gives an empty box, not a failed choice.
  std::filesystem::remove(rules);
  ASSERT_TRUE(h.menu("chji1", "竞赛规则"));
  EXPECT_TRUE(s.ctl("Frame11").visible);
  EXPECT_TRUE(s.ctl("Text75").visible);
  EXPECT_EQ(s.ctl("Text75").text(), "");

  // Two lines, CP936 on disk: each shown followed by CR LF.
  std::ofstream(rules, std::ios::binary) << *platform::toCp936("规则A\r\nB");
  // Typing into the box first shows that the next choice replaces its text with the file's, and
  // that the typed words do not reach the disk.
  h.click("chji1", "Text75");
  h.type("operator's note");
  ASSERT_TRUE(h.menu("chji1", "竞赛规则"));
  EXPECT_EQ(s.ctl("Text75").text(), "规则A\r\nB\r\n");
  EXPECT_EQ(platform::loadPlainText(rules), "规则A\r\nB");  // never written

  // "显示各组名称" leaves the rules for the board; "评委介绍" keeps the rules box out of sight.
  ASSERT_TRUE(h.menu("chji1", "显示各组名称"));
  EXPECT_FALSE(s.ctl("Frame11").visible);
  EXPECT_FALSE(s.ctl("Text75").visible);
  ASSERT_TRUE(h.menu("chji1", "竞赛规则"));
  ASSERT_TRUE(h.menu("chji1", "评委介绍"));
  EXPECT_FALSE(s.ctl("Text75").visible);
  EXPECT_TRUE(h.click("chji1", "zhao1"));
}

// A rules file of many megabytes (a wrong file put in its place) shows its beginning at once, and
// the problem line says what was left out; a rules file of normal size clears it again.
TEST_F(Opening, AHugeRulesFileShowsItsBeginningAndSaysSo) {
  const std::string rules = h.contentPath(data::kRulesFile);
  auto& s = open();
  {
    // The inner block closes the stream, so everything buffered is on disk before the board reads
    // it. A line takes 24 bytes in CP936, and the loop stops at the first whole line reaching 50 *
    // 1024 * 1024 bytes, which the notice rounds to 50.0 MB.
    std::ofstream f(rules, std::ios::binary);
    const std::string line = *platform::toCp936("第一条：各组依次作答。\r\n");
    for (std::size_t n = 0; n < 50u * 1024 * 1024; n += line.size()) f << line;
  }
  ASSERT_TRUE(h.menu("chji1", "竞赛规则"));
  const std::string& shown = s.ctl("Text75").text();
  // The limit counts bytes on disk, but the shown text is UTF-8, where these characters take three
  // bytes instead of two. A 24-byte line becomes 35 bytes, about 1.5 times as long, so twice the
  // limit is a sufficient bound.
  EXPECT_LE(shown.size(), 2 * platform::kTextFileLimit);
  EXPECT_EQ(shown.rfind("第一条：各组依次作答。\r\n", 0), 0u);
  EXPECT_TRUE(s.ctl("lblProblem").visible);
  EXPECT_EQ(s.ctl("lblProblem").text(), "竞赛规则文件过大（50.0 MB），只读入了前 64 KB，其余部分未显示。");
  h.advance(1000);  // the board's own passes keep the notice
  EXPECT_TRUE(s.ctl("lblProblem").visible);

  std::ofstream(rules, std::ios::binary) << *platform::toCp936("规则A");
  ASSERT_TRUE(h.menu("chji1", "竞赛规则"));
  EXPECT_EQ(s.ctl("Text75").text(), "规则A\r\n");
  EXPECT_FALSE(s.ctl("lblProblem").visible);
}

// The programme number picks the field to count in, and just the exact texts "1" to "4" count:
// "12" and "03" leave fields 1 and 3 at 5. An empty or non-numeric counter is taken as 0, so both
// "" and "x" become "1".
TEST_F(Opening, RunCounterOfTheProgrammeGoesUpAtEveryOpening) {
  struct Case {
    const char* programme;
    const char* before;
    int openings;
    const char* field;
    const char* after;
  } cases[] = {
      {"3", "7", 1, "3", "8"}, {"2", "4", 2, "2", "6"},  {"1", "", 1, "1", "1"},
      {"4", "x", 1, "4", "1"}, {"12", "5", 1, "1", "5"}, {"03", "5", 1, "3", "5"},
  };
  keepAlive();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("programme ") + c.programme);
    setting("程序选择", c.programme);
    setting(c.field, c.before);
    for (int i = 0; i < c.openings; ++i) {
      // Read anew for each opening, because the previous closing has already raised it: programme
      // 2 starts its second opening from "5", not "4".
      const std::string stored = h.field(Db::Contest, "shzh", c.field);
      h.open("chji1");
      h.advance(5);
      EXPECT_EQ(h.field(Db::Contest, "shzh", c.field), stored);  // kept pending until the board unloads
      ASSERT_TRUE(h.click("chji1", "Command7"));
    }
    EXPECT_EQ(h.field(Db::Contest, "shzh", c.field), c.after);
  }
}

// No screen is kept underneath here, so the program goes on only because bida1 takes the board's
// place. Going from 9 to 10 also shows that the counter is raised as a number.
TEST_F(Opening, StartingTheFirstRoundReplacesTheBoard) {
  setting("程序选择", "1");
  setting("1", "9");
  h.open("chji1");
  h.advance(1);
  ASSERT_TRUE(h.menu("chji1", "关闭成绩显示"));
  EXPECT_TRUE(h.shown("bida1"));
  EXPECT_FALSE(h.loaded("chji1"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "1"), "10");
  EXPECT_FALSE(h.app().ended());
}

TEST_F(Opening, ReturnAndExitMenus) {
  auto& s = open();
  (void)s;
  ASSERT_TRUE(h.menu("chji1", "排行榜"));
  EXPECT_TRUE(h.shown("chji6"));
  EXPECT_TRUE(h.loaded("chji1"));
  // Chosen while the ranking board is still open: neither it nor the exit dialog blocks the
  // board's menus, and the board stays loaded until the return to zhujm.
  ASSERT_TRUE(h.menu("chji1", "返回>退出"));
  EXPECT_TRUE(h.shown("tchu"));
  EXPECT_TRUE(h.loaded("chji1"));
  ASSERT_TRUE(h.menu("chji1", "帮助>关于"));
  EXPECT_TRUE(h.shown("guyu"));
  ASSERT_TRUE(h.menu("chji1", "返回>主界面"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.loaded("chji1"));
}

TEST_F(Opening, ClosingTheLastBoardEndsTheProgramAfterStoringTheCounter) {
  setting("程序选择", "2");
  setting("2", "0");
  h.open("chji1");
  // A screen loaded but never shown does not keep the program alive.
  h.app().dispatch([&] { h.app().load("testround"); });
  h.advance(1);
  // This closes the last shown screen, so the pending counter has to be stored before the program
  // ends; the field is read back after that.
  ASSERT_TRUE(h.click("chji1", "Command7"));
  EXPECT_TRUE(h.app().ended());
  EXPECT_EQ(h.field(Db::Contest, "shzh", "2"), "1");
}

}  // namespace
}  // namespace boardtest
