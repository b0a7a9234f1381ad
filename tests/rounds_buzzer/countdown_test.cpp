// The host's start-light countdown and false starts.
#include "buzzer_fixture.h"

using namespace buzzertest;

namespace {
// What the start lights show: the value and the caption of the picture in djs0.
struct Lights {
  std::string value, picture;
  bool shown;
};
}  // namespace

class CountdownTest : public BuzzerTest {
 protected:
  Lights lights() { return {c("djs4").text(), c("djs0").text(), c("djs0").visible}; }
  int falseStartCues() { return c("ShockwaveFlash4").playCount(); }
  void expectLights(const char* value, const char* picture, bool shown) {
    Lights l = lights();
    EXPECT_EQ(l.value, value);
    EXPECT_EQ(l.picture, picture);
    EXPECT_EQ(l.shown, shown);
  }
};

TEST_F(CountdownTest, TheFirstStartCountsFromFourThenFromFive) {
  openRound();
  type("h");
  EXPECT_EQ(focus(), "qd3");
  EXPECT_EQ(c("djs0").picture, c("pp1").picture);
  const char* const fromFour[][2] = {{"04", "准备"}, {"03", "03"}, {"02", "02"}, {"01", "01"}, {"00", "开始"}};
  for (auto& step : fromFour) {
    SCOPED_TRACE(step[0]);
    expectLights(step[0], step[1], true);
    h.advance(1000);
  }
  EXPECT_EQ(c("djs0").picture, c("pp5").picture);
  EXPECT_FALSE(countdownRunning());
  h.advance(10000);  // the start light stays, nothing else happens
  expectLights("00", "开始", true);
  EXPECT_EQ(focus(), "qd3");

  type("h");  // the host's key cancels
  expectLights("05", "开始", false);
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(focus(), "qd1");
  type("h");
  const char* const fromFive[][2] = {{"05", "准备"}, {"04", "准备"}, {"03", "03"},
                                     {"02", "02"},   {"01", "01"},   {"00", "开始"}};
  for (auto& step : fromFive) {
    SCOPED_TRACE(step[0]);
    expectLights(step[0], step[1], true);
    h.advance(1000);
  }
  EXPECT_FALSE(countdownRunning());
  EXPECT_EQ(falseStartCues(), 0);
}

TEST_F(CountdownTest, AKeyBeforeTheStartLightIsAFalseStartAndStillAnswers) {
  h.setField(Db::Contest, "01", "成绩2", "70");
  openRound();
  type("h");
  h.advance(1500);
  type("2");
  EXPECT_EQ(falseStartCues(), 1);
  EXPECT_EQ(c("ShockwaveFlash4").movie(), movie("\\扣分.swf"));
  EXPECT_TRUE(c("sh8").visible);
  EXPECT_EQ(c("sh8").movie(), movie("\\抢答扣分.swf"));
  expectLights("05", "03", false);
  EXPECT_EQ(visiblePairs(), std::vector<int>{2});
  EXPECT_EQ(capture(), "h||2|2");
  EXPECT_EQ(focus(), "qd3");
  EXPECT_TRUE(clockRunning());
  EXPECT_EQ(buzzCues(), 1);
  type("3");  // locked in
  EXPECT_EQ(capture(), "h||2|2");
  h.advance(3000);
  EXPECT_FALSE(c("sh8").visible);
  EXPECT_EQ(c("tt2").text(), "70");
  EXPECT_EQ(score(2), "70");
}

