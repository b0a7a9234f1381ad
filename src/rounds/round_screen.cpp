#include "rounds/round_screen.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "data/paths.h"
#include "data/problem_line.h"
#include "runtime/values.h"

namespace rounds {

namespace {

constexpr rt::Colour kRed = 0xFF;
constexpr rt::Colour kBlue = 0xFF0000;

constexpr const char* kAnswerCue = "\\答案.swf";
constexpr const char* kQuestionCue = "\\问题.swf";
constexpr const char* kCorrectCue = "\\加分.swf";
constexpr const char* kWrongCue = "\\扣分.swf";
constexpr const char* kWarningCue = "\\提示音.swf";
constexpr const char* kCorrectOverlay = "\\x.swf";
constexpr const char* kWrongOverlay = "\\k.swf";
constexpr const char* kTimeUpOverlay = "\\s.swf";

constexpr const char* kSecondsCaption = "倒计时秒数设置";
constexpr const char* kSecondsRefused = "请正确输入时间";

// A clock counter as the display writes it: "0" before a value below 10.
std::string twoDigits(long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The whole number n when the text is exactly a number equal to it ("2", "02", "2.0").
std::optional<int> wholeSetting(const std::string& text) {
  std::optional<double> v = rt::strictNumber(text);
  if (!v || *v != std::floor(*v) || std::fabs(*v) > 1e6) return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

std::string RoundScreen::labelName(int g) { return g == 1 ? "la1" : "La" + std::to_string(g); }
std::string RoundScreen::boxName(int g) { return "tt" + std::to_string(g); }
std::string RoundScreen::correctName(int g) { return "jjf" + std::to_string(g); }
std::string RoundScreen::wrongName(int g) { return (g < 10 ? "C0" : "C") + std::to_string(g); }
std::string RoundScreen::tileName(int k) { return "Command" + std::to_string(k); }
std::string RoundScreen::answerTileName(int k) { return "Command" + std::to_string(12 + k); }

RoundScreen::RoundScreen(rt::App& app, const RoundConfig& config) : rt::Screen(app, config.name), cfg_(config) {
  // The three data sources every round screen has; the design table binds nothing itself; the
  // configuration says which fields the boxes show.
  addData("Data1", "01");
  addData("Data14", "shzh");
  addData("Data13", cfg_.bank);
  design(cfg_.design);
  if (rt::Control* line = find("lblProblem")) {
    const rt::Control& outer = line->parent ? *line->parent : *line;
    problemTop_ = outer.top;
    problemHeight_ = outer.height;
  }
  // The effect cues sound once each time they are started: no handler stops them, and a looping
  // cue would go on sounding for the rest of the round.
  for (const char* cue :
       {"ShockwaveFlash1", "ShockwaveFlash2", "ShockwaveFlash3", "ShockwaveFlash4", "ShockwaveFlash5"})
    if (rt::Control* c = find(cue)) c->loop = false;
  // The cues and the clock's warning are heard and never shown.
  for (const char* cue :
       {"ShockwaveFlash1", "ShockwaveFlash2", "ShockwaveFlash3", "ShockwaveFlash4", "ShockwaveFlash5", "sf1"})
    if (rt::Control* c = find(cue)) c->heardOnly = true;
  for (int i = 1; i <= 12; ++i) {
    labels_[i] = &ctl(labelName(i));
    boxes_[i] = &ctl(boxName(i));
    correct_[i] = &ctl(correctName(i));
    wrong_[i] = &ctl(wrongName(i));
    tiles_[i] = &ctl(tileName(i));
    answerTiles_[i] = &ctl(answerTileName(i));
  }
  bindData();
  ctl("textdjs").maxLength = cfg_.secondsDigits;
  if (!cfg_.usageText.empty()) {
    ctl("tttt").setText(cfg_.usageText);
    ctl("tttt").caret = 0;  // the panel opens at the heading
  }
  wire();
}

void RoundScreen::bindData() {
  rt::DataSource& scores = data("Data1");
  for (int g = 1; g <= 12; ++g) scores.bind(box(g), data::scoreField(g));

  rt::DataSource& settings = data("Data14");
  const SettingsFields& f = cfg_.fields;
  const std::pair<const char*, const std::string*> mirrors[] = {
      {"Text4", &f.programme}, {"Text5", &f.randomOrder},    {"Text6", &f.groupCount},     {"Text7", &f.tileCount},
      {"textdjs", &f.seconds}, {"beijingsz", &f.background}, {"anniusz", &f.tilePictures},
  };
  for (auto [control, field] : mirrors)
    if (!field->empty()) settings.bind(ctl(control), *field);

  rt::DataSource& bank = data("Data13");
  for (const auto& [box, field] : cfg_.bankBoxes) bank.bind(ctl(box), field);
}

rt::Timer* RoundScreen::roleTimer(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (auto& t : timers())
    if (t->name() == name) return t.get();
  return nullptr;
}

rt::MenuItem* RoundScreen::menuOrNull(const std::string& name) const {
  try {
    return &menuNamed(name);
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

void RoundScreen::wire() {
  for (int g = 1; g <= 12; ++g) {
    label(g).onClick = [this, g] { selectGroup(g, false); };
    box(g).onClick = [this, g] { scoreBoxClicked(g); };
    box(g).onChange = [this, g] { scoreMirror(g); };
    correct(g).onClick = [this, g] { markCorrect(g); };
    wrong(g).onClick = [this, g] { markWrong(g); };
  }
  ctl("Text8").onClick = [this] { selectGroup(1, true); };
  ctl("Text9").onClick = [this] { selectGroup(2, true); };
  for (int k = 1; k <= 12; ++k) {
    tile(k).onClick = [this, k] { openQuestion(k); };
    answerTile(k).onClick = [this, k] { revealAnswer(k); };
  }
  // The zoom clicks, on the question boxes the screen has.
  const std::pair<const char*, std::function<void()>> zoomClicks[] = {
      {"Text1", [this] { zoom(false); }},
      {"Text2", [this] { zoom(true); }},
      {"Text3", [this] { unzoom(false); }},
      {"Text2e", [this] { unzoom(true); }},
  };
  for (const auto& [name, handler] : zoomClicks)
    if (rt::Control* box = find(name)) box->onClick = handler;

  ctl("Command25").onClick = [this] { startClock(); };
  ctl("Label1").onClick = [this] { clockClicked(); };
  ctl("Label1").onChange = [this] { tenSecondWarning(); };
  ctl("textdjs").onChange = [this] { splitSeconds(); };
  ctl("textdjs").onKeyPress = [this](char32_t& c) { secondsKey(c); };
  onKeyPreview = [this](char32_t& c) { previewKey(c); };

  const TimerRoles& t = cfg_.timers;
  auto on = [this](const std::string& name, std::function<void()> f) {
    if (rt::Timer* timer = roleTimer(name)) timer->onTick = std::move(f);
  };
  on(t.clock, [this] { clockTick(); });
  on(t.layout, [this] { layoutPass(); });
  on(t.save, [this] { saveTick(); });
  on(t.introRestart, [this] { introRestart(); });
  on(t.startGroup, [this] { startGroupPass(); });
  on(t.style, [this] { stylePass(); });
  on(t.introEnd, [this] { introEnd(); });
  on(t.backdrop, [this] { backdropPass(); });
  for (const std::string* overlay : {&t.overlayAfterJudging, &t.overlayAfterTimeUp}) {
    std::string name = *overlay;
    on(name, [this, name] { hideFeedback(name); });
  }

  ctl("Command38").onClick = [this] {
    ctl("dhf1").stop();
    ctl("dh1").visible = false;
    ctl("dhf1").visible = false;
  };
  ctl("gg26").onClick = [this] { ctl("gg").visible = false; };
  ctl("hhhhh").onClick = [this] { ctl("ggg").visible = false; };

  auto menu = [this](const std::string& name, std::function<void()> f) {
    if (rt::MenuItem* m = menuOrNull(name)) m->onClick = std::move(f);
  };
  menu("确定", [this] { nextScreen(); });
  menu("动画", [this] { roundAnimation(1); });
  menu("动画2", [this] { roundAnimation(2); });
  menu("录像", [this] { roundVideo(1); });
  menu("录像2", [this] { roundVideo(2); });
  menu("显示成绩", [this] { openOver("chji"); });
  menu("排行榜", [this] { openOver("chji6"); });
  menu("解除", [this] { setScoreLock(false); });
  menu("锁定", [this] { setScoreLock(true); });
  menu("开", [this] { ctl("daojs").visible = true; });
  menu("关", [this] { ctl("daojs").visible = false; });
  menu("允许修改", [this] { setEditSwitch(true); });
  menu("禁止修改", [this] { setEditSwitch(false); });
  for (int n = 1; n <= 6; ++n) menu("背景动画" + std::to_string(n), [this, n] { styleChoice("beijingsz", n); });
  for (int n = 1; n <= 4; ++n) menu("按钮风格" + std::to_string(n), [this, n] { styleChoice("anniusz", n); });
  menu("使用说明", [this] { ctl("ggg").visible = true; });
  menu("关于", [this] { openOver("guyu"); });
  menu("主界面", [this] { returnToConsole(); });
  menu("退出", [this] { openOver("tchu"); });
}

void RoundScreen::hideIfPresent(std::string_view name) {
  if (rt::Control* c = find(name)) c->visible = false;
}

void RoundScreen::placeTop(rt::Control& c, double top) const { c.top = c.parent ? top : top * scaleY; }

void RoundScreen::cuesAhead(std::initializer_list<std::pair<const char*, const char*>> cues) {
  for (const auto& [name, fixedPath] : cues)
    if (rt::Control* c = find(name)) c->moviesAhead = {app().path(fixedPath)};
}

void RoundScreen::backdropAhead() {
  if (roleTimer(cfg_.timers.backdrop)) ctl("bjflash").moviesAhead = {app().path(cfg_.media.questionBackdrop)};
}

void RoundScreen::startMovie(rt::Control& player, const std::string& fixedPath) {
  player.setMovie(app().path(fixedPath));
  if (!player.playing()) player.play();
}

// ---- load step ----------------------------------------------------------------------------------

void RoundScreen::load() {
  data("Data1").databaseName = app().path(data::kContestDb);
  data("Data14").databaseName = app().path(data::kContestDb);
  data("Data13").databaseName = app().path(data::kQuestionDb);
  // The cue players do not start on load: the handlers only start them.
  ctl("ShockwaveFlash1").setMovie(app().path(kAnswerCue));
  ctl("ShockwaveFlash3").setMovie(app().path(kQuestionCue));
  ctl("sh8").moviesAhead = {app().path(kCorrectOverlay), app().path(kWrongOverlay), app().path(kTimeUpOverlay)};
  // The judging cues get their movies at the first judgement: their pages load with the screen,
  // so that judgement starts no page while the hall watches.
  cuesAhead({{"ShockwaveFlash2", kCorrectCue}, {"ShockwaveFlash4", kWrongCue}});
  backdropAhead();
  for (int k = 1; k <= 12; ++k) tile(k).enabled = true;
  // Group 1 is current; its score reaches the display once the record is read.
  correct(1).visible = true;
  wrong(1).visible = true;
  ctl("qq4").setText(box(1).text());
  ctl("qq3").setText(data::groupMarker(1));
  if (cfg_.media.introAtLoad) {
    ctl("dh1").visible = true;
    startMovie(ctl("dhf1"), cfg_.media.intro);
  }
  if (!cfg_.media.backgroundAtLoad.empty()) {
    rt::Control& bbb = ctl("bbb");
    bbb.visible = true;
    bbb.stop();
    bbb.setMovie(app().path(cfg_.media.backgroundAtLoad));
  }
  // Enabling a running timer changes nothing, so a screen whose design has these on is unaffected.
  for (const std::string* t : {&cfg_.timers.layout, &cfg_.timers.startGroup, &cfg_.timers.introEnd})
    if (rt::Timer* timer = roleTimer(*t)) timer->setEnabled(true);
}

namespace {

// That a remembered score is judged as usual, and what brings the database back.
std::string judgedStill(const rt::DataSource& scores) {
  const std::string mend = data::howToMend(scores);
  return mend.empty() ? std::string() : "，判分照常；" + mend + "，尚未存入的成绩随后存入";
}

}  // namespace

void RoundScreen::showProblems() {
  rt::Control* line = find("lblProblem");
  if (!line) return;
  std::string text;
  auto add = [&text](const std::string& s) { text += (text.empty() ? "" : "；") + s; };
  rt::DataSource& scores = data("Data1");
  rt::DataSource& settings = data("Data14");
  rt::DataSource& bank = data("Data13");
  // What waits to be stored, this screen's and every other screen's, the scores by group.
  int others = 0;
  const std::vector<rt::UnsavedChange> unstored = app().unstored();
  const std::string contestDb = app().path(data::kContestDb);
  const std::string waiting = data::waitingScores(unstored, contestDb, others);
  // A file that left its path is told while scores wait for it: once they are stored in the file
  // now at the path (a copy put in its place), nothing is wrong any more.
  const bool scoresFailed =
      scores.failed() && (!data::fileLeftItsPath(scores.lastFault()) || scores.hasPending() || !waiting.empty());
  // The database's fault first, and where it is gone from: the other lines follow from it.
  if (scoresFailed)
    add("成绩" + data::whatFails(scores) + "（" + data::failureText(scores) + "）" +
        (scores.remembered() ? "：显示的是程序记得的成绩" + judgedStill(scores) : ""));
  else if (scores.isOpen() && !scores.hasRecord() && !scores.failed())
    add("比赛数据库缺少成绩记录（表 01）");
  if (unreadJudged_ && !scores.showsField(data::scoreField(unreadJudged_))) {
    const std::string group = "第 " + std::to_string(unreadJudged_) + " 组";
    add(scores.hasRecord() ? "表 01 没有字段 " + data::scoreField(unreadJudged_) + "，" + group + "不能评分"
                           : group + "的成绩没有读出，不能评分：成绩读出后再评");
  }
  for (const std::string& field : scores.missingFields()) add("表 01 没有字段 " + field + "，它的成绩未能存入");
  // Why they wait, for as long as they wait: this screen's own scores may read well meanwhile
  // (another program's lock lets readers read; a screen shown since read them afresh).
  if (!waiting.empty() && !scoresFailed)
    if (const std::string why = data::waitingReason(app(), unstored, contestDb); !why.empty())
      add("成绩" + data::whatFails(scores) + "（" + why + "）");
  if (!waiting.empty()) add("尚未存入的成绩：" + waiting + "，每秒重试");
  if (others > 0) add((waiting.empty() ? "有 " : "另有 ") + std::to_string(others) + " 项更改尚未存入数据库，每秒重试");
  if (!routeProblem_.empty()) add(routeProblem_);
  if (settings.failed())
    add("比赛设置" + data::whatFails(settings) + "（" + data::storeReason(settings.lastFault()) + "）");
  else if (settings.isOpen() && !settings.hasRecord())
    add("比赛数据库缺少设置记录（表 shzh）");
  if (bank.failed())
    add("题库“" + bank.table() + "”" + data::whatFails(bank) + "（" + data::storeReason(bank.lastFault()) + "）");
  else if (bank.isOpen() && bank.recordCount() == 0)
    add("题库“" + bank.table() + "”中没有题目");
  std::string own = ownProblems();
  if (!own.empty()) add(own);
  line->setText(text);
  line->visible = !text.empty();
  data::fitProblemLine(*line, problemTop_, problemHeight_);
  // A line that must lie in front of a window of the screen is held in a frame of its own.
  if (line->parent) line->parent->visible = line->visible;
}

// ---- group rows ---------------------------------------------------------------------------------

void RoundScreen::selectGroup(int g, bool byBigBox) {
  for (int i = 1; i <= 12; ++i) wrong(i).visible = false;
  for (int i = 1; i <= 12; ++i) correct(i).visible = false;
  correct(g).visible = true;
  wrong(g).visible = true;
  ctl("qq3").setText(data::groupMarker(g));
  ctl("qq4").setText(box(g).text());
  for (int i = 1; i <= 12; ++i) label(i).fore = kBlue;
  if (byBigBox) ctl("Text8").fore = ctl("Text9").fore = kBlue;
  label(g).fore = kRed;
  if (byBigBox) ctl(g == 1 ? "Text8" : "Text9").fore = kRed;
}

void RoundScreen::scoreMirror(int g) {
  // The large display is the current group's: another group's box changing (a score another
  // screen stored, read back by the save tick; typing into another group's box) leaves it alone.
  if (displayedGroup() == g) ctl("qq4").setText(box(g).text());
  if (g == 1) ctl("Text8").setText(box(1).text());
  if (g == 2) ctl("Text9").setText(box(2).text());
}

int RoundScreen::displayedGroup() const {
  const std::string& marker = ctl("qq3").text();
  for (int g = 1; g <= 12; ++g)
    if (marker == data::groupMarker(g)) return g;
  return 0;
}

void RoundScreen::startGroupPass() {
  ctl("qq4").visible = true;
  ctl("qq4").setText(box(1).text());
  ctl("qq3").setText(data::groupMarker(1));
  if (rt::Timer* t = roleTimer(cfg_.timers.startGroup)) t->setEnabled(false);
  showProblems();
}

bool RoundScreen::commitScores() {
  bool ok = data("Data1").moveFirst();
  showProblems();
  return ok;
}

void RoundScreen::saveTick() { commitScores(); }

void RoundScreen::showingAgain() { commitScores(); }

void RoundScreen::anotherScreenShowing() {
  // A score typed here and not stored yet is stored before the next screen reads the scores
  // (a stake switch, programme 8's return, a board over this screen, an exit that unloads this
  // screen only after showing the next). Left pending, this screen's save tick would write it
  // later over what the next screen judges. What cannot be stored now goes to the program's
  // unsaved changes, which the next screen's read shows and its own judgement supersedes.
  rt::DataSource& scores = data("Data1");
  if (!scores.isOpen() || !scores.hasPending()) return;
  if (!scores.flush()) app().unsavedChanges().keep(scores.takePending(), scores.failure());
  showProblems();
}

// ---- questions ----------------------------------------------------------------------------------

int RoundScreen::questionNumber(int k) const {
  double n = rt::roundHalfEven(rt::valueOfText(ctl("Text14").text()) + k);
  // The offset modulo 12 (12 acts as 0), then the rotation through the bank's numbers; with the
  // twelve-question rotation this is ((n - 1) mod 12) + 1.
  double offset = std::fmod(n - k, 12.0);
  if (offset < 0) offset += 12;
  const int rotation = cfg_.questionRotation > 0 ? cfg_.questionRotation : 12;
  double m = std::fmod(offset + k - 1, static_cast<double>(rotation));
  if (m < 0) m += rotation;
  return static_cast<int>(m) + 1;
}

void RoundScreen::questionLookup(int n) {
  data("Data13").moveToFirst("题号", [n](const std::string& v) {
    std::optional<double> number = rt::strictNumber(v);
    return number && *number == n;
  });
  applyEditLock();
  showProblems();
}

void RoundScreen::openQuestion(int k) {
  ctl("ShockwaveFlash3").play();
  ctl("Text1").visible = true;
  ctl("Text2").visible = false;
  questionLookup(questionNumber(k));
  tile(k).enabled = false;
  answerTile(k).visible = true;
}

void RoundScreen::revealAnswer(int k) {
  stopClock(cfg_.clock.onStop);
  ctl("ShockwaveFlash1").play();
  ctl("Text1").visible = false;
  ctl("Text2").visible = true;
  questionLookup(questionNumber(k));
  answerTile(k).visible = false;
}

void RoundScreen::normalPanel() {
  const ViewGeometry& v = cfg_.view;
  ctl("bjtp").visible = false;
  rt::Control& backdrop = ctl("bjflash");
  backdrop.visible = true;
  place(backdrop, v.questionBackdrop.left, v.questionBackdrop.top, v.questionBackdrop.width, v.questionBackdrop.height);
  place(ctl("timuxianshi"), v.normalPanel.left, v.normalPanel.top, v.normalPanel.width, v.normalPanel.height);
}

void RoundScreen::zoom(bool answer) {
  const ViewGeometry& v = cfg_.view;
  rt::Control& shown = ctl(answer ? "Text2e" : "Text3");
  for (const char* name : {"Text1", "Text3", "Text2", "Text2e"}) hideIfPresent(name);
  shown.visible = true;
  place(shown, v.zoomText.left, v.zoomText.top, v.zoomText.width, v.zoomText.height);
  ctl("bjflash").visible = false;
  rt::Control& picture = ctl("bjtp");
  picture.visible = true;
  app().loadPicture(picture, app().path(cfg_.media.zoomPicture));
  place(picture, v.zoomBackdrop.left, v.zoomBackdrop.top, v.zoomBackdrop.width, v.zoomBackdrop.height);
  place(ctl("timuxianshi"), v.zoomPanel.left, v.zoomPanel.top, v.zoomPanel.width, v.zoomPanel.height);
  if (!answer) place(ctl("aaaa"), v.clockAtZoomedQuestion.left, v.clockAtZoomedQuestion.top);
}

void RoundScreen::unzoom(bool answer) {
  const ViewGeometry& v = cfg_.view;
  rt::Control& shown = ctl(answer ? "Text2" : "Text1");
  for (const char* name : {"Text1", "Text3", "Text2", "Text2e"}) hideIfPresent(name);
  shown.visible = true;
  place(shown, v.normalText.left, v.normalText.top, v.normalText.width, v.normalText.height);
  normalPanel();
  if (!answer) place(ctl("aaaa"), v.clockAtNormal.left, v.clockAtNormal.top);
}

// ---- clock --------------------------------------------------------------------------------------

void RoundScreen::splitSeconds() {
  // The stored setting may hold anything: it is read by value, rounded, and kept within what the
  // editor can take (0 to 99999 seconds for five digits), so the counters always fit.
  double limit = std::pow(10.0, cfg_.secondsDigits) - 1;
  double v = rt::roundHalfEven(rt::valueOfText(ctl("textdjs").text()));
  if (!(v >= 0)) v = 0;
  if (v > limit) v = limit;
  long total = static_cast<long>(v);
  ctl("miao").setText(twoDigits(total % 60));
  ctl("fen").setText(twoDigits(total / 60));
}

void RoundScreen::startClock() {
  ctl("daojs").visible = false;
  rt::Control& editor = ctl("textdjs");
  if (editor.text().empty()) editor.setText("59");
  // The split follows every change of the setting; made here as well, it also holds when the
  // stored setting equals the editor's design text and so changed nothing at load.
  splitSeconds();
  ctl("aaaa").visible = true;
  ctl("ShockwaveFlash1").play();
  ctl("sf1").stop();
  ctl("Label1").visible = true;
  rt::Timer* clock = roleTimer(cfg_.timers.clock);
  if (clock) clock->setEnabled(true);
  minutes_ = static_cast<int>(rt::valueOfText(ctl("fen").text()));
  seconds_ = static_cast<int>(rt::valueOfText(ctl("miao").text()));
  if (clock) clock->setInterval(1000);  // a new period: the first tick one second from now
  ctl("Label1").setText(ctl("fen").text() + ":" + ctl("miao").text());
}

void RoundScreen::clockTick() {
  ctl("Label1").setText(twoDigits(minutes_) + ":" + twoDigits(seconds_));
  --seconds_;
  if (minutes_ == 0 && seconds_ == -1) timeUp();
  if (seconds_ == -1 && minutes_ > 0) {
    seconds_ = 59;
    --minutes_;
  }
}

void RoundScreen::timeUp() {
  const ViewGeometry& v = cfg_.view;
  rt::Control& overlay = ctl("sh8");
  overlay.visible = true;
  overlay.setMovie(app().path(kTimeUpOverlay));
  for (const char* name : {"Text3", "Text2", "Text2e"}) hideIfPresent(name);
  rt::Control& question = ctl("Text1");
  question.visible = true;
  place(question, v.normalText.left, v.normalText.top, v.normalText.width, v.normalText.height);
  normalPanel();
  place(ctl("aaaa"), v.clockAtNormal.left, v.clockAtNormal.top);
  overlay.play();
  if (rt::Timer* t = roleTimer(cfg_.timers.overlayAfterTimeUp)) t->setEnabled(true);
  stopClock(cfg_.clock.timeUp);
}

void RoundScreen::tenSecondWarning() {
  rt::Control& display = ctl("Label1");
  place(display, 500, 200);
  if (display.text() != "00:10") return;
  app().warningStarting(*this);
  startMovie(ctl("sf1"), kWarningCue);
}

void RoundScreen::anotherWarningStarting() { ctl("sf1").stop(); }

void RoundScreen::secondsKey(char32_t& c) {
  if (c == 0x7f) return;  // Delete edits without typing a character
  if (c < U'0' || c > U'9') {
    c = 0;
    ctl("daojs").setText(kSecondsRefused);
  } else {
    ctl("daojs").setText(kSecondsCaption);
  }
}

void RoundScreen::previewKey(char32_t& c) {
  // Enter and Escape go to a screen's default and cancel buttons before any text box sees them;
  // this screen has neither, and in the seconds editor they are typed characters like any other
  // non-digit: refused, with the editor's message.
  if (c != '\r' && c != 0x1b) return;
  rt::Control* f = focus();
  if (f && f == find("textdjs") && f->reallyVisible() && f->reallyEnabled()) secondsKey(c);
}

void RoundScreen::stopClock(const std::optional<std::string>& caption) {
  if (rt::Timer* t = roleTimer(cfg_.timers.clock)) t->setEnabled(false);
  // The looping ten-second warning ends with the clock: nothing could stop it once it is hidden.
  ctl("sf1").stop();
  if (caption) ctl("Label1").setText(*caption);
  ctl("Label1").visible = false;
  ctl("aaaa").visible = false;
}

void RoundScreen::clockClicked() { stopClock(cfg_.clock.onStop); }

// ---- judging ------------------------------------------------------------------------------------

bool RoundScreen::judge(int g, double delta) {
  // Only from a score the program knows, read now or remembered from an earlier read (the box
  // shows it): an empty box of a record never read is no score of 0. The record is tried once more
  // now, so a database that is back counts at once. A judgement on a remembered score waits among
  // the unsaved changes, journalled, and is stored once the record reads again.
  rt::DataSource& scores = data("Data1");
  if (!scores.hasField(data::scoreField(g))) commitScores();
  if (!scores.showsField(data::scoreField(g))) {
    unreadJudged_ = g;
    showProblems();
    return false;
  }
  unreadJudged_ = 0;
  // Value of the box as it stands (a typed score not stored yet counts), rounded half to even and
  // saturated to the 16-bit score range, so the stored score is always a whole number text.
  // The judged group is the one the large display shows, with its new score (a buzzer screen's
  // display may be empty when the operator judges the pair left in sight).
  ctl("qq3").setText(data::groupMarker(g));
  box(g).setText(rt::numberToText(rt::judgedScore(box(g).text(), delta)));
  ctl("qq4").setText(box(g).text());
  // The hall sees the new score (its box and the mirrors its change wrote) before it is stored:
  // the durable write waits for the disk, 1-2 ms and longer while the disk is busy.
  app().drawNow(*this, {&box(g), &ctl("qq3"), &ctl("qq4"), &ctl("Text8"), &ctl("Text9")});
  commitScores();
  return true;
}

void RoundScreen::showFeedback(const std::string& movie, const std::string& hideTimer) {
  rt::Control& overlay = ctl("sh8");
  overlay.visible = true;
  overlay.setMovie(app().path(movie));
  overlay.play();
  if (rt::Timer* t = roleTimer(hideTimer)) t->setEnabled(true);
}

void RoundScreen::hideFeedback(const std::string& timer) {
  ctl("sh8").visible = false;
  ctl("sh8").stop();
  if (rt::Timer* t = roleTimer(timer)) t->setEnabled(false);
}

void RoundScreen::resetQuestionArea() {
  for (const char* name : {"Text1", "Text2", "Text3", "Text2e"}) hideIfPresent(name);
  normalPanel();
}

void RoundScreen::markCorrect(int g) {
  startMovie(ctl("ShockwaveFlash2"), kCorrectCue);
  judge(g, cfg_.stakeCorrect);
  correct(g).visible = false;
  wrong(g).visible = false;
  showFeedback(kCorrectOverlay, cfg_.timers.overlayAfterJudging);
  resetQuestionArea();
}

void RoundScreen::markWrong(int g) {
  showFeedback(kWrongOverlay, cfg_.timers.overlayAfterJudging);
  startMovie(ctl("ShockwaveFlash4"), kWrongCue);
  if (cfg_.stakeWrong != 0) judge(g, cfg_.stakeWrong);
  wrong(g).visible = false;
  correct(g).visible = false;
  resetQuestionArea();
}

// ---- start-up passes ----------------------------------------------------------------------------

void RoundScreen::drawQuestionOffset() {
  rt::Control& offset = ctl("Text14");
  if (ctl("Text5").text() == "不随机") {
    offset.setText("0");
    return;
  }
  // Ten draws of a single-precision fraction times 12, rounded half to even; the tenth is kept.
  double draw = 0;
  for (int i = 0; i < 10; ++i) {
    float r = static_cast<float>(app().random().next());
    draw = rt::roundHalfEven(static_cast<double>(r * 12.0f));
  }
  if (!(draw >= 0)) draw = 0;
  if (draw > 12) draw = 12;
  offset.setText(rt::numberToText(draw));
}

void RoundScreen::layoutGroups() {
  const std::string& count = ctl("Text6").text();
  for (const GroupLayout& row : cfg_.groupLayouts) {
    if (count != row.count) continue;
    for (int g = 1; g <= 12; ++g) {
      bool used = g <= row.groups;
      placeTop(label(g), used ? row.labelTop + row.labelStep * (g - 1) : cfg_.rowParkTop);
      placeTop(box(g), used && !row.boxesParked ? row.boxTop + row.boxStep * (g - 1) : cfg_.rowParkTop);
      if (row.pairTop) {
        double top = used || !row.pairsBeyondParked ? *row.pairTop : cfg_.pairParkTop;
        placeTop(correct(g), top);
        placeTop(wrong(g), top);
      }
    }
    if (row.bigBoxes) {
      rt::Control& big1 = ctl("Text8");
      rt::Control& big2 = ctl("Text9");
      big1.visible = big2.visible = true;
      place(big1, cfg_.bigBox1.left, cfg_.bigBox1.top);
      place(big2, cfg_.bigBox2.left, cfg_.bigBox2.top);
    }
    return;
  }
}

void RoundScreen::layoutTiles() {
  // A count that is not a number, or none of the table's, leaves the design grid.
  std::optional<double> count = rt::strictNumber(ctl("Text7").text());
  if (!count) return;
  for (const TileLayout& row : cfg_.tileLayouts) {
    if (*count != row.count) continue;
    int used = row.perRow * static_cast<int>(row.rowTops.size());
    for (int k = 1; k <= 12; ++k) {
      for (rt::Control* t : {&tile(k), &answerTile(k)}) {
        if (k > used) {
          placeTop(*t, cfg_.tileParkTop);
          continue;
        }
        double top = row.rowTops[(k - 1) / row.perRow];
        if (row.columnLefts.empty())
          placeTop(*t, top);
        else
          place(*t, row.columnLefts[(k - 1) % row.perRow], top);
      }
    }
    return;
  }
}

void RoundScreen::layoutPass() {
  drawQuestionOffset();
  layoutGroups();
  layoutTiles();
  if (rt::Timer* t = roleTimer(cfg_.timers.layout)) t->setEnabled(false);
  showProblems();
}

void RoundScreen::introRestart() {
  ctl("dh1").visible = true;
  startMovie(ctl("dhf1"), cfg_.media.intro);
  if (rt::Timer* t = roleTimer(cfg_.timers.introEnd)) t->setEnabled(true);
  ctl("qq4").setText(box(1).text());
  ctl("qq3").setText(data::groupMarker(1));
  if (rt::Timer* t = roleTimer(cfg_.timers.introRestart)) t->setEnabled(false);
}

void RoundScreen::introEnd() {
  ctl("dh1").visible = false;
  ctl("dhf1").stop();
  if (rt::Timer* t = roleTimer(cfg_.timers.introEnd)) t->setEnabled(false);
}

void RoundScreen::stylePass() {
  const Media& m = cfg_.media;
  rt::Control& background = ctl("bbb");
  background.visible = true;
  std::optional<int> n = wholeSetting(ctl("beijingsz").text());
  if (n && *n >= 1 && *n <= 6) background.setMovie(app().path(m.backgroundPrefix + std::to_string(*n) + ".swf"));
  for (int k = 1; k <= 12; ++k) app().loadPicture(answerTile(k), app().path(m.answerTilePicture));
  std::optional<int> set = wholeSetting(ctl("anniusz").text());
  if (set && *set >= 1 && *set <= 4)
    for (int k = 1; k <= 12; ++k)
      app().loadPicture(tile(k),
                        app().path(m.tilePicturePrefix + std::to_string(*set) + "\\" + std::to_string(k) + ".jpg"));
  if (rt::Timer* t = roleTimer(cfg_.timers.style)) t->setEnabled(false);
}

void RoundScreen::backdropPass() {
  ctl("bjflash").setMovie(app().path(cfg_.media.questionBackdrop));
  if (rt::Timer* t = roleTimer(cfg_.timers.backdrop)) t->setEnabled(false);
}

// ---- menus --------------------------------------------------------------------------------------

void RoundScreen::nextScreen() {
  stopClock(cfg_.clock.nextScreenWritesStop ? cfg_.clock.onStop : std::nullopt);
  // Group 1 as the display shows it when the screen is left: its pair the only one, its label red.
  RoundScreen::selectGroup(1, false);
  commitScores();
  followRoute();
}

void RoundScreen::followRoute() {
  if (const std::optional<std::string> next = routedScreen()) {
    routeProblem_.clear();
    app().show(*next);
    app().unload(name());
    return;
  }
  // No next screen for this programme: the round stays on screen and says why.
  if (!data("Data14").showsField(cfg_.fields.programme))
    routeProblem_ = "比赛设置没有读出，不知道下一轮是哪一轮：比赛数据库能读取后再选“确定”";
  else
    routeProblem_ =
        "程序选择“" + ctl("Text4").text() + "”没有对应的下一轮：请返回主界面，在程序设置中选择 1 至 19 的程序";
  showProblems();
}

std::vector<std::string> RoundScreen::screensNext() const {
  if (const std::optional<std::string> next = routedScreen()) return {*next};
  return {};
}

std::optional<std::string> RoundScreen::routedScreen() const {
  const std::string programme = ctl("Text4").text();
  for (const Route& route : cfg_.routes)
    for (const std::string& p : route.programmes)
      if (p == programme && app().knows(route.screen)) return route.screen;
  return std::nullopt;
}

void RoundScreen::returnToConsole() {
  if (rt::Timer* t = roleTimer(cfg_.timers.clock)) t->setEnabled(false);
  RoundScreen::selectGroup(1, false);
  commitScores();
  app().show("zhujm");
  app().unload(name());
}

void RoundScreen::roundAnimation(int n) {
  rt::Control& player = ctl("dhf1");
  player.visible = false;
  ctl("dh1").visible = true;
  player.visible = true;
  startMovie(player, cfg_.media.animations[n - 1]);
}

void RoundScreen::roundVideo(int n) {
  ctl("gg").visible = true;
  ctl("MediaPlayer1").setUrl(app().path(cfg_.media.videos[n - 1]));
}

void RoundScreen::styleChoice(const std::string& mirror, int n) {
  ctl(mirror).setText(std::to_string(n));
  if (rt::Timer* t = roleTimer(cfg_.timers.style)) t->setEnabled(true);
  data("Data14").moveFirst();
  showProblems();
}

void RoundScreen::setScoreLock(bool locked) {
  for (int g = 1; g <= 12; ++g) box(g).locked = locked;
}

void RoundScreen::setEditSwitch(bool on) {
  editSwitch_ = on;
  applyEditLock();
}

void RoundScreen::applyEditLock() {
  // An edit belongs to the question record the tiles opened last; with no record current there
  // is nothing it could be stored into, so the boxes stay read-only.
  bool editable = editSwitch_ && data("Data13").hasRecord();
  ctl("Text1").locked = !editable;
  ctl("Text2").locked = !editable;
}

void RoundScreen::openOver(const std::string& screen) { app().show(screen, name()); }

ViewGeometry panelGeometry(Rect normalPanel, Point clockAtNormal, Point clockAtZoomedQuestion) {
  return {.normalPanel = normalPanel,
          .zoomPanel = {0, 0, 12673, 14361},
          .normalText = {1920, 480, 8775, 3885},
          .zoomText = {1920, 480, 8775, 9995},
          .questionBackdrop = {0, 0, 12615, 4815},
          .zoomBackdrop = {0, 0, 12615, 10815},
          .clockAtNormal = clockAtNormal,
          .clockAtZoomedQuestion = clockAtZoomedQuestion};
}

std::vector<GroupLayout> standardGroupLayouts(double pairTop, bool pairsBeyondParked) {
  return {
      {.count = "12", .groups = 12, .labelTop = 330, .labelStep = 450, .boxTop = 240, .boxStep = 447},
      {.count = "10", .groups = 10, .labelTop = 330, .labelStep = 523, .boxTop = 240, .boxStep = 523},
      {.count = "8", .groups = 8, .labelTop = 720, .labelStep = 582, .boxTop = 720, .boxStep = 565},
      {.count = "6", .groups = 6, .labelTop = 840, .labelStep = 768, .boxTop = 720, .boxStep = 768},
      {.count = "4",
       .groups = 4,
       .labelTop = 900,
       .labelStep = 1100,
       .boxTop = 800,
       .boxStep = 1100,
       .pairTop = pairTop,
       .pairsBeyondParked = pairsBeyondParked},
      {.count = "2",
       .groups = 2,
       .labelTop = 900,
       .labelStep = 1900,
       .boxesParked = true,
       .pairTop = pairTop,
       .bigBoxes = true},
  };
}

}  // namespace rounds
