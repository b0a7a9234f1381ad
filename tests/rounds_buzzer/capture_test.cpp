// Buzz capture: what a typed character does in the waiting box, shared keys, keys beyond the
// group count, the keys taken at load, and the designated-group mode.
#include "buzzer_fixture.h"
#include "rounds/buzzer/buzzer.h"

using namespace buzzertest;

TEST(BuzzCapture, EachCharacterInTheWaitingBoxHasItsOutcome) {
  struct Case {
    const char* typed;
    const char* capture;  // qd1|qd2|qd3|z1 afterwards
    const char* focus;
    std::vector<int> pairs;
    bool clockRunning;
    int buzzCues;
    bool lights;
  } cases[] = {
      {"e", "e|||e", "qd1", {5}, true, 1, false},   // a group's key
      {"E", "e|||e", "qd1", {5}, true, 1, false},   // its upper case counts the same, one cue
      {"x", "|||", "qd1", {3}, false, 0, false},    // a stray key re-arms and stops the clock
      {"h", "h|||", "qd3", {3}, true, 0, true},     // the host's key starts the lights
      {"/", "/|||", "qd2", {3}, true, 0, false},    // the designated-group trigger
      {"\b", "|||", "qd1", {3}, true, 0, false},    // Backspace in the empty box: nothing
      {"\t", "|||", "qd1", {3}, true, 0, false},    // an operator's Tab leaves the keys with capture
      {"h\t", "h|||", "qd3", {3}, true, 0, true},   // also in the host's box
      {"/\t", "/|||", "qd2", {3}, true, 0, false},  // and in the designated group's
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    Harness h;
    h.setField(Db::Contest, "anniu1", "en", "e");
    h.setField(Db::Contest, "shzh", "抢答题时间", "59");
    h.open("qida1");
    h.advance(7000);
    h.click("qida1", "La3");
    h.click("qida1", "Command25");
    h.advance(3000);
    h.type(k.typed, "qida1");
    auto ctl = [&](const std::string& n) -> rt::Control& { return h.ctl("qida1", n); };
    EXPECT_EQ(ctl("qd1").text() + "|" + ctl("qd2").text() + "|" + ctl("qd3").text() + "|" + ctl("z1").text(),
              k.capture);
    EXPECT_EQ(h.screen("qida1").focus()->name(), k.focus);
    std::vector<int> pairs;
    for (int g = 1; g <= 12; ++g)
      if (ctl(("jjf" + std::to_string(g)).c_str()).visible) pairs.push_back(g);
    EXPECT_EQ(pairs, k.pairs);
    EXPECT_EQ(h.screen("qida1").timer("Timer1").running(), k.clockRunning);
    EXPECT_EQ(ctl("aaaa").visible, k.clockRunning);
    EXPECT_EQ(ctl("ShockwaveFlash5").playCount(), k.buzzCues);
    EXPECT_EQ(ctl("djs0").visible, k.lights);
    EXPECT_EQ(ctl("qq3").text(), k.buzzCues ? "⑤" : "③");  // a stray key leaves the display
    if (k.buzzCues) {
      EXPECT_EQ(ctl("Label1").text(), "00:59");  // the buzz restarted the clock
    }
  }
}

TEST_F(BuzzerTest, ALockedBuzzHoldsUntilTheOperatorDeletesIt) {
  openRound();
  type("6");
  type("7");
  EXPECT_EQ(capture(), "6|||6");
  h.key('\b', "qida1");  // the operator deletes the held key: waiting again, clock stopped
  EXPECT_EQ(capture(), "|||");
  EXPECT_FALSE(clockRunning());
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(visiblePairs(), std::vector<int>{6});
  type("7");
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});
}

TEST_F(BuzzerTest, SharedKeysMakeEachGroupCurrentInTurn) {
  setKey(7, "3");
  setKey(6, "1");
  openRound();
  type("3");
  EXPECT_EQ(buzzCues(), 1);
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});
  EXPECT_EQ(redLabels(), std::vector<int>{7});
  EXPECT_EQ(c("qq3").text(), "⑦");
  menu("重新抢答");
  type("1");
  EXPECT_EQ(visiblePairs(), std::vector<int>{6});
  EXPECT_EQ(c("Text8").fore, 0xFFu);  // as group 1's turn left them
  EXPECT_EQ(c("Text9").fore, 0xFF0000u);
}

TEST_F(BuzzerTest, AGroupBeyondTheCountIsAcceptedWithItsPair) {
  h.setField(Db::Contest, "shzh", "小组数", "4");
  openRound();
  EXPECT_DOUBLE_EQ(c("La9").top, -500);
  type("9");
  EXPECT_EQ(c("qq3").text(), "⑨");
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
  EXPECT_NEAR(c("jjf9").top, 6800 * kSy, 0.01);
  EXPECT_TRUE(click("jjf9"));
}

