// The 20-point screen's own look and set-up: its design places, the layout pass (question
// rotation, tiles and group rows), the zoom view, the style pass, the backdrop timer, and a bank
// that cannot give questions.
#include "fexian2_fixture.h"

using namespace risk20test;

namespace {

// The sides stand in the order left, top, width, height, so a brace list handed to at() is read in
// that order.
struct Box {
  double l, t, w, h;
};

}  // namespace

class Risk20LayoutTest : public Risk20Test {
 protected:
  // Compares the four sides one by one and names the control in each failure. The checks are
  // non-fatal, so one wrong side does not hide the others.
  void at(const std::string& name, Box b) {
    rt::Control& x = c(name);
    EXPECT_DOUBLE_EQ(x.left, b.l) << name;
    EXPECT_DOUBLE_EQ(x.top, b.t) << name;
    EXPECT_DOUBLE_EQ(x.width, b.w) << name;
    EXPECT_DOUBLE_EQ(x.height, b.h) << name;
  }
};

TEST_F(Risk20LayoutTest, TheScreenOpensWithItsOwnDesign) {
  rt::Screen& s = open20();
  EXPECT_EQ(s.caption, "第四轮>>>>风险题二十分");
  EXPECT_DOUBLE_EQ(s.scaleX, 1);
  at("aaaa", {4924, 4560, 2775, 1318});
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("aaaa").back, 0x8000u);
  at("Text3", {4320, 600, 8775, 3885});
  at("Text2e", {5640, 720, 8775, 3885});
  at("Text1", {1920, 480, 8775, 3885});
  at("bjtp", {0, 0, 5295, 8385});
  at("ggg", {2760, 1560, 8175, 6855});
  at("dh1", {0, 0, 12615, 10815});
  at("gg", {0, 0, 12615, 10815});
  at("sh8", {0, 0, 12615, 6015});
  at("bbb", {0, 0, 12615, 6015});
  at("Text8", {0, 1440, 1935, 900});
  at("Text9", {0, 3480, 1935, 900});
  at("Command25", {360, 10200, 2055, 615});
  EXPECT_EQ(c("Command25").text(), "开始计时");  // drawn on the face
  EXPECT_EQ(c("textdjs").text(), "60");          // the stored 风险20分时间
  // Group 1 is current when the screen opens, so its label has 0xFF, the colour of the chosen
  // group, while group 2's label has 0xFF0000.
  EXPECT_EQ(c("la1").fore, 0xFFu);
  EXPECT_EQ(c("La2").fore, 0xFF0000u);
  for (const char* hidden : {"dh1", "gg", "ggg", "daojs", "sh8", "Text1", "Text2", "Text3", "Text2e", "Command13"})
    EXPECT_FALSE(c(hidden).visible) << hidden;
  // The judging buttons of a kind share one place, so only the visible pair can be clicked.
  for (int g = 1; g <= 12; ++g) {
    std::string n = std::to_string(g);
    EXPECT_DOUBLE_EQ(c("jjf" + n).left, 12720);
    // The C buttons are numbered with two digits and the jjf buttons are not: group 9 has jjf9 and
    // C09, group 10 has jjf10 and C10.
    EXPECT_DOUBLE_EQ(c((g < 10 ? "C0" : "C") + n).left, 13920);
  }
}

// Tile K opens question (K - 1 + offset) mod 12 + 1, where the offset is twelve times the draw,
// rounded with halves to even. A draw of 0.42 gives 5.04 and so offset 5: tile 7 opens question 12
// and tile 8 wraps round to question 1. An offset of 12 can occur and opens the same questions as
// 0.
TEST_F(Risk20LayoutTest, TileKOpensTheQuestionOfTheDrawnOffset) {
  h.setField(Db::Contest, "shzh", "必答题随机", "随  机");
  struct Case {
    double draw;  // each of the ten draws
    const char* offset;
    std::vector<std::pair<int, const char*>> opens;  // tile, question text
  } cases[] = {
      {0.42, "5", {{1, "Q6"}, {7, "Q12"}, {8, "Q1"}, {12, "Q5"}}},
      {0.99, "12", {{1, "Q1"}, {12, "Q12"}}},
      {0.0, "0", {{3, "Q3"}}},
      {0.5 / 12, "0", {{1, "Q1"}}},  // 0.5 rounds to the even 0
      {2.5 / 12, "2", {{1, "Q3"}}},  // 2.5 rounds to 2
  };
  for (const Case& k : cases) {
    // The draw must be fixed before the screen opens, because the offset already stands in Text14
    // when open20 returns.
    h.random.fallback = k.draw;
    open20();
    EXPECT_EQ(c("Text14").text(), k.offset) << k.draw;
    for (auto [tile, text] : k.opens) {
      ASSERT_TRUE(click("Command" + std::to_string(tile))) << k.draw << " " << tile;
      EXPECT_EQ(c("Text1").text(), text) << k.draw << " tile " << tile;
      // The answer tile of tile K is Command(12 + K), so tile 7 has Command19. It comes into view
      // when the question tile is opened, hence the order of the two clicks.
      ASSERT_TRUE(click("Command" + std::to_string(12 + tile)));
      EXPECT_EQ(c("Text2").text(), "A" + std::string(text).substr(1)) << k.draw << " tile " << tile;
    }
    close20();
  }
  // Six tiles and offset 8: tiles 1 to 6 open questions 9, 10, 11, 12, 1 and 2.
  h.setField(Db::Contest, "shzh", "风险题按钮", "06");
  h.random.fallback = 8.0 / 12;
  open20();
  ASSERT_EQ(c("Text14").text(), "8");
  // The numbers wrap at the twelve questions of the bank, not at the six tiles: tile 5 gives (5 -
  // 1 + 8) mod 12 + 1 = 1.
  const char* six[] = {"Q9", "Q10", "Q11", "Q12", "Q1", "Q2"};
  for (int k = 1; k <= 6; ++k) {
    ASSERT_TRUE(click("Command" + std::to_string(k)));
    EXPECT_EQ(c("Text1").text(), six[k - 1]) << k;
  }
}

