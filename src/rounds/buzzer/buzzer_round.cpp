#include <cmath>

#include "data/paths.h"
#include "data/problem_line.h"
#include "rounds/buzzer/buzzer.h"
#include "runtime/values.h"

namespace rounds {

namespace {

constexpr rt::Colour kRed = 0xFF;
constexpr rt::Colour kBlue = 0xFF0000;

constexpr const char* kAnswerCue = "\\答案.swf";
constexpr const char* kQuestionCue = "\\问题.swf";
constexpr const char* kCorrectCue = "\\加分.swf";
constexpr const char* kWrongCue = "\\扣分.swf";
constexpr const char* kBuzzCue = "\\抢答.swf";
constexpr const char* kCorrectOverlay = "\\x.swf";
constexpr const char* kWrongOverlay = "\\k.swf";
constexpr const char* kFalseStartOverlay = "\\抢答扣分.swf";

// The start-light countdown value: "05" idle, "04".."01" counting, "00" the start light.
constexpr const char* kCountdownIdle = "05";
constexpr const char* kCountdownDone = "00";

}  // namespace

BuzzerRoundScreen::BuzzerRoundScreen(rt::App& app, const RoundConfig& config, const BuzzerConfig& buzzer)
    : RoundScreen(app, config), buzzer_(buzzer), qd1_(&ctl("qd1")), qd2_(&ctl("qd2")), qd3_(&ctl("qd3")) {
  // The capture boxes keep the keys against Tab: an operator's stray Tab never leaves the buzzers
  // typing into nothing (nor lands in the host's or the designated group's box).
  // They lie behind the score column, out of the operator's sight, and still take the buzzers' keys.
  for (rt::Control* box : {qd1_, qd2_, qd3_}) box->tabStop = false, box->keysWhileCovered = true;
  qd1().onChange = [this] { freeBoxChanged(); };
  qd2().onChange = [this] { designatedBoxChanged(); };
  qd3().onChange = [this] { hostBoxChanged(); };
  ctl("djs4").onChange = [this] { countdownChanged(); };
  if (rt::Timer* t = roleTimer(buzzer_.countdownTimer)) t->onTick = [this] { countdownTick(); };
  if (rt::Timer* t = roleTimer(buzzer_.loadRearmTimer)) t->onTick = [this] { loadRearm(); };

  ctl("Command25").onClick = [this] { startClockButton(); };
  ctl("Command38").onClick = [this] {
    ctl("dhf1").stop();
    ctl("dh1").visible = false;
    ctl("dhf1").visible = false;
    rearm();
    emptyGroupDisplay();
  };
  ctl("gg26").onClick = [this] {
    // The player keeps its file: closing the panel gives it no command.
    ctl("gg").visible = false;
    rearm();
    emptyGroupDisplay();
  };
  if (rt::MenuItem* m = menuOrNull("重新抢答")) m->onClick = [this] { restartCapture(); };
}

// ---- load step ----------------------------------------------------------------------------------

void BuzzerRoundScreen::load() {
  const RoundConfig& cfg = config();
  data("Data1").databaseName = app().path(data::kContestDb);
  data("Data14").databaseName = app().path(data::kContestDb);
  data("Data13").databaseName = app().path(data::kQuestionDb);
  data("a").databaseName = app().path(data::kContestDb);
  // No group is current at load: the score display starts empty.
  ctl("qq4").setText("");
  // The marker shows one group's mark at a time, each drawn ahead.
  std::vector<std::string> marks;
  for (int g = 1; g <= 12; ++g) marks.push_back(data::groupMarker(g));
  ctl("qq3").expectedTexts = std::move(marks);
  // The group that buzzed lights up on the display before the rest of its buzz is drawn.
  for (int g = 1; g <= 12; ++g) label(g).drawnFirst = true;
  // The cue players do not start on load: the handlers only start them.
  ctl("ShockwaveFlash1").setMovie(app().path(kAnswerCue));
  ctl("ShockwaveFlash3").setMovie(app().path(kQuestionCue));
  ctl("sh8").moviesAhead = {app().path(kCorrectOverlay), app().path(kWrongOverlay), app().path(kFalseStartOverlay)};
  cuesAhead({{"ShockwaveFlash2", kCorrectCue}, {"ShockwaveFlash4", kWrongCue}, {"ShockwaveFlash5", kBuzzCue}});
  backdropAhead();
  if (rt::Timer* t = roleTimer(cfg.timers.layout)) t->setEnabled(true);
  for (int k = 1; k <= 12; ++k) tile(k).enabled = true;
  if (rt::Timer* t = roleTimer(buzzer_.loadRearmTimer)) t->setEnabled(true);
  const TileLayout& grid = buzzer_.loadGrid;
  if (grid.perRow > 0) {
    const int used = grid.perRow * static_cast<int>(grid.rowTops.size());
    for (int k = 1; k <= 12 && k <= used; ++k) {
      double left = grid.columnLefts.empty() ? tile(k).left / scaleX : grid.columnLefts[(k - 1) % grid.perRow];
      double top = grid.rowTops[(k - 1) / grid.perRow];
      place(tile(k), left, top);
      place(answerTile(k), left, top);
    }
  }
  ctl("dh1").visible = true;
  startMovie(ctl("dhf1"), cfg.media.intro);
  if (rt::Timer* t = roleTimer(cfg.timers.introEnd)) t->setEnabled(true);
}

void BuzzerRoundScreen::loadRearm() {
  if (rt::Timer* t = roleTimer(buzzer_.loadRearmTimer)) t->setEnabled(false);
  // No group is current until a buzz or a selection: the display is empty.
  ctl("qq3").setText("");
  ctl("qq4").setText("");
  rearmCapture();
}

void BuzzerRoundScreen::layoutPass() {
  RoundScreen::layoutPass();
  copyKeys();
}

void BuzzerRoundScreen::copyKeys() {
  // Taken once per load, unchanged (no case change, no trimming).
  for (int g = 1; g <= 12; ++g) groupKeys_[g] = ctl("anniu" + std::to_string(g)).text();
  hostKey_ = ctl("anniuzhuchi").text();
  showProblems();
}

void BuzzerRoundScreen::introEnd() {
  rearmCapture();
  haltClock(buzzer_.idleClockCaption);
  // The re-arm has called off a buzz or a selection made during the intro: group 1 becomes current
  // as a click on its label makes it (its pair the only one shown, its label and big box red, its
  // marker and score in the display), so whatever 正确 the operator sees scores the group shown.
  RoundScreen::selectGroup(1, true);
  ctl("dh1").visible = false;
  ctl("dhf1").stop();
  if (rt::Timer* t = roleTimer(config().timers.introEnd)) t->setEnabled(false);
}

std::string BuzzerRoundScreen::ownProblems() {
  rt::DataSource& keys = data("a");
  if (keys.failed() && !keys.recordRead())
    return "抢答器按钮设置无法读取（" + data::storeReason(keys.lastFault()) + "）" +
           (keys.remembered() ? "：用的是程序记得的按键" : "：抢答器按键无效");
  if (keys.isOpen() && !keys.hasRecord()) return "比赛数据库缺少抢答器按钮记录（表 anniu1）：抢答器按键无效";
  return {};
}

// ---- capture ------------------------------------------------------------------------------------

void BuzzerRoundScreen::rearmCapture(rt::Control* to) {
  for (rt::Control* box : {qd1_, qd2_, qd3_}) box->setText("");
  for (const char* echo : {"z1", "z2", "z3"}) ctl(echo).setText("");
  for (rt::Control* box : {qd1_, qd2_, qd3_}) box->maxLength = 1;
  setFocus(to ? *to : qd1());
}

void BuzzerRoundScreen::haltClock(const std::string& caption) {
  if (rt::Timer* t = roleTimer(config().timers.clock)) t->setEnabled(false);
  ctl("sf1").stop();
  ctl("Label1").visible = false;
  ctl("aaaa").visible = false;
  ctl("Label1").setText(caption);
}

void BuzzerRoundScreen::rearm() {
  rearmCapture();
  haltClock("");
}

void BuzzerRoundScreen::stopCountdown() {
  ctl("djs0").visible = false;
  if (rt::Timer* t = roleTimer(buzzer_.countdownTimer)) t->setEnabled(false);
  ctl("djs4").setText(kCountdownIdle);
}

bool BuzzerRoundScreen::isGroupKey(const std::string& text) const {
  // An empty text is an emptied box, never a buzz, even when a key was left empty in the settings.
  if (text.empty()) return false;
  for (int g = 1; g <= 12; ++g)
    if (groupKeys_[g] == text) return true;
  return false;
}

void BuzzerRoundScreen::emptyGroupDisplay() {
  ctl("qq4").setText("");
  ctl("qq3").setText("");
}

void BuzzerRoundScreen::freeBoxChanged() {
  rt::Control& box = qd1();
  // Buzzer keys are stored in lower case: an upper-case letter counts as its lower-case key. The
  // rewrite runs this handler again on the lower-case text, which does all the rest.
  std::string lower = rt::asciiLower(box.text());
  if (lower != box.text()) {
    box.setText(lower);
    return;
  }
  // Each test reads the box afresh; a text that passes several gets every outcome in turn.
  if (box.text() == rt::utf8Of(kDesignatedTrigger)) {
    designatedKey_ = ctl("zbb").text();
    setFocus(qd2());
  }
  if (isHostKey(box.text())) {
    setFocus(qd3());
    rt::Control& lights = ctl("djs0");
    lights.visible = true;
    lights.picture = ctl("pp1").picture;
    lights.setText(ctl("pp1").text());
    // A countdown that ran out to the start light counts again from the top.
    const std::string& v = ctl("djs4").text();
    if (v != "01" && v != "02" && v != "03" && v != "04" && v != kCountdownIdle) ctl("djs4").setText(kCountdownIdle);
    if (rt::Timer* t = roleTimer(buzzer_.countdownTimer)) t->setEnabled(true);
  }
  if (isGroupKey(box.text())) acceptBuzz(box.text());
  const std::string& t = box.text();
  if (!isGroupKey(t) && !isHostKey(t) && t != rt::utf8Of(kDesignatedTrigger)) {
    // A character that means nothing (or the box emptied): back to waiting, clock stopped.
    rearm();
  }
}

void BuzzerRoundScreen::designatedBoxChanged() {
  rt::Control& box = qd2();
  // Only the designated key gets through, exactly as stored. With no designated key the emptied
  // box equals the key: the nested run empties qd1 (a stray re-arm, the trigger is gone) and this
  // run puts the focus back on qd2, so the mode still swallows every character until a re-arm.
  if (box.text() != designatedKey_) {
    box.setText("");
    setFocus(box);
    return;
  }
  setFocus(qd1());
  qd1().setText(designatedKey_);  // judged there like a buzz
}

void BuzzerRoundScreen::hostBoxChanged() {
  rt::Control& box = qd3();
  std::string lower = rt::asciiLower(box.text());
  if (lower != box.text()) {
    box.setText(lower);
    return;
  }
  const std::string t = box.text();
  const std::string& value = ctl("djs4").text();
  if (!t.empty() && !isHostKey(t) && value != kCountdownIdle && value != kCountdownDone) falseStart();
  stopCountdown();
  if (isGroupKey(box.text())) acceptBuzz(box.text());
  if (!isGroupKey(box.text()) && !isHostKey(box.text())) {
    // Any other character: boxes emptied, the capture stays with the host's box.
    rearmCapture(&qd3());
    haltClock("");
  }
  if (isHostKey(box.text())) {
    // The host's key again cancels: back to waiting for a free buzz.
    ctl("djs4").setText(kCountdownIdle);
    rearm();
  }
}

void BuzzerRoundScreen::acceptBuzz(const std::string& key) {
  startMovie(ctl("ShockwaveFlash5"), kBuzzCue);
  for (int g = 1; g <= 12; ++g) {
    if (groupKeys_[g] != key) continue;
    for (int i = 1; i <= 12; ++i) label(i).fore = kBlue;
    for (int i = 1; i <= 12; ++i) correct(i).visible = wrong(i).visible = false;
    ctl("qq4").visible = true;
    label(g).fore = kRed;
    if (g == 1) ctl("Text8").fore = kRed, ctl("Text9").fore = kBlue;
    if (g == 2) ctl("Text9").fore = kRed, ctl("Text8").fore = kBlue;
    ctl("qq3").setText(data::groupMarker(g));
    ctl("qq4").setText(box(g).text());
    correct(g).visible = true;
    wrong(g).visible = true;
  }
  ctl("z1").setText(key);
  startClock();
}

void BuzzerRoundScreen::falseStart() {
  startMovie(ctl("ShockwaveFlash4"), kWrongCue);
  showOverlay(kFalseStartOverlay);
}

void BuzzerRoundScreen::showOverlay(const std::string& movie) {
  rt::Control& overlay = ctl("sh8");
  overlay.visible = true;
  overlay.setMovie(app().path(movie));
  overlay.play();
  // A new movie gets the timer's full period, also when an earlier overlay is still up.
  if (rt::Timer* t = roleTimer(config().timers.overlayAfterJudging)) {
    t->setEnabled(true);
    t->setInterval(t->interval());
  }
}

void BuzzerRoundScreen::countdownTick() {
  double next = rt::roundHalfEven(rt::valueOfText(ctl("djs4").text()) - 1);
  ctl("djs4").setText("0" + rt::numberToText(next));
}

void BuzzerRoundScreen::countdownChanged() {
  static const std::pair<const char*, const char*> kLadder[] = {
      {"03", "pp2"}, {"02", "pp3"}, {"01", "pp4"}, {kCountdownDone, "pp5"}};
  const std::string& v = ctl("djs4").text();
  for (auto [value, store] : kLadder) {
    if (v != value) continue;
    rt::Control& lights = ctl("djs0");
    lights.picture = ctl(store).picture;
    lights.setText(ctl(store).text());
    if (v == kCountdownDone)
      if (rt::Timer* t = roleTimer(buzzer_.countdownTimer)) t->setEnabled(false);
  }
}

void BuzzerRoundScreen::restartCapture() {
  // The countdown is stopped before the boxes are emptied, so emptying the host's box signals
  // no false start.
  if (rt::Timer* t = roleTimer(buzzer_.countdownTimer)) t->setEnabled(false);
  ctl("djs4").setText(kCountdownIdle);
  ctl("djs0").visible = false;
  rearm();
  emptyGroupDisplay();
}

// ---- the template's steps -----------------------------------------------------------------------

void BuzzerRoundScreen::selectGroup(int g, bool byBigBox) {
  // A big score box selects without re-arming: the focus stays in the clicked box.
  if (!byBigBox) rearmCapture();
  RoundScreen::selectGroup(g, byBigBox);
}

void BuzzerRoundScreen::scoreBoxClicked(int g) {
  selectGroup(g, false);
  // While the scores are unlocked the clicked box keeps the keyboard focus: typed characters
  // edit the score and none of them counts as a buzz. Capture takes the keys again at the next
  // re-arm (a judgement, 重新抢答, a question opened) or when the scores are locked.
  if (!box(g).locked) setFocus(box(g));
}

void BuzzerRoundScreen::setScoreLock(bool locked) {
  RoundScreen::setScoreLock(locked);
  // Locking the scores gives the keys back to buzz capture, wherever the operator left them.
  const rt::Control* f = focus();
  if (locked && f != qd1_ && f != qd2_ && f != qd3_) setFocus(qd1());
}

void BuzzerRoundScreen::openQuestion(int k) {
  emptyGroupDisplay();
  rearmCapture();
  RoundScreen::openQuestion(k);
}

void BuzzerRoundScreen::revealAnswer(int k) {
  rearmCapture();
  RoundScreen::revealAnswer(k);  // stops the clock, leaving its idle caption
}

void BuzzerRoundScreen::zoom(bool answer) {
  if (!answer) {
    stopCountdown();
    rearm();
    emptyGroupDisplay();
  }
  RoundScreen::zoom(answer);
}

void BuzzerRoundScreen::unzoom(bool answer) {
  if (!answer) {
    stopCountdown();
    rearm();
    emptyGroupDisplay();
  }
  RoundScreen::unzoom(answer);
}

void BuzzerRoundScreen::clockClicked() { rearm(); }

void BuzzerRoundScreen::timeUp() {
  RoundScreen::timeUp();
  // The time-up movie gets the overlay timer's full period like every other overlay.
  if (rt::Timer* t = roleTimer(config().timers.overlayAfterTimeUp)) t->setInterval(t->interval());
}

void BuzzerRoundScreen::startClockButton() {
  ctl("sf1").stop();
  ctl("ShockwaveFlash1").play();
  rearmCapture();
  startClock();
}

void BuzzerRoundScreen::markCorrect(int g) {
  startMovie(ctl("ShockwaveFlash2"), kCorrectCue);
  judge(g, config().stakeCorrect);
  correct(g).visible = false;
  wrong(g).visible = false;
  showOverlay(kCorrectOverlay);
  rearm();
  ctl("Text1").visible = false;
  ctl("Text2").visible = false;
}

void BuzzerRoundScreen::markWrong(int g) {
  startMovie(ctl("ShockwaveFlash4"), kWrongCue);
  judge(g, config().stakeWrong);
  wrong(g).visible = false;
  correct(g).visible = false;
  showOverlay(kWrongOverlay);
  rearm();
}

void BuzzerRoundScreen::nextScreen() {
  commitScores();
  followRoute();
}

void BuzzerRoundScreen::returnToConsole() {
  // Unloading stores a score still pending.
  app().show("zhujm");
  app().unload(name());
}

}  // namespace rounds
