// The ranking board: all twelve groups by stored score, the highest first, on two pages of six
// places; its "颁奖" brings up the opening titles and closes the end game.
#include <array>
#include <utility>

#include "boards/boards.h"
#include "data/paths.h"
#include "data/problem_line.h"

namespace boards {

namespace {

constexpr int kGroups = 12;

// One place of the board: its fixed place label, the Tops of its row and its panel pictures.
struct Place {
  const char* placeLabel;
  const char* caption;
  double placeWidth, placeTop, nameTop, groupTop, scoreTop, scoreWidth;
  const char* namePanel;
  double namePanelLeft, namePanelTop;
  const char* scorePanel;
  double scorePanelTop;
};
constexpr Place kPlaces[kGroups] = {
    {"cj1", "第一名", 3015, 1680, 1800, 2520, 1680, 2175, "pw1", 6240, 1560, "Image1", 1560},
    {"cj2", "第二名", 3015, 3195, 3315, 4080, 3180, 1815, "pw2", 6240, 3075, "Image2", 3075},
    {"cj3", "第三名", 3015, 4710, 4830, 5640, 4695, 1815, "pw3", 6240, 4590, "Image6", 4590},
    {"cj4", "第四名", 2895, 6210, 6330, 7080, 6195, 1815, "pw4", 6240, 6090, "Image5", 6090},
    {"cj5", "第五名", 3015, 7725, 7845, 8640, 7710, 1815, "pw5", 6240, 7605, "Image4", 7605},
    {"cj6", "第六名", 2895, 9240, 9360, 10200, 9240, 2175, "pw6", 6360, 9120, "Image3", 9120},
    {"Label5", "第七名", 3015, 1680, 1800, 2520, 1680, 2175, "Image9", 6240, 1560, "Image16", 1560},
    {"Label4", "第八名", 3015, 3195, 3315, 4050, 3195, 1815, "Image10", 6240, 3075, "Image17", 3075},
    {"Label3", "第九名", 2895, 4710, 4830, 5595, 4710, 1815, "Image12", 6240, 4590, "Image21", 4590},
    {"Label6", "第十名", 2775, 6210, 6330, 7125, 6210, 1815, "Image13", 6240, 6090, "Image20", 6090},
    {"Label2", "第十一", 3615, 7725, 7845, 8670, 7725, 1815, "Image14", 6240, 7605, "Image19", 7605},
    {"Label1", "第十二", 3615, 9240, 9360, 10200, 9240, 2175, "Image15", 6240, 9120, "Image18", 9120},
};

// The fixed texts that name the groups on the board; they travel with their groups.
constexpr const char* kGroupLabels[kGroups] = {"第 1 组", "第 2 组", "第 3 组", "第 4 组", "第 5 组", "第 6 组",
                                               "第 7 组", "第 8 组", "第 9 组", "第1 0组", "第1 1组", "第1 2组"};

std::string num(double v) { return std::to_string(static_cast<long long>(v)); }

// One page: front to back the page button, the six rows of labels, the panel pictures, the
// banner and the background.
std::string pageDesign(int page) {
  const std::string frame = page == 1 ? "Frame2" : "Frame3";
  std::string d = "Frame " + frame + " at=0,0,15255,10695 back=&HC0" + (page == 1 ? "" : " hidden") + "\n";
  if (page == 1)
    d += "Button Command25 in=Frame2 at=13560,480,1095,615 graphical picture=art:page font=黑体,15.75,bold "
         "caption=\"下一页\"\n";
  else
    d += "Button Command1 in=Frame3 at=13560,480,1095,615 graphical picture=art:page font=黑体,15.75,bold "
         "caption=\"上一页\"\n";
  const int first = page == 1 ? 0 : 6;
  for (int p = first; p < first + 6; ++p) {
    const Place& pl = kPlaces[p];
    const std::string i = std::to_string(p + 1);
    d += std::string("Label ") + pl.placeLabel + " in=" + frame + " at=2520," + num(pl.placeTop) + "," +
         num(pl.placeWidth) + ",825 font=黑体,42,bold fore=&HFFFF transparent caption=\"" + pl.caption + "\"\n";
    d += "Label zz" + i + " in=" + frame + " at=7320," + num(pl.groupTop) +
         ",1815,465 font=黑体,21.75,bold fore=&HC0FFFF transparent\n";
    d += "Label wn" + i + " in=" + frame + " at=6240," + num(pl.nameTop) +
         ",4215,945 font=黑体,24,bold fore=&HFFFF transparent\n";
    d += "Label fs" + i + " in=" + frame + " at=10800," + num(pl.scoreTop) + "," + num(pl.scoreWidth) +
         ",825 font=黑体,42,bold fore=&HFFFF transparent\n";
  }
  for (int p = first; p < first + 6; ++p) {
    const Place& pl = kPlaces[p];
    d += std::string("Image ") + pl.namePanel + " in=" + frame + " at=" + num(pl.namePanelLeft) + "," +
         num(pl.namePanelTop) + ",4215,945 picture=art:panel stretch\n";
    d += std::string("Image ") + pl.scorePanel + " in=" + frame + " at=11040," + num(pl.scorePanelTop) +
         ",1935,945 picture=art:panel stretch\n";
  }
  d += std::string("Image ") + (page == 1 ? "Image7" : "Image8") + " in=" + frame +
       " at=0,0,15255,1305 picture=art:banner stretch font=黑体,36,bold caption=\"竞赛排行榜\"\n";
  d += std::string("Image ") + (page == 1 ? "Image11" : "Image22") + " in=" + frame +
       " at=0,0,15480,11625 picture=art:backdrop stretch\n";
  return d;
}

std::string rankingDesign() {
  // The pages are smaller than the display; the window's own colour, round their edge, is the
  // dark end of the board's backdrop so that the board reads as one piece.
  std::string d =
      "Form caption=\"岚拓竞赛排行榜\" style=borderless pos=max size=15360,11520 back=&H22060C "
      "scale=1.1141737,0.8380563\n"
      "Data Data1 table=01\n"
      "Data d1 table=x1\n"
      "Label lblProblem at=1080,10740,13200,420 font=宋体,14.25,bold fore=&HFFFF back=&H80 align=center hidden\n";
  d += pageDesign(1);
  d += pageDesign(2);
  d += "Frame fData at=0,0,0,0 hidden\n";
  for (int i = 1; i <= kGroups; ++i)
    d += "TextBox md" + std::to_string(i) + " in=fData bind=Data1." + data::scoreField(i) + "\n";
  for (int i = 1; i <= kGroups; ++i)
    d += "TextBox m" + std::to_string(i) + " in=fData bind=d1." + data::groupNameField(i) + "\n";
  for (int i = 1; i <= kGroups; ++i)
    d += "Label ll" + std::to_string(i) + " in=fData caption=\"" + kGroupLabels[i - 1] + "\"\n";
  d += "Timer Timer1 interval=5\n"
       "Menu 关闭 caption=\"关闭\"\n"
       "Menu 颁奖 caption=\"颁奖\"\n";
  return d;
}

std::string trimBlanks(const std::string& s) {
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

struct Row {
  double score = 0;
  std::string name, label;
};

}  // namespace

RankingBoardScreen::RankingBoardScreen(rt::App& app) : rt::Screen(app, "chji6") {
  design(rankingDesign());
  timer("Timer1").onTick = [this] { rankingPass(); };
  menuNamed("关闭").onClick = [this] { this->app().unload(name()); };
  menuNamed("颁奖").onClick = [this] { awardStep(); };
  ctl("Command25").onClick = [this] { showPage(2); };
  ctl("Command1").onClick = [this] { showPage(1); };
}

void RankingBoardScreen::load() {
  const std::string db = app().path(data::kContestDb);
  data("Data1").databaseName = db;
  data("d1").databaseName = db;
  timer("Timer1").setEnabled(true);
}

void RankingBoardScreen::showingAgain() {
  // The board ranks the scores as stored when it is shown, never an earlier ranking: shown again
  // while still loaded (a caller's menu while it is open, or a later show after the award step
  // left it loaded) it reads the records again and ranks them from page 1.
  for (auto& d : dataSources()) d->moveFirst();
  showPage(1);
  rankingPass();
}

void RankingBoardScreen::rankingPass() {
  timer("Timer1").setEnabled(false);
  // A record that could not be read (again) leaves its boxes as they were: they rank as nothing
  // rather than as an earlier reading, and the problem line below says why.
  const bool scoresRead = data("Data1").recordRead();
  const bool namesRead = data("d1").recordRead();
  std::array<Row, kGroups> rows;
  for (int k = 0; k < kGroups; ++k) {
    const std::string i = std::to_string(k + 1);
    rows[k] = {scoresRead ? rt::valueOfText(trimBlanks(ctl("md" + i).text())) : 0.0,
               namesRead ? ctl("m" + i).text() : std::string(), ctl("ll" + i).text()};
  }
  // The board's own exchange sort: for each i, every j up to i; rows exchange only when row i
  // scores strictly more, so equal scores keep the order these exchanges leave them in.
  for (int i = 0; i < kGroups; ++i)
    for (int j = 0; j <= i; ++j)
      if (rows[i].score > rows[j].score) std::swap(rows[i], rows[j]);
  for (int p = 0; p < kGroups; ++p) {
    const std::string i = std::to_string(p + 1);
    ctl("fs" + i).setText(rt::rankingText(rows[p].score));
    ctl("wn" + i).setText(rows[p].name);
    ctl("zz" + i).setText(rows[p].label);
  }

  // A ranking of unreadable scores would look real: say so on the board.
  const std::string problem = data::contestDbProblem(dataSources());
  ctl("lblProblem").setText(problem);
  ctl("lblProblem").visible = !problem.empty();
}

void RankingBoardScreen::awardStep() {
  app().show("piantou");
  for (const char* s : {"chji5", "fexian1", "fexian2", "fexian3", "jst"}) app().unload(s);
}

void RankingBoardScreen::showPage(int page) {
  ctl(page == 1 ? "Frame3" : "Frame2").visible = false;
  ctl(page == 1 ? "Frame2" : "Frame3").visible = true;
}

}  // namespace boards