TEST_F(Risk20LayoutTest, TilesAndGroupRowsFollowTheSettings) {
  // A top of -5000 parks a tile above the screen. An answer tile shares the place of its question
  // tile, as Command17 does with Command5. A leading zero is accepted, so "08" lays out eight
  // tiles, while "10" parks nothing: Command24, the answer tile of tile 12, keeps a place in the
  // second row.
  struct TileCase {
    const char* count;
    std::vector<std::tuple<const char*, double, double>> places;
  } tiles[] = {
      {"12", {{"Command1", 1326, 1700}, {"Command19", 1326, 3150}, {"Command12", 10006, 3150}}},
      {"08", {{"Command5", 2098, 3150}, {"Command17", 2098, 3150}, {"Command9", 4650, -5000}}},
      {"6", {{"Command6", 9840, 2300}, {"Command18", 9840, 2300}, {"Command7", 1200, -5000}}},
      {"10", {{"Command1", 1200, 1560}, {"Command24", 9840, 3240}}},
      {"", {{"Command4", 6480, 1560}, {"Command10", 6480, 3240}}},
  };
  for (const TileCase& k : tiles) {
    // The count is read while the screen loads, so each case stores it first and closes the screen
    // afterwards.
    h.setField(Db::Contest, "shzh", "风险题按钮", k.count);
    open20();
    for (auto [tile, left, top] : k.places) {
      EXPECT_DOUBLE_EQ(c(tile).left, left) << k.count << " " << tile;
      EXPECT_DOUBLE_EQ(c(tile).top, top) << k.count << " " << tile;
    }
    close20();
  }
  // The rows of groups 4 and 9 are the samples, and a top of -500 means parked above the column.
  // With 8 groups only La9 of the two labels is parked, with 2 groups both are. The count 3 parks
  // neither of them.
  struct GroupCase {
    const char* count;
    double la4, tt4, la9, pairs;
    bool bigBoxes;
  } groups[] = {
      {"12", 1680, 1581, 3930, 5640, false}, {"10", 1899, 1809, 4514, 5640, false},
      {"8", 2466, 2415, -500, 5640, false},  {"6", 3144, 3024, -500, 5640, false},
      {"4", 4200, 4100, -500, 5000, false},  {"2", -500, -500, -500, 5000, true},
      {"3", 1695, 1575, 3930, 5640, false},
  };
  for (const GroupCase& k : groups) {
    h.setField(Db::Contest, "shzh", "小组数", k.count);
    open20();
    EXPECT_DOUBLE_EQ(c("La4").top, k.la4) << k.count;
    EXPECT_DOUBLE_EQ(c("tt4").top, k.tt4) << k.count;
    EXPECT_DOUBLE_EQ(c("La9").top, k.la9) << k.count;
    EXPECT_DOUBLE_EQ(c("jjf12").top, k.pairs) << k.count;
    EXPECT_DOUBLE_EQ(c("C12").top, k.pairs) << k.count;
    EXPECT_EQ(c("Text8").visible, k.bigBoxes) << k.count;
    EXPECT_EQ(visiblePairs(), std::vector<int>{1}) << k.count;
    // With two groups the big boxes take over from the parked score boxes. Text8 moves from its
    // design left of 0 to 240 and keeps its top.
    if (k.bigBoxes) {
      EXPECT_DOUBLE_EQ(c("La2").top, 2800);
      EXPECT_DOUBLE_EQ(c("Text8").left, 240);
      EXPECT_DOUBLE_EQ(c("Text8").top, 1440);
      EXPECT_DOUBLE_EQ(c("Text9").top, 3480);
    }
    close20();
  }
}

