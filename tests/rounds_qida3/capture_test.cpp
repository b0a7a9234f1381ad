// Buzz capture on the third buzzer screen: the free phase, the designated-group mode, the host's
// start lights with false starts, selection by label, the start-clock button and the clock label.
#include "qida3_fixture.h"

using namespace qida3test;

TEST(Qida3Capture, AFirstCharacterInTheFreePhaseDecidesTheTurn) {
  struct Case {
    const char* typed;
    int accepted;  // the group that answers, 0: none
    const char* focus;
    const char* capture;  // qd1|qd2|qd3|z1
    bool clockRuns;       // the clock that the start-clock button started
  } cases[] = {
      {"3", 3, "qd1", "3|||3", true},  {"E", 5, "qd1", "e|||e", true}, {"z", 0, "qd1", "|||", false},
      {"/", 0, "qd2", "/|||", true},   {"h", 0, "qd3", "h|||", true},  {"34", 3, "qd1", "3|||3", true},
      {"z3", 3, "qd1", "3|||3", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    Harness h;
    h.setField(Db::Contest, "anniu1", "en", "e");
    h.setField(Db::Contest, "shzh", "抢答题时间", "59");
    h.open("qida3");
    h.advance(7000);
    ASSERT_TRUE(h.click("qida3", "Command25"));
    h.type(k.typed, "qida3");
    auto ctl = [&](const std::string& n) -> rt::Control& { return h.ctl("qida3", n); };
    EXPECT_EQ(ctl("qd1").text() + "|" + ctl("qd2").text() + "|" + ctl("qd3").text() + "|" + ctl("z1").text(),
              k.capture);
    EXPECT_EQ(h.screen("qida3").focus()->name(), k.focus);
    EXPECT_EQ(ctl("ShockwaveFlash5").playCount(), k.accepted ? 1 : 0);
    EXPECT_EQ(h.screen("qida3").timer("Timer1").running(), k.clockRuns);
    EXPECT_EQ(ctl("aaaa").visible, k.clockRuns);
    for (int g = 1; g <= 12; ++g) {
      // After the intro only group 1's pair shows until a group answers.
      bool pair = k.accepted ? g == k.accepted : g == 1;
      EXPECT_EQ(ctl("jjf" + std::to_string(g)).visible, pair) << g;
    }
    if (k.accepted) {
      EXPECT_EQ(ctl("Label1").text(), "00:59");
    }
  }
}

TEST_F(Qida3Test, TheDesignatedModeLetsOnlyTheDesignatedGroupAnswer) {
  h.setField(Db::Contest, "shzh", "ZB小组", "8");
  openRound();
  ASSERT_TRUE(click("Command1"));
  type("/");
  EXPECT_EQ(focus(), "qd2");
  type("3h/");  // other groups, the host and the trigger are all swallowed
  EXPECT_EQ(capture(), "/|||");
  EXPECT_EQ(buzzCues(), 0);
  EXPECT_FALSE(c("djs0").visible);
  type("8");
  EXPECT_EQ(capture(), "8|8||8");
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(visiblePairs(), std::vector<int>{8});
  EXPECT_EQ(c("qq3").text(), "⑧");
  EXPECT_TRUE(clockRunning());
  type("5");  // locked in
  EXPECT_EQ(visiblePairs(), std::vector<int>{8});
  ASSERT_TRUE(click("jjf8"));
  EXPECT_EQ(score(8), "110");
  type("5");  // judged: back in the free phase, any group may buzz
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
}

namespace {
// What the start lights show: the countdown value and the caption of the picture in djs0.
std::string lights(Harness& h) {
  rt::Control& pic = h.ctl("qida3", "djs0");
  return h.ctl("qida3", "djs4").text() + (pic.visible ? " " + pic.text() : " -");
}
}  // namespace

TEST_F(Qida3Test, TheHostsLightsCountDownFromFourFirstThenFromFive) {
  openRound();
  type("h");
  EXPECT_EQ(focus(), "qd3");
  std::vector<std::string> seen;
  for (int s = 0; s < 6; ++s) {
    seen.push_back(lights(h));
    h.advance(1000);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"04 准备", "03 03", "02 02", "01 01", "00 开始", "00 开始"}));
  EXPECT_EQ(c("djs0").picture, c("pp5").picture);
  EXPECT_FALSE(countdownRunning());
  type("H");  // the host's key, in either case, calls the lights off
  EXPECT_EQ(lights(h), "05 -");
  EXPECT_EQ(focus(), "qd1");
  type("h");
  seen.clear();
  for (int s = 0; s < 6; ++s) {
    seen.push_back(lights(h));
    h.advance(1000);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"05 准备", "04 准备", "03 03", "02 02", "01 01", "00 开始"}));
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 0);
}

