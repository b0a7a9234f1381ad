// The scoreboard core shared by the in-round, opening and final boards, and the in-round board.
#include <array>
#include <cstdio>

#include "boards/boards.h"
#include "data/paths.h"
#include "data/problem_line.h"

namespace boards {

namespace {

constexpr int kGroups = 12;

// Design places of the group panels (twips in the board frame): groups 1-6 in the left column,
// 7-12 in the right one, rows 1-6 from the top.
struct Column {
  double pwLeft, cjLeft, mchLeft;
  std::array<double, 6> pwTops, cjTops, mchTops;
};
// clang-format off
constexpr Column kLeftColumn{1080, 1440, 2880,
                             {1560, 3075, 4590, 6090, 7605, 9120},
                             {1800, 3312, 4824, 6336, 7848, 9360},
                             {2520, 4035, 5550, 7050, 8565, 10080}};
constexpr Column kRightColumn{8400, 8760, 10080,
                              {1560, 3075, 4590, 6090, 7605, 9120},
                              {1800, 3360, 4800, 6360, 7800, 9360},
                              {2520, 4035, 5520, 7080, 8565, 10080}};
// clang-format on
constexpr double kPanelW = 5655, kPanelH = 945, kLineW = 5295, kLineH = 825, kNameW = 4815, kNameH = 585;

// The layout of each known group count. Two columns: group k on the left and group rows + k on
// the right of row k. One middle column: groups 1..rows at the given Lefts. Groups beyond are
// hidden. A count that is none of these texts keeps the design layout.
struct Layout {
  const char* count;
  int rows;
  bool middle;
  double pwLeft, cjLeft, mchLeft;  // the middle column
  std::array<double, 6> pwTops, cjTops, mchTops;
};
// clang-format off
const Layout kLayouts[] = {
    {"8",  4, false, 0, 0, 0,          {2400, 4440, 6480, 8520},             {2640, 4665, 6675, 8700},             {3600, 5460, 7680, 9720}},
    {"12", 6, false, 0, 0, 0,          {1560, 3075, 4590, 6105, 7620, 9135}, {1800, 3312, 4824, 6336, 7848, 9360}, {2520, 4035, 5550, 7065, 8580, 10095}},
    {"10", 5, false, 0, 0, 0,          {2040, 3712, 5384, 7056, 8730},       {2280, 3960, 5640, 7320, 9000},       {3000, 4680, 6360, 8040, 9720}},
    {"6",  3, false, 0, 0, 0,          {2760, 5160, 7560},                   {3000, 5370, 7755},                   {3960, 6360, 8760}},
    {"4",  4, true, 4920, 5280, 7200, {2760, 4680, 6600, 8520},             {3000, 4900, 6800, 8700},             {3960, 5880, 7800, 9720}},
    {"2",  2, true, 4800, 5160, 6600, {4000, 6560},                         {4320, 6858},                         {5280, 7680}},
};
// clang-format on

std::string n(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string colour(rt::Colour c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "&H%X", static_cast<unsigned>(c));
  return buf;
}

std::string g(int i) { return std::to_string(i); }

// The core's design table for one board. Front to back: the problem caption and the usage
// panel over everything; in the board frame the close button, the banner, the small labels,
// the big labels, the panel art and the background; then the hidden boxes bound to the records.
std::string coreDesign(const BoardConfig& c) {
  std::string d;
  d += "Form caption=\"岚拓竞赛成绩榜\" style=borderless pos=max size=" + n(c.clientWidth) +
       ",11115 back=" + colour(c.back) + "\n";
  d += "Data Data1 table=01\nData Data14 table=shzh\nData d1 table=x1\n";
  if (c.runCounter) d += "Data Data13 table=shzh\n";
  d += "Label lblProblem at=1080,10740,13200,420 font=宋体,14.25,bold fore=&HFFFF back=&H80 align=center hidden\n";
  d += "Frame ggg at=" + n(c.usageLeft) + "," + n(c.usageTop) +
       ",8175,6855 back=&HFFFF fore=" + colour(c.usageCaptionColour) +
       " font=楷体_GB2312,15.75,bold caption=\"使用说明\" hidden\n";
  d += "Button hhhhh in=ggg at=7800,240,255,255 font=宋体,14.25,bold caption=\"×\"\n";
  d += "TextBox tttt in=ggg at=120,600,7935,6165 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline "
       "scroll=v\n";
  d += "Frame ffff at=0,0,15480,12000 back=&HC0\n";
  d += "Button Command7 in=ffff at=" + n(c.closeLeft) + "," + n(c.closeTop) +
       ",495,495 graphical picture=art:close font=宋体,14.25,bold caption=\"×\"\n";
  d += "Image Image12 in=ffff at=5040,240,5175,945 picture=art:banner stretch font=黑体,26.25,bold "
       "caption=\"竞赛成绩榜\"\n";
  auto col = [](int grp) -> const Column& { return grp <= 6 ? kLeftColumn : kRightColumn; };
  for (int i = 1; i <= kGroups; ++i) {
    const Column& k = col(i);
    d += "Label mch" + g(i) + " in=ffff at=" + n(k.mchLeft) + "," + n(k.mchTops[(i - 1) % 6]) + "," + n(kNameW) + "," +
         n(kNameH) + " font=黑体,21.75,bold fore=&HC0FFFF transparent\n";
  }
  for (int i = 1; i <= kGroups; ++i) {
    const Column& k = col(i);
    d += "Label cj" + g(i) + " in=ffff at=" + n(k.cjLeft) + "," + n(k.cjTops[(i - 1) % 6]) + "," + n(kLineW) + "," +
         n(kLineH) + " font=黑体,24,bold fore=&HFFFF transparent caption=\"第" + data::groupMarker(i) + "组成绩：\"\n";
  }
  for (int i = 1; i <= kGroups; ++i) {
    const Column& k = col(i);
    d += "Image pw" + g(i) + " in=ffff at=" + n(k.pwLeft) + "," + n(k.pwTops[(i - 1) % 6]) + "," + n(kPanelW) + "," +
         n(kPanelH) + " picture=art:panel stretch\n";
  }
  d += "Image Image11 in=ffff at=0,0," + n(c.backdropWidth) + "," + n(c.backdropHeight) +
       " picture=art:backdrop stretch\n";
  // The records, read through boxes that are never shown and never changed by the board.
  d += "Frame fData at=0,0,0,0 hidden\n";
  for (int i = 1; i <= kGroups; ++i) d += "TextBox tt" + g(i) + " in=fData bind=Data1." + data::scoreField(i) + "\n";
  for (int i = 1; i <= kGroups; ++i) d += "TextBox m" + g(i) + " in=fData bind=d1." + data::groupNameField(i) + "\n";
  d += "TextBox Text6 in=fData bind=Data14.小组数\nTextBox Text4 in=fData bind=Data14.程序选择\n";
  if (c.runCounter)
    for (int p = 1; p <= 4; ++p) d += "TextBox cx" + g(p) + " in=fData bind=Data13." + g(p) + "\n";
  // Timers due at the same instant run in creation order: the layout first, and the scores
  // pass after the names pass, so a board that arms both (the final board) opens on the score
  // lines.
  d += "Timer Timer2 interval=1 on\n";
  if (c.runCounter) d += "Timer Timer3 interval=1 on\n";
  d += std::string("Timer Timer4 interval=1") + (c.namesTimerOn ? " on" : "") + "\n";
  d += std::string("Timer Timer1 interval=1") + (c.scoresTimerOn ? " on" : "") + "\n";
  if (c.nameRefresh) d += "Timer Timer5 interval=1 on\n";
  return d;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

}  // namespace

ScoreboardScreen::ScoreboardScreen(rt::App& app, const BoardConfig& config)
    : rt::Screen(app, config.name), config_(config) {
  design(coreDesign(config));
  ctl("tttt").setText(joinLines(config.usageLines));

  timer("Timer1").onTick = [this] { scoresPass(); };
  timer("Timer2").onTick = [this] { boardLayout(); };
  timer("Timer4").onTick = [this] { namesPass(); };
  if (config.runCounter) timer("Timer3").onTick = [this] { runCounterPass(); };
  if (config.nameRefresh) timer("Timer5").onTick = [this] { refreshNames(); };

  for (int i = 1; i <= kGroups; ++i) ctl("cj" + g(i)).onClick = [this, i] { nameToggle(i); };
  ctl("Command7").onClick = [this] { closeBoard(); };
  ctl("hhhhh").onClick = [this] { ctl("ggg").visible = false; };
}

void ScoreboardScreen::load() {
  const std::string db = app().path(data::kContestDb);
  for (auto& d : dataSources()) d->databaseName = db;
  for (int i = 1; i <= kGroups; ++i) ctl("cj" + g(i)).setText("");
}

void ScoreboardScreen::closeBoard() { app().unload(name()); }

void ScoreboardScreen::replaceBy(const std::string& target, const std::vector<std::string>& thenUnload) {
  app().show(target);
  app().unload(name());
  for (const std::string& s : thenUnload) app().unload(s);
}

std::string ScoreboardScreen::scoreOf(int group) {
  return data("Data1").showsField(data::scoreField(group)) ? ctl("tt" + g(group)).text() : data::kNotRead;
}

std::string ScoreboardScreen::nameOf(int group) {
  return data("d1").showsField(data::groupNameField(group)) ? ctl("m" + g(group)).text()
                                                            : "第" + data::groupMarker(group) + "组";
}

void ScoreboardScreen::scoresPass() {
  // Re-reads the scores as last stored; the board has no change of its own to write.
  data("Data1").moveFirst();
  for (int i = 1; i <= kGroups; ++i) ctl("cj" + g(i)).setText("第" + data::groupMarker(i) + "组成绩：" + scoreOf(i));
  for (int i = 1; i <= kGroups; ++i) ctl("mch" + g(i)).setText("");
  timer("Timer1").setEnabled(false);
  showDataProblems();
}

void ScoreboardScreen::namesPass() {
  for (int i = 1; i <= kGroups; ++i) ctl("mch" + g(i)).setText("第" + data::groupMarker(i) + "组");
  for (int i = 1; i <= kGroups; ++i) ctl("cj" + g(i)).setText(nameOf(i));
  timer("Timer4").setEnabled(false);
}

void ScoreboardScreen::refreshNames() {
  for (int i = 1; i <= kGroups; ++i) ctl("mch" + g(i)).setText(nameOf(i));
}

void ScoreboardScreen::nameToggle(int group) {
  rt::Control& small = ctl("mch" + g(group));
  small.setText(small.text().empty() ? nameOf(group) : std::string());
}

void ScoreboardScreen::boardLayout() {
  timer("Timer2").setEnabled(false);
  showDataProblems();
  const std::string& count = ctl("Text6").text();
  const Layout* layout = nullptr;
  for (const Layout& l : kLayouts)
    if (count == l.count) layout = &l;
  if (!layout) return;  // any other text keeps the design layout with all twelve panels

  for (int i = 1; i <= kGroups; ++i) {
    rt::Control &pw = ctl("pw" + g(i)), &cj = ctl("cj" + g(i)), &mch = ctl("mch" + g(i));
    int placed = layout->middle ? layout->rows : 2 * layout->rows;
    if (i > placed) {
      pw.visible = cj.visible = mch.visible = false;
      continue;
    }
    int row = (i - 1) % layout->rows;
    double pwLeft = layout->pwLeft, cjLeft = layout->cjLeft, mchLeft = layout->mchLeft;
    if (!layout->middle) {
      const Column& k = i <= layout->rows ? kLeftColumn : kRightColumn;
      pwLeft = k.pwLeft, cjLeft = k.cjLeft, mchLeft = k.mchLeft;
    }
    pw.move(pwLeft, layout->pwTops[row]);
    cj.move(cjLeft, layout->cjTops[row]);
    mch.move(mchLeft, layout->mchTops[row]);
  }
}

void ScoreboardScreen::runCounterPass() {
  timer("Timer3").setEnabled(false);
  // A counter that has no record to go to is not counted (the problem caption says why).
  if (!data("Data13").hasRecord()) return;
  const std::string& programme = ctl("Text4").text();
  for (int p = 1; p <= 4; ++p) {
    if (programme != g(p)) continue;
    rt::Control& counter = ctl("cx" + g(p));
    counter.setText(rt::numberToText(rt::valueOfText(counter.text()) + 1));
  }
}

void ScoreboardScreen::showDataProblems() {
  std::string text = data::contestDbProblem(dataSources());
  if (text.empty()) text = notice_;
  ctl("lblProblem").setText(text);
  ctl("lblProblem").visible = !text.empty();
}

// ---- the in-round board ---------------------------------------------------------------------------

namespace {

const BoardConfig& inRoundConfig() {
  static const BoardConfig config{
      .name = "chji",
      .clientWidth = 16020,
      .back = 0xFF,
      .backdropWidth = 15480,
      .backdropHeight = 11625,
      .closeLeft = 14520,
      .closeTop = 10200,
      .usageLeft = 3240,
      .usageTop = 2880,
      .usageCaptionColour = 0xC00000,
      .usageLines =
          {
              "成绩显示使用方法：",
              "程序使用中点击“成绩显示”菜单即可显示当前界",
              "面，显示各小组成绩。",
              "1、点击菜单栏的显示“小组名称”后，显示各小",
              "组的名称（可在程序设置中自由设置）。在显示各",
              "组成绩的情况下，通过点击分数可以打开或关闭当",
              "前小组的名称显示（适用于提示支持人排名各队成",
              "绩）。",
              "2、使用完毕只需点击菜单栏上的\"关闭成绩显示\"",
              "即可自动进入下一题型。成绩显示界面可随时在显",
              "示成绩与显示小组名称之间进行切换。",
          },
      .scoresTimerOn = false,
      .namesTimerOn = false,
      .nameRefresh = true,
      .runCounter = false,
  };
  return config;
}

constexpr const char* kInRoundMenus = R"(
Menu 关闭成绩显示 caption="关闭成绩显示"
Menu 显示各组成绩 caption="显示各组成绩"
Menu 排行榜 caption="排行榜"
Menu 帮助 caption="帮助"
Menu 使用说明 in=帮助 caption="使用说明"
Menu 关于 in=帮助 caption="关于"
)";
}  // namespace

InRoundScoreboardScreen::InRoundScoreboardScreen(rt::App& app) : ScoreboardScreen(app, inRoundConfig()) {
  design(kInRoundMenus);
  menuNamed("关闭成绩显示").onClick = [this] { closeBoard(); };
  menuNamed("显示各组成绩").onClick = [this] { showScores(); };
  menuNamed("排行榜").onClick = [this] { this->app().show("chji6"); };
  menuNamed("使用说明").onClick = [this] { showUsage(); };
  menuNamed("关于").onClick = [this] { this->app().show("guyu"); };
}

void InRoundScoreboardScreen::load() {
  ScoreboardScreen::load();
  // The in-round board opens on the score lines (its names follow at every tick).
  showScores();
}

}  // namespace boards