// The parts run on one open screen, so each starts from what the part before it left behind, above
// all the place of the clock frame.
TEST_F(Risk20LayoutTest, TheZoomViewsAndWhatEndsThem) {
  touch(h, "\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg");
  // The first tick still shows the full time, so a clock of 10 seconds runs out after 11, which is
  // why the last part advances 11000.
  setSeconds("10");
  open20();
  ASSERT_TRUE(click("Command3"));
  ASSERT_TRUE(click("Command25"));
  const Box normalPanel{0, 6000, 12615, 4815}, zoomPanel{0, 0, 12673, 14361};

  ASSERT_TRUE(click("Text1"));  // the question zoom; the clock moves to the group column
  EXPECT_TRUE(c("Text3").visible);
  EXPECT_EQ(c("Text3").text(), "Q3");
  // Text3 leaves its design place for that of Text1 and grows from 3885 to 9995 in height, which
  // the panel enlarged to zoomPanel makes room for.
  at("Text3", {1920, 480, 8775, 9995});
  at("bjtp", {-1, 0, 12715, 10815});
  at("timuxianshi", zoomPanel);
  EXPECT_FALSE(c("bjflash").visible);
  EXPECT_EQ(c("bjtp").picture, h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg"));
  EXPECT_DOUBLE_EQ(c("aaaa").left, 12645);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 8640);
  EXPECT_TRUE(c("aaaa").visible);
  ASSERT_TRUE(click("Text3"));
  at("Text1", {1920, 480, 8775, 3885});
  at("timuxianshi", normalPanel);
  at("bjflash", {0, 0, 12615, 4815});
  // Leaving the zoom sets 4924.66, not the 4924 of the design, and the exact comparison tells the
  // two apart.
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4560);

  ASSERT_TRUE(click("Command15"));
  ASSERT_TRUE(click("Text2"));  // the answer zoom leaves the clock frame alone
  EXPECT_EQ(c("Text2e").text(), "A3");
  at("Text2e", {1920, 480, 8775, 9995});
  at("bjtp", {0, 0, 12615, 10815});
  at("timuxianshi", zoomPanel);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 4560);
  ASSERT_TRUE(click("Text2e"));
  EXPECT_TRUE(c("Text2").visible);
  at("timuxianshi", normalPanel);

  // A wrong judgement in the question zoom: the panel comes back empty, the clock frame stays.
  ASSERT_TRUE(click("Command4"));
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(click("Text1"));
  ASSERT_TRUE(click("C01"));
  at("timuxianshi", normalPanel);
  EXPECT_FALSE(c("Text1").visible || c("Text2").visible || c("Text3").visible || c("Text2e").visible);
  EXPECT_FALSE(c("bjtp").visible);
  // The judgement restores the panel but not the clock frame, which therefore still stands where
  // the question zoom put it.
  EXPECT_DOUBLE_EQ(c("aaaa").left, 12645);
  EXPECT_TRUE(c("aaaa").visible);  // the clock goes on

  // Time-up in the answer zoom: the question in the normal view, the clock frame lower down.
  h.advance(3000);
  ASSERT_TRUE(click("Command16"));
  // The answer tile has stopped the clock left running by the judgement, so this click starts a
  // full 10 seconds.
  ASSERT_TRUE(click("Command25"));
  ASSERT_TRUE(click("Text2"));
  h.advance(11000);
  EXPECT_TRUE(c("Text1").visible);
  EXPECT_FALSE(c("Text2e").visible);
  EXPECT_EQ(c("Text1").text(), "Q4");
  at("timuxianshi", normalPanel);
  EXPECT_DOUBLE_EQ(c("aaaa").left, 4924.66);
  EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);
  // Starting the clock does not move its frame, so the lower place set by the time-up stays for
  // the next question.
  ASSERT_TRUE(click("Command25"));
  EXPECT_DOUBLE_EQ(c("aaaa").top, 6055);
}