TEST(Qida3Countdown, ACharacterInTheHostBoxByTheStateOfTheLights) {
  struct Case {
    const char* name;
    int waitMs;  // after the host's key (the first countdown runs from "04")
    const char* typed;
    bool falseStart;
    int accepted;  // 0: none
    const char* focus;
    const char* capture;
  } cases[] = {
      {"group while counting", 1500, "6", true, 6, "qd3", "h||6|6"},
      {"group at the start light", 4000, "6", false, 6, "qd3", "h||6|6"},
      {"stray while counting", 500, "z", true, 0, "qd3", "|||"},
      {"stray at the start light", 4000, "z", false, 0, "qd3", "|||"},
      {"host while counting", 2000, "h", false, 0, "qd1", "|||"},
      {"stray, then a group", 500, "z6", true, 6, "qd3", "||6|6"},
      {"stray, then the host", 500, "zh", true, 0, "qd1", "|||"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Harness h;
    h.open("qida3");
    h.advance(7000);
    const std::string before = h.field(Db::Contest, "01", scoreField(6));
    h.type("h", "qida3");
    h.advance(k.waitMs);
    h.type(k.typed, "qida3");
    auto ctl = [&](const std::string& n) -> rt::Control& { return h.ctl("qida3", n); };
    EXPECT_EQ(ctl("ShockwaveFlash4").playCount(), k.falseStart ? 1 : 0);
    EXPECT_EQ(ctl("sh8").visible, k.falseStart);
    if (k.falseStart) {
      EXPECT_EQ(ctl("sh8").movie(), h.contentPath("\\抢答扣分.swf"));
    }
    EXPECT_EQ(ctl("ShockwaveFlash5").playCount(), k.accepted ? 1 : 0);
    EXPECT_EQ(h.screen("qida3").focus()->name(), k.focus);
    EXPECT_EQ(ctl("qd1").text() + "|" + ctl("qd2").text() + "|" + ctl("qd3").text() + "|" + ctl("z1").text(),
              k.capture);
    // Whatever the character, the lights are off and reset.
    EXPECT_EQ(lights(h), "05 -");
    EXPECT_FALSE(h.screen("qida3").timer("Timerd1").running());
    EXPECT_EQ(h.screen("qida3").timer("Timer1").running(), k.accepted != 0);
    h.advance(3000);
    EXPECT_FALSE(ctl("sh8").visible);                              // the false-start overlay goes after three seconds
    EXPECT_EQ(h.field(Db::Contest, "01", scoreField(6)), before);  // a false start costs nothing
  }
}

TEST_F(Qida3Test, RestartingTheBuzzStopsTheLightsAndEmptiesTheDisplay) {
  openRound();
  type("4");
  ASSERT_TRUE(menu("重新抢答"));
  type("h");
  h.advance(1500);
  ASSERT_TRUE(menu("重新抢答"));
  EXPECT_EQ(lights(h), "05 -");
  EXPECT_FALSE(countdownRunning());
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 0);  // emptying the host's box is no false start
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_EQ(visiblePairs(), std::vector<int>{4});  // the pair stays for judging

  // A judgement re-arms but leaves running lights alone; the next key is a free buzz.
  type("h");
  h.advance(2500);
  ASSERT_TRUE(click("jjf4"));
  EXPECT_EQ(focus(), "qd1");
  EXPECT_TRUE(countdownRunning());
  EXPECT_EQ(lights(h), "03 03");
  type("8");
  EXPECT_EQ(visiblePairs(), std::vector<int>{8});
  EXPECT_EQ(c("ShockwaveFlash4").playCount(), 0);  // taken in the free phase: no false start
  h.advance(3000);
  EXPECT_EQ(lights(h), "00 开始");
}

