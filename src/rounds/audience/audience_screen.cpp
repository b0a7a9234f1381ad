/*
 * Runs an audience-question screen from an AudienceConfig: the constructor applies the design
 * table and wires the tiles, menus and timer, then load() names the databases and sets the media.
 * The timer's single pass sets the backdrop and makes the first problem check. Opening or
 * revealing a tile first moves Data1 to that question's record, then copies a hidden text box
 * bound to it into the display box Text1. "确定" picks the next screen from the configuration.
 */
#include "data/paths.h"
#include "data/problem_line.h"
#include "rounds/audience/audience.h"
#include "runtime/values.h"

namespace rounds {

namespace {

// The audience screens play the two cues the other way round from the round screens: the answer
// cue when a question opens, the question cue when its answer is shown.
constexpr const char* kQuestionTileCue = "\\答案.swf";
constexpr const char* kAnswerTileCue = "\\问题.swf";
constexpr const char* kBackground = "\\动画录像图片存放处\\片头背景动画\\bj.swf";
constexpr const char* kBackdrop = "\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf";
constexpr const char* kTilePicturePrefix = "\\动画录像图片存放处\\片头背景动画\\按钮1\\";
constexpr const char* kAnswerTilePicture = "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg";

}  // namespace

AudienceRoundScreen::AudienceRoundScreen(rt::App& app, const AudienceConfig& config)
    : rt::Screen(app, config.name), cfg_(config) {
  // Applied first, because the lookups below find controls, timer and menus by the names the table
  // gives them.
  design(cfg_.design);
  // The problem line lies in a frame of its own, in front of the screen's windows.
  problemTop_ = ctl("fraProblem").top;
  problemHeight_ = ctl("fraProblem").height;
  for (int k = 1; k <= 3; ++k) {
    ctl(tileName(k)).onClick = [this, k] { openQuestion(k); };
    ctl(answerTileName(k)).onClick = [this, k] { revealAnswer(k); };
  }
  timer("tmtimer").onTick = [this] { backdropPass(); };
  menuNamed("确定").onClick = [this] { nextScreen(); };
  // Inside the constructor a bare app names the parameter, so this->app() is needed to reach the
  // member function.
  menuNamed("显示成绩").onClick = [this] { this->app().show("chji", name()); };
  menuNamed("排行榜").onClick = [this] { this->app().show("chji6", name()); };
  menuNamed("关于").onClick = [this] { this->app().show("guyu", name()); };
  menuNamed("退出").onClick = [this] { this->app().show("tchu", name()); };
  menuNamed("主界面").onClick = [this] { returnToConsole(); };
  // "使用说明" has no panel on these screens: choosing it changes nothing.
}

void AudienceRoundScreen::load() {
  data("Data1").databaseName = app().path(data::kQuestionDb);
  ctl("ShockwaveFlash1").setMovie(app().path(kQuestionTileCue));
  ctl("ShockwaveFlash2").setMovie(app().path(kAnswerTileCue));
  // gzh3 has no Text3: find() gives null there and the contest database is not named at all.
  if (rt::Control* mirror = find("Text3"); mirror && mirror->boundTo)
    mirror->boundTo->databaseName = app().path(data::kContestDb);
  rt::Control& background = ctl("bbb");
  background.visible = true;
  background.stop();
  background.setMovie(app().path(kBackground));
  // Always picture set 1 and the answer picture: these screens read no style setting.
  for (int k = 1; k <= 3; ++k) {
    app().loadPicture(ctl(tileName(k)), app().path(kTilePicturePrefix + std::to_string(k) + ".jpg"));
    app().loadPicture(ctl(answerTileName(k)), app().path(kAnswerTilePicture));
  }
}

void AudienceRoundScreen::backdropPass() {
  ctl("bjflash").setMovie(app().path(kBackdrop));
  // Makes the pass a single one; otherwise the interval-1 timer would set the movie again on each
  // tick.
  timer("tmtimer").setEnabled(false);
  showProblems();
}

void AudienceRoundScreen::questionLookup(int n) {
  data("Data1").moveToFirst("题号", [n](const std::string& v) {
    // A field that is no number gives an empty optional and so matches no question.
    std::optional<double> number = rt::strictNumber(v);
    return number && *number == n;
  });
  showProblems();
}

void AudienceRoundScreen::openQuestion(int k) {
  ctl("ShockwaveFlash1").play();
  questionLookup(k);
  // No handler here enables the tile again, so once revealAnswer() uncovers it, it cannot be
  // clicked a second time.
  ctl(tileName(k)).enabled = false;
  ctl(answerTileName(k)).visible = true;
  rt::Control& display = ctl("Text1");
  display.setText(ctl("Text4").text());
  display.visible = true;
}

void AudienceRoundScreen::revealAnswer(int k) {
  ctl("ShockwaveFlash2").play();
  // Looked up again because another tile may have been opened since: after opening 1 and then 2,
  // revealing 1 needs record 1, while Data1 was last moved for 2.
  questionLookup(k);
  ctl(answerTileName(k)).visible = false;
  ctl("Text1").setText(ctl("Text2").text());
}

void AudienceRoundScreen::nextScreen() {
  rt::Control* mirror = find("Text3");
  const std::string& next =
      mirror && !cfg_.programme.empty() && mirror->text() == cfg_.programme ? cfg_.programmeScreen : cfg_.otherScreen;
  // Without the next screen nothing would stay on the display: the screen stays instead.
  if (!app().knows(next)) return;
  for (const std::string& screen : cfg_.unloadFirst) app().unload(screen);
  app().show(next);
  app().unload(name());
}

void AudienceRoundScreen::returnToConsole() {
  app().show("zhujm");
  app().unload(name());
}

void AudienceRoundScreen::showProblems() {
  rt::Control& line = ctl("lblProblem");
  std::string text;
  // Joins problems into one line: a failed bank and a missing settings record read as
  // "first；second".
  auto add = [&text](const std::string& s) { text += (text.empty() ? "" : "；") + s; };
  rt::DataSource& bank = data("Data1");
  if (bank.failed())
    add("题库“" + bank.table() + "”" + data::whatFails(bank) + "（" + data::storeReason(bank.lastFault()) + "）");
  else if (bank.isOpen() && bank.recordCount() == 0)
    add("题库“" + bank.table() + "”中没有题目");
  if (rt::Control* mirror = find("Text3"); mirror && mirror->boundTo) {
    rt::DataSource& settings = *mirror->boundTo;
    if (settings.failed())
      add("比赛设置" + data::whatFails(settings) + "（" + data::storeReason(settings.lastFault()) + "）");
    else if (settings.isOpen() && !settings.hasRecord())
      add("比赛数据库缺少设置记录（表 shzh）");
  }
  line.setText(text);
  line.visible = !text.empty();
  data::fitProblemLine(line, problemTop_, problemHeight_);
  // The line lies inside this frame, which is hidden at design, so showing the line alone would
  // display nothing.
  ctl("fraProblem").visible = line.visible;
}

}  // namespace rounds