TEST_F(Risk20LayoutTest, TheStyleSettingsDressTheScreenAndItsMenusStoreThem) {
  h.setField(Db::Contest, "shzh", "风险题小背景", "1");
  h.setField(Db::Contest, "shzh", "风险按钮选择", "02");
  h.setField(Db::Contest, "shzh", "风险题按钮", "8");
  for (const char* set : {"2", "3"})
    for (int k = 1; k <= 12; ++k)
      touch(h, "\\动画录像图片存放处\\片头背景动画\\按钮" + std::string(set) + "\\" + std::to_string(k) + ".jpg");
  touch(h, "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg");
  const std::string answerPicture = h.contentPath("\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg");
  auto tilePicture = [&](const char* set, int k) {
    return h.contentPath("\\动画录像图片存放处\\片头背景动画\\按钮" + std::string(set) + "\\" + std::to_string(k) +
                         ".jpg");
  };
  // Opened without open20, which returns with the style pass already done. Here the state before
  // that pass is checked first, and one millisecond later the pass has run.
  h.open("fexian2");
  EXPECT_FALSE(c("bbb").visible);
  EXPECT_TRUE(c("bbb").movie().empty());
  h.advance(1);
  EXPECT_TRUE(c("bbb").visible);
  EXPECT_EQ(c("bbb").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景1.swf"));
  // The background lies in front of the group column where the two meet.
  EXPECT_EQ(h.screen("fexian2").controlAt(12607, 100), &c("bbb"));
  for (int k = 1; k <= 12; ++k) {  // the parked tiles 9 to 12 included
    EXPECT_EQ(c("Command" + std::to_string(k)).picture, tilePicture("2", k)) << k;
    EXPECT_EQ(c("Command" + std::to_string(12 + k)).picture, answerPicture) << k;
  }

  // A style item stores its choice, with a seconds value typed into the editor, and dresses the
  // screen again; opened tiles stay as they are.
  h.advance(20);
  ASSERT_TRUE(click("Command2"));
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  // The caret stands behind the stored 60, so the typed 5 makes 605.
  h.type("5");
  ASSERT_TRUE(menu("管理>按钮风格选择>按钮风格3"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险按钮选择"), "3");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险20分时间"), "605");
  h.advance(1);
  EXPECT_EQ(c("Command7").picture, tilePicture("3", 7));
  // Tile 2 was opened and tile 3 was not. Dressing the screen again must neither enable the first
  // nor bring out the answer tile of the second.
  EXPECT_FALSE(c("Command2").enabled);
  EXPECT_TRUE(c("Command14").visible);
  EXPECT_FALSE(c("Command15").visible);
  ASSERT_TRUE(menu("管理>背景动画选择>背景动画4"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "风险题小背景"), "4");
  h.advance(1);
  EXPECT_EQ(c("bbb").movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景4.swf"));
  close20();

  // Numbers out of range, or no numbers, select nothing: the rest of the look is applied.
  for (auto [background, set] : {std::pair{"7", "5"}, {"0", "0"}, {"", "abc"}}) {
    h.setField(Db::Contest, "shzh", "风险题小背景", background);
    h.setField(Db::Contest, "shzh", "风险按钮选择", set);
    open20();
    EXPECT_TRUE(c("bbb").visible) << background;
    EXPECT_TRUE(c("bbb").movie().empty()) << background;
    EXPECT_TRUE(c("Command1").picture.empty()) << set;
    EXPECT_EQ(c("Command13").picture, answerPicture) << set;
    close20();
  }
}

TEST_F(Risk20LayoutTest, TheBackdropTimerRunsOutWithoutTouchingTheBackdrop) {
  h.open("fexian2");
  rt::Control& backdrop = c("bjflash");
  const std::string movie = backdrop.movie();
  // The movie name alone would not reveal a restart of the same movie, so the number of starts is
  // kept as well.
  const int starts = backdrop.playCount();
  ASSERT_TRUE(h.screen("fexian2").timer("tmtimer").enabled());
  h.advance(1000);
  EXPECT_FALSE(h.screen("fexian2").timer("tmtimer").enabled());
  EXPECT_EQ(backdrop.movie(), movie);
  EXPECT_EQ(backdrop.playCount(), starts);
  EXPECT_TRUE(backdrop.playing());
  EXPECT_FALSE(h.screen("fexian2").timer("Timer2").enabled());
  EXPECT_FALSE(h.screen("fexian2").timer("Timer7").enabled());
  EXPECT_TRUE(h.screen("fexian2").timer("Timer3").enabled());
}

TEST_F(Risk20LayoutTest, AnEmptyOrMissingBankIsReportedAndTheRoundStillRuns) {
  // The order matters: the first pass empties the table and the second drops it, after which a
  // DELETE would have no table to work on.
  for (const char* sql : {"DELETE FROM \"风险20分\";", "DROP TABLE \"风险20分\";"}) {
    h.exec(Db::Questions, sql);
    // Set again in each pass, because the judgement of the first pass leaves 120 behind.
    setScore(1, "100");
    open20();
    EXPECT_TRUE(c("lblProblem").visible) << sql;
    EXPECT_NE(c("lblProblem").text().find("风险20分"), std::string::npos) << sql;
    ASSERT_TRUE(click("Command1"));
    EXPECT_EQ(c("Text1").text(), "");
    EXPECT_TRUE(c("Text1").visible);
    ASSERT_TRUE(click("Command13"));
    EXPECT_EQ(c("Text2").text(), "");
    ASSERT_TRUE(click("jjf1"));  // judging still stores the score
    EXPECT_EQ(score(1), "120");
    close20();
  }
}
