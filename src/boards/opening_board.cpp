// The opening board: the groups by name, the judges' introduction and the contest rules.
#include <array>

#include "boards/boards.h"
#include "data/paths.h"
#include "platform/textfile.h"

namespace boards {

namespace {

// The object is a function-local static because the board keeps only a reference to its
// configuration (config_ in boards.h). It is built on the first call and outlives every board made
// from it.
const BoardConfig& openingConfig() {
  // The designated names must stay in the order in which BoardConfig declares its members, or the
  // initializer does not compile. With the names pass armed at design and the scores pass not, the
  // board comes up with names; scores wait for showScores().
  static const BoardConfig config{
      .name = "chji1",
      .clientWidth = 16275,
      .back = 0xC0,
      .backdropWidth = 15600,
      .backdropHeight = 11145,
      .closeLeft = 14400,
      .closeTop = 10080,
      .usageLeft = 3120,
      .usageTop = 2160,
      .usageCaptionColour = 0xFF0000,
      .usageLines =
          {
              "成绩显示使用方法：",
              "开始竞赛后即进入成绩界面，如图首先自动显示各参赛小组的名称（题库设置中已提前设置完毕），",
              "1、点击菜单栏的显示各小组成绩后，显示各小组的比赛成绩（基础分100分，可在程序设置中自由设置）。"
              "在显示各组成绩的情况下，通过点击分数可以打开或关闭当前小组的名称显示。"
              "在程序运行过程中可随时通过“成绩显示”菜单调出成绩界面。",
              "2、“竞赛规则”菜单，显示竞赛规则文本，通过右侧滑块可以上下滑动。（可在主界面>>竞赛内容中修改）",
              "3、“评委介绍”菜单，可以通过主界面>>竞赛内容中设置评委名称、评委职务、评委简历等（也可以只设置评委姓名，"
              "其他内容为空），可以设置2至6名评委的资料、照片。照片存放地址：\\动画录像图片存放处\\图片\\评委。"
              "存放时依次将照片的名字更名为评委1.jpg、评委2.jpg.。。。。。。照片要求如图竖版格式，大小不限。"
              "当介绍评委1时，点击评委1的照片，程序放大显示当前照片，右侧显示当前评委资料，再点击放大照片，"
              "恢复初始，可介绍第二位评委。",
              "4、使用完毕只需点击菜单栏上的\"关闭成绩显示\"即可自动进入下一题型。"
              "成绩显示界面可随时在显示成绩与显示小组名称之间进行切换。",
          },
      .scoresTimerOn = false,
      .namesTimerOn = true,
      .nameRefresh = false,
      .runCounter = true,
  };
  return config;
}

// The judges' frame lies in place of the board; the rules box covers the whole frame and lies in
// front of the judges' controls. The detail frames lie in front of the thumbnails they overlap.
constexpr const char* kJudgesDesign = R"(
Data pwsj table=pwzl
TextBox T1 in=fData bind=pwsj.评委人数
Frame Frame11 at=360,240,15015,10215 back=&HC0 fore=&HFFFF font=宋体,26.25,bold caption="评委" hidden
TextBox Text75 in=Frame11 at=0,0,15015,10335 font=楷体_GB2312,24,bold fore=&HFFFF back=&HC0 multiline scroll=v
Picture pw in=Frame11 at=840,840,6495,8625 stretch hidden
Frame fzhao1 in=Frame11 at=7560,1080,6735,8535 back=&HC0 hidden
Label pwxm in=fzhao1 at=600,480,5415,1335 font=楷体_GB2312,72,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委1姓名
Label pwzw in=fzhao1 at=120,2280,6495,2895 font=楷体_GB2312,42,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委1职务
Label pwjl in=fzhao1 at=120,5160,6255,3255 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委1简历
Frame fzhao2 in=Frame11 at=7560,1080,6735,8535 back=&HC0 hidden
Label Label57 in=fzhao2 at=600,480,5415,1335 font=楷体_GB2312,72,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委2姓名
Label Label58 in=fzhao2 at=120,2280,6495,2895 font=楷体_GB2312,42,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委2职务
Label Label59 in=fzhao2 at=120,5160,6255,3255 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委2简历
Frame fzhao3 in=Frame11 at=7560,1080,6735,8535 back=&HC0 hidden
Label Label62 in=fzhao3 at=600,480,5415,1335 font=楷体_GB2312,72,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委3姓名
Label Label61 in=fzhao3 at=120,2280,6495,2895 font=楷体_GB2312,42,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委3职务
Label Label60 in=fzhao3 at=120,5160,6255,3255 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委3简历
Frame fzhao4 in=Frame11 at=7560,1080,6735,8535 back=&HC0 hidden
Label Label65 in=fzhao4 at=600,480,5415,1335 font=楷体_GB2312,72,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委4姓名
Label Label64 in=fzhao4 at=120,2280,6495,2895 font=楷体_GB2312,42,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委4职务
Label Label63 in=fzhao4 at=120,5160,6255,3255 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委4简历
Frame fzhao5 in=Frame11 at=7560,1080,6735,8535 back=&HC0 hidden
Label Label68 in=fzhao5 at=600,480,5415,1335 font=楷体_GB2312,72,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委5姓名
Label Label67 in=fzhao5 at=120,2280,6495,2895 font=楷体_GB2312,42,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委5职务
Label Label66 in=fzhao5 at=120,5160,6255,3255 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委5简历
Frame fzhao6 in=Frame11 at=7320,840,6735,8535 back=&HC0 hidden
Label Label71 in=fzhao6 at=600,480,5415,1335 font=楷体_GB2312,72,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委6姓名
Label Label70 in=fzhao6 at=120,2280,6495,2895 font=楷体_GB2312,42,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委6职务
Label Label69 in=fzhao6 at=120,5160,6255,3255 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HC0 wrap bind=pwsj.评委6简历
Picture zhao1 in=Frame11 at=840,840,1935,2385 stretch
Picture zhao2 in=Frame11 at=3120,840,1935,2385 stretch
Picture zhao3 in=Frame11 at=5280,840,1935,2385 stretch
Picture zhao4 in=Frame11 at=7440,840,1935,2385 stretch
Picture zhao5 in=Frame11 at=9600,840,1935,2385 stretch
Picture zhao6 in=Frame11 at=11760,840,1935,2385 stretch
Label lp1 in=Frame11 at=1080,3360,1695,495 font=楷体_GB2312,21.75,bold fore=&HFFFF back=&HC0 bind=pwsj.评委1姓名
Label lp2 in=Frame11 at=3240,3360,1695,495 font=楷体_GB2312,21.75,bold fore=&HFFFF back=&HC0 bind=pwsj.评委2姓名
Label lp3 in=Frame11 at=5520,3360,1695,495 font=楷体_GB2312,21.75,bold fore=&HFFFF back=&HC0 bind=pwsj.评委3姓名
Label lp4 in=Frame11 at=7800,3360,1695,495 font=楷体_GB2312,21.75,bold fore=&HFFFF back=&HC0 bind=pwsj.评委4姓名
Label lp5 in=Frame11 at=9960,3360,1695,495 font=楷体_GB2312,21.75,bold fore=&HFFFF back=&HC0 bind=pwsj.评委5姓名
Label lp6 in=Frame11 at=12240,3360,1695,495 font=楷体_GB2312,21.75,bold fore=&HFFFF back=&HC0 bind=pwsj.评委6姓名
Menu 确定 caption="关闭成绩显示"
Menu 评委介绍 caption="评委介绍"
Menu 竞赛规则 caption="竞赛规则"
Menu 显示各组成绩 caption="显示各组成绩"
Menu 显示各组名称 caption="显示各组名称"
Menu 排行榜 caption="排行榜"
Menu 帮助 caption="帮助"
Menu 使用说明 in=帮助 caption="使用说明"
Menu 关于 in=帮助 caption="关于"
Menu 返回 caption="返回"
Menu 主界面 in=返回 caption="主界面"
Menu 退出 in=返回 caption="退出"
)";

// The row of judges by judge count: thumbnail Lefts and name Lefts. Places beyond the count lie
// far to the right, out of the frame.
struct JudgeRow {
  // Compared as text with the stored judge count, so only the exact digit matches: "6" finds its
  // row, "06" does not.
  const char* count;
  // The same count as a number; it decides how many photos are loaded and must agree with the text
  // above.
  int judges;
  // Judge k takes entry k - 1. All six entries are needed even for two judges, since showJudges()
  // places six thumbnails and six names whatever the count.
  std::array<double, 6> photoLefts, nameLefts;
};
// Within a row the used places are evenly spaced: 2220 apart for six judges, 2700 for five, 3300
// for four, 4800 for three or two. A name starts 340 to the right of its photo, or 440 in the rows
// for three and two. With six judges the last photo ends at 11940 + 1935 = 13875, inside the
// frame's width of 15015; the fourth place for three judges, 59240, is well beyond it.
constexpr JudgeRow kJudgeRows[] = {
    {"6", 6, {840, 3060, 5280, 7500, 9720, 11940}, {1180, 3400, 5620, 7840, 10060, 12280}},
    {"5", 5, {840, 3540, 6240, 8940, 11640, 11125340}, {1180, 3880, 6580, 9280, 11980, 1124680}},
    {"4", 4, {840, 4140, 7440, 10740, 1124240, 11125340}, {1180, 4480, 7780, 11080, 2234380, 1124680}},
    {"3", 3, {1440, 6240, 11040, 59240, 1124240, 11125340}, {1880, 6680, 11480, 136580, 2234380, 1124680}},
    {"2", 2, {3440, 8240, 343040, 59240, 1124240, 11125340}, {3880, 8680, 143480, 136580, 2234380, 1124680}},
};

// The path starts at the program's own folder and has to go through app().path() before use. The
// number is the judge's place, so k = 3 names 评委3.jpg.
std::string judgePhoto(int k) { return "\\动画录像图片存放处\\图片\\评委\\评委" + std::to_string(k) + ".jpg"; }

}  // namespace