TEST_F(CountdownTest, CharactersInTheHostBoxByCountdownState) {
  struct Case {
    const char* name;
    int waitMs;         // after the host's key
    const char* typed;  // into qd3
    int falseStarts;
    const char* capture;
    const char* focus;
    int accepted;
  } cases[] = {
      {"group key on the start light", 4500, "4", 0, "h||4|4", "qd3", 4},
      {"upper-case key while counting", 500, "E", 1, "h||e|e", "qd3", 5},
      {"stray key while counting", 2500, "x", 1, "|||", "qd3", 0},
      {"stray key on the start light", 4500, "x", 0, "|||", "qd3", 0},
      {"host's key while counting", 2500, "h", 0, "|||", "qd1", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Harness h;
    h.setField(Db::Contest, "anniu1", "en", "e");
    h.open("qida1");
    h.advance(7000);
    h.click("qida1", "Command25");  // a running clock: the resets stop it
    h.type("h", "qida1");
    h.advance(k.waitMs);
    h.type(k.typed, "qida1");
    auto ctl = [&](const std::string& n) -> rt::Control& { return h.ctl("qida1", n); };
    EXPECT_EQ(ctl("ShockwaveFlash4").playCount(), k.falseStarts);
    EXPECT_EQ(ctl("sh8").visible, k.falseStarts > 0);
    EXPECT_EQ(ctl("qd1").text() + "|" + ctl("qd2").text() + "|" + ctl("qd3").text() + "|" + ctl("z1").text(),
              k.capture);
    EXPECT_EQ(h.screen("qida1").focus()->name(), k.focus);
    EXPECT_FALSE(ctl("djs0").visible);
    EXPECT_EQ(ctl("djs4").text(), "05");
    EXPECT_FALSE(h.screen("qida1").timer("Timerd1").running());
    EXPECT_EQ(h.screen("qida1").timer("Timer1").running(), k.accepted != 0);
    if (k.accepted) {
      EXPECT_TRUE(ctl("jjf" + std::to_string(k.accepted)).visible);
    }
    // After a stray key the capture stays with the host's box: the next key is taken without a cue.
    if (std::string(k.typed) == "x") {
      h.type("6", "qida1");
      EXPECT_TRUE(ctl("jjf6").visible);
      EXPECT_EQ(ctl("ShockwaveFlash4").playCount(), k.falseStarts);
      EXPECT_EQ(ctl("qd3").text(), "6");
    }
  }
}

TEST_F(CountdownTest, AReArmMovesTheCaptureBackButLetsTheLightsRunOn) {
  openRound();
  type("h");
  h.advance(1000);
  ASSERT_TRUE(click("La4"));
  EXPECT_EQ(focus(), "qd1");
  EXPECT_TRUE(countdownRunning());
  h.advance(3000);
  expectLights("00", "开始", true);
  type("5");  // taken in the waiting box: no false-start check
  EXPECT_EQ(visiblePairs(), std::vector<int>{5});
  EXPECT_EQ(falseStartCues(), 0);
  expectLights("00", "开始", true);

  // The host's key on a finished countdown starts a full new one.
  ASSERT_TRUE(click("La4"));
  type("h");
  expectLights("05", "准备", true);
  h.advance(5000);
  expectLights("00", "开始", true);
  EXPECT_FALSE(countdownRunning());
}

TEST_F(CountdownTest, RestartingTheBuzzStopsTheCountdownWithoutAFalseStart) {
  openRound();
  type("7");
  click("Command2");
  type("h");
  h.advance(2000);
  ASSERT_TRUE(menu("重新抢答"));
  expectLights("05", "02", false);
  EXPECT_FALSE(countdownRunning());
  EXPECT_EQ(falseStartCues(), 0);
  EXPECT_EQ(capture(), "|||");
  EXPECT_EQ(focus(), "qd1");
  EXPECT_EQ(c("qq3").text(), "");
  EXPECT_EQ(c("qq4").text(), "");
  EXPECT_EQ(visiblePairs(), std::vector<int>{7});  // the group's pair stays
  EXPECT_EQ(redLabels(), std::vector<int>{7});

  // The question zoom stops the countdown as well; the tiles leave it running.
  type("h");
  h.advance(1000);
  ASSERT_TRUE(click("Command3"));
  EXPECT_TRUE(countdownRunning());
  EXPECT_EQ(focus(), "qd1");
  type("h");
  ASSERT_TRUE(click("Text1"));
  EXPECT_FALSE(countdownRunning());
  EXPECT_FALSE(c("djs0").visible);
  EXPECT_EQ(falseStartCues(), 0);
}

TEST_F(CountdownTest, AFalseStartOverlayYieldsToTheNextForItsFullTime) {
  openRound();
  type("h");
  type("x");  // false start: overlay up
  h.advance(2000);
  type("3");
  click("jjf3");  // the judgement's overlay replaces it and gets its own three seconds
  EXPECT_EQ(c("sh8").movie(), movie("\\x.swf"));
  h.advance(2000);
  EXPECT_TRUE(c("sh8").visible);
  h.advance(1000);
  EXPECT_FALSE(c("sh8").visible);
}