TEST_F(BuzzerTest, AnEmptySettingBecomesFiftyNineAtTheBuzzAndIsStored) {
  h.setField(Db::Contest, "shzh", "抢答题时间", "");
  openRound();
  type("2");
  EXPECT_EQ(c("textdjs").text(), "59");
  EXPECT_EQ(c("Label1").text(), "00:59");
  menu("返回>主界面");
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答题时间"), "59");
}

TEST_F(BuzzerTest, KeysAreTakenOnceAfterLoadAsStored) {
  setKey(2, "B");  // a key that is not lower case is kept as it is and never matches
  setKey(3, "");   // a key left empty is nobody's buzz
  h.setField(Db::Contest, "anniu1", "qqn", "");
  h.open("qida1");
  auto* screen = h.app().as<rounds::BuzzerRoundScreen>("qida1");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->groupKey(1), "");  // empty until the layout pass
  h.advance(7000);
  EXPECT_EQ(screen->groupKey(1), "1");
  EXPECT_EQ(screen->groupKey(2), "B");
  setKey(1, "z");  // a later change reaches the screen at its next load only
  h.advance(2000);
  EXPECT_EQ(screen->groupKey(1), "1");

  type("B");
  EXPECT_EQ(capture(), "|||");
  // Emptied boxes accept no group and start no countdown, even with empty keys.
  type("5");
  ASSERT_TRUE(click("La2"));
  ASSERT_TRUE(click("Command1"));
  menu("重新抢答");
  EXPECT_EQ(buzzCues(), 1);
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_FALSE(countdownRunning());
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_FALSE(clockRunning());
}

TEST_F(BuzzerTest, TheDesignatedModeLetsOnlyTheDesignatedKeyThrough) {
  h.setField(Db::Contest, "shzh", "ZB小组", "3");
  openRound();
  type("/");
  EXPECT_EQ(focus(), "qd2");
  type("5");
  type("h");
  EXPECT_EQ(capture(), "/|||");
  EXPECT_EQ(focus(), "qd2");
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(buzzCues(), 0);
  type("3");
  EXPECT_EQ(buzzCues(), 1);
  EXPECT_EQ(capture(), "3|3||3");
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  EXPECT_TRUE(clockRunning());
  type("5");  // locked in
  EXPECT_EQ(visiblePairs(), std::vector<int>{3});
  ASSERT_TRUE(click("la1"));  // a re-arm ends it all
  EXPECT_EQ(capture(), "|||");
  EXPECT_FALSE(clockRunning());
}

TEST(DesignatedMode, TheDesignatedKeyDecidesTheOutcome) {
  struct Case {
    const char* designated;  // ZB小组
    const char* typed;       // after the trigger
    const char* capture;
    const char* focus;
    int accepted;  // 0: none
  } cases[] = {
      {"E", "e", "/|||", "qd2", 0},    // compared exactly as stored: the lower case is swallowed
      {"E", "E", "e|E||e", "qd1", 5},  // then lower-cased in qd1: group 5's key
      {"x", "x", "|||", "qd1", 0},     // no group's key: the mode ends through a stray re-arm
      // No designated key: the first character is swallowed and its clearing empties qd1 (a stray
      // re-arm that stops the clock); the mode holds on qd2.
      {"", "3", "|||", "qd2", 0},
      {"", "3h1", "|||", "qd2", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.designated) + " " + k.typed);
    Harness h;
    h.setField(Db::Contest, "anniu1", "en", "e");
    h.setField(Db::Contest, "shzh", "ZB小组", k.designated);
    h.open("qida1");
    h.advance(7000);
    h.click("qida1", "Command25");
    h.type("/", "qida1");
    h.type(k.typed, "qida1");
    auto ctl = [&](const std::string& n) -> rt::Control& { return h.ctl("qida1", n); };
    EXPECT_EQ(ctl("qd1").text() + "|" + ctl("qd2").text() + "|" + ctl("qd3").text() + "|" + ctl("z1").text(),
              k.capture);
    EXPECT_EQ(h.screen("qida1").focus()->name(), k.focus);
    EXPECT_EQ(ctl("ShockwaveFlash5").playCount(), k.accepted ? 1 : 0);
    if (k.accepted) {
      EXPECT_TRUE(ctl("jjf" + std::to_string(k.accepted)).visible);
    }
    // Only a stray re-arm stops the clock that the button started.
    EXPECT_EQ(h.screen("qida1").timer("Timer1").running(), std::string(k.designated) == "E");
    h.menu("qida1", "重新抢答");
    EXPECT_EQ(h.screen("qida1").focus()->name(), "qd1");
  }
}