TEST_F(Qida3Test, ALabelSelectsItsGroupAndDropsAHeldBuzz) {
  openRound();
  type("2");
  EXPECT_TRUE(clockRunning());
  ASSERT_TRUE(click("La6"));
  EXPECT_FALSE(clockRunning());  // the held key leaving qd1 stops the clock
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(visiblePairs(), std::vector<int>{6});
  EXPECT_EQ(redLabels(), std::vector<int>{6});
  EXPECT_EQ(c("qq3").text(), "⑥");
  EXPECT_EQ(c("qq4").text(), "100");
  type("9");  // the next buzz is a new one
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});
  EXPECT_TRUE(clockRunning());

  // With the capture empty a selection leaves the start-clock button's clock running.
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(visiblePairs(), std::vector<int>{9});  // the button keeps the group
  ASSERT_TRUE(click("La12"));
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(c("qq3").text(), "⑿");
  ASSERT_TRUE(click("tt3"));  // a score box selects the same way
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(redLabels(), std::vector<int>{3});
  EXPECT_EQ(focus(), "qd1");
}

TEST_F(Qida3Test, TheClockWarnsAtTenSecondsAndAClickOnItStopsAndRearms) {
  h.setField(Db::Contest, "shzh", "抢答题时间", "70");
  openRound();
  type("5");
  EXPECT_EQ(c("Label1").text(), "01:10");
  h.advance(1000);
  EXPECT_FALSE(c("sf1").playing());
  h.advance(60000);  // 00:10
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_TRUE(c("sf1").playing());
  EXPECT_EQ(c("sf1").movie(), movie("\\提示音.swf"));
  EXPECT_DOUBLE_EQ(c("Label1").left, 500);
  EXPECT_DOUBLE_EQ(c("Label1").top, 200);
  ASSERT_TRUE(click("Label1"));
  EXPECT_FALSE(clockRunning());
  EXPECT_FALSE(c("sf1").playing());
  EXPECT_FALSE(c("aaaa").visible);
  EXPECT_EQ(c("Label1").text(), "");
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});  // the group can still be judged
  EXPECT_EQ(c("qq3").text(), "⑤");

  // The start-clock button restarts from the full setting; a setting of 10 warns at once.
  ASSERT_TRUE(menu("管理>倒计时查看设置>开"));
  ASSERT_TRUE(click("textdjs"));
  h.key(rt::key::Home);
  for (int i = 0; i < 300 && !c("textdjs").text().empty(); ++i) h.key(rt::key::Delete);
  type("10");
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("Label1").text(), "00:10");
  EXPECT_TRUE(c("sf1").playing());
  EXPECT_TRUE(c("ShockwaveFlash1").playing());
  h.advance(11000);
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), movie("\\s.swf"));
  EXPECT_EQ(score(5), "100");
}

TEST_F(Qida3Test, AnEmptySecondsSettingBecomesFiftyNineAndIsStored) {
  h.setField(Db::Contest, "shzh", "抢答题时间", "");
  openRound();
  ASSERT_TRUE(click("Command25"));
  EXPECT_EQ(c("textdjs").text(), "59");
  EXPECT_EQ(c("Label1").text(), "00:59");
  h.advance(59000);
  EXPECT_TRUE(clockRunning());
  h.advance(1000);
  EXPECT_FALSE(clockRunning());  // time-up a second after 00:00 first showed
  ASSERT_TRUE(menu("返回>主界面"));
  EXPECT_EQ(h.field(Db::Contest, "shzh", "抢答题时间"), "59");
}

TEST_F(Qida3Test, ClosingAPanelRearmsAndEmptiesTheDisplayButKeepsThePair) {
  openRound();
  struct Case {
    const char* open;
    const char* close;
    const char* panel;
    bool rearms;
  } cases[] = {{"播放>动画1", "Command38", "dh1", true},
               {"播放>录像1", "gg26", "gg", true},
               {"帮助>使用说明", "hhhhh", "ggg", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.close);
    menu("重新抢答");
    type("4");
    ASSERT_TRUE(menu(k.open));
    ASSERT_TRUE(click(k.close));
    EXPECT_FALSE(c(k.panel).visible);
    EXPECT_EQ(clockRunning(), !k.rearms);
    EXPECT_EQ(capture(), k.rearms ? "|||" : "4|||4");
    EXPECT_EQ(c("qq3").text(), k.rearms ? "" : "④");
    EXPECT_EQ(visiblePairs(), std::vector<int>{4});
  }
  EXPECT_TRUE(c("MediaPlayer1").playing());  // closing the panel gives the player no command
}