// The base constructor has to run first: the design text puts T1 in fData, and the handlers switch
// ffff, neither of which this text declares. The design in turn comes before the handlers, which
// look up its menus and controls by name.
OpeningScoreboardScreen::OpeningScoreboardScreen(rt::App& app) : ScoreboardScreen(app, openingConfig()) {
  design(kJudgesDesign);

  // screensNext() in boards.h names this same screen, so a change of target has to be made in both
  // places.
  menuNamed("确定").onClick = [this] { replaceBy("bida1"); };
  menuNamed("评委介绍").onClick = [this] { showJudges(); };
  menuNamed("竞赛规则").onClick = [this] { showRules(); };
  menuNamed("显示各组成绩").onClick = [this] {
    backToBoard();
    showScores();
  };
  // Here the rules box is hidden by its own flag as well as with the frame that holds it.
  menuNamed("显示各组名称").onClick = [this] {
    showNames();
    backToBoard();
    ctl("Text75").visible = false;
  };
  // A plain show() asks for no unloading, so this board stays loaded under the ranking;
  // replaceBy() would unload it.
  menuNamed("排行榜").onClick = [this] { this->app().show("chji6"); };
  menuNamed("使用说明").onClick = [this] { showUsage(); };
  menuNamed("关于").onClick = [this] { this->app().show("guyu"); };
  menuNamed("主界面").onClick = [this] { replaceBy("zhujm"); };
  menuNamed("退出").onClick = [this] { this->app().show("tchu"); };

  // k is captured by value so that each thumbnail keeps its own number after the loop has ended.
  for (int k = 1; k <= 6; ++k) ctl("zhao" + std::to_string(k)).onClick = [this, k] { enlargeJudge(k); };
  ctl("pw").onClick = [this] { restoreJudges(); };
}

// Frame11 and ffff share one place, so they are switched as a pair here, in showJudges() and in
// showRules().
void OpeningScoreboardScreen::backToBoard() {
  ctl("Frame11").visible = false;
  ctl("ffff").visible = true;
}

void OpeningScoreboardScreen::showJudges() {
  ctl("Frame11").visible = true;
  ctl("ffff").visible = false;
  // Without this, rules shown earlier would still cover the judges.
  ctl("Text75").visible = false;

  // T1 is bound to the judge count in table pwzl, so its text is the stored value.
  const std::string& count = ctl("T1").text();
  const JudgeRow* row = nullptr;
  for (const JudgeRow& r : kJudgeRows)
    if (count == r.count) row = &r;
  // The frames are already switched by now, so a count such as "1" still opens the judges' frame,
  // with the places of the design or of the last row applied.
  if (!row) return;  // any other count: no photos, everything stays where it is
  // The photos are read afresh each time; a missing one leaves its thumbnail empty.
  for (int k = 1; k <= 6; ++k) {
    // With four judges, thumbnails 1 to 4 are loaded and 5 and 6 are emptied, so no photo is left
    // from a larger count.
    rt::Control& thumb = ctl("zhao" + std::to_string(k));
    if (k <= row->judges)
      app().loadPicture(thumb, app().path(judgePhoto(k)));
    else
      thumb.picture.clear();
  }
  // Every place is set each time, which brings back those that a smaller count had moved out of
  // the frame.
  for (int k = 1; k <= 6; ++k) ctl("zhao" + std::to_string(k)).left = row->photoLefts[k - 1];
  for (int k = 1; k <= 6; ++k) ctl("lp" + std::to_string(k)).left = row->nameLefts[k - 1];
}

void OpeningScoreboardScreen::showRules() {
  ctl("Frame11").visible = true;
  ctl("ffff").visible = false;
  ctl("Text75").visible = true;
  // Read afresh at every choice: each line followed by CR LF; a missing file is an empty text. A
  // file beyond the size limit shows its beginning, and the problem line says what was left out.
  const platform::TextRead rules = platform::readTextStoreCapped(app().path(data::kRulesFile));
  ctl("Text75").setText(rules.text);
  // Assigned, not appended, so a notice from an earlier reading does not linger. It has to be set
  // before showDataProblems(), which shows it only when the data itself is well.
  notice_ = platform::cutNotice("竞赛规则文件", rules);
  showDataProblems();
}

// Gives judge k the large photo and the matching detail frame. The thumbnails are hidden
// meanwhile, so another judge can be picked only after a click on the large photo has called
// restoreJudges().
void OpeningScoreboardScreen::enlargeJudge(int k) {
  rt::Control& big = ctl("pw");
  big.visible = true;
  for (int i = 1; i <= 6; ++i) ctl("zhao" + std::to_string(i)).visible = false;
  // The picture comes from the thumbnail, not from the file again; if that photo was missing, the
  // large one is empty too while the details still appear.
  big.picture = ctl("zhao" + std::to_string(k)).picture;
  // Exactly one detail frame ends up visible: k = 3 shows fzhao3 and hides the other five.
  for (int i = 1; i <= 6; ++i) ctl("fzhao" + std::to_string(i)).visible = i == k;
  for (int i = 1; i <= 6; ++i) ctl("lp" + std::to_string(i)).visible = false;
}

// Undoes each visibility change of enlargeJudge(). All six thumbnails and names can be shown
// whatever the count, because unused ones lie outside the frame. The picture in pw stays until the
// next enlargement replaces it.
void OpeningScoreboardScreen::restoreJudges() {
  ctl("pw").visible = false;
  for (int i = 1; i <= 6; ++i) ctl("zhao" + std::to_string(i)).visible = true;
  for (int i = 1; i <= 6; ++i) ctl("lp" + std::to_string(i)).visible = true;
  for (int i = 1; i <= 6; ++i) ctl("fzhao" + std::to_string(i)).visible = false;
}

}  // namespace boards
