// The content settings screen tiku2: group names and judges in bound boxes (stored when the
// screen unloads), the judge count stepped by a click, and the contest rules text file.
#include <array>

#include "data/paths.h"
#include "data/problem_line.h"
#include "runtime/values.h"
#include "setup/setup.h"
#include "setup/textsave.h"

namespace setup {

namespace {

// The status line and the usage panel lie in front of the three pages.
constexpr const char* kDesignHead = R"design(
Form caption="竞赛内容设置" style=fixed pos=centre size=15240,10710 back=&HC0
Data pwsj table=pwzl
Data Data12 table=x1
Data Data24 table=shzh
Label lblProblem at=240,10200,14760,375 font=宋体,12,bold fore=&HFFFFFF back=&HC0 hidden
Frame ggg at=3360,2160,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF hidden caption="使用说明"
Button hhhhh in=ggg at=7800,120,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,480,7935,6255 font=楷体_GB2312,10.5,bold fore=&HFF0000 back=&HC0C0C0 multiline scroll=v
Frame shezhixiaozu at=120,240,15000,9900 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 caption="设置小组名称"
TextBox Text49 in=shezhixiaozu at=5520,720,3975,660 font=宋体,18,bold fore=&HFFFF back=&HC0 align=center locked bind=Data24.比赛名称
Frame pww at=120,240,15000,9900 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 hidden caption="评委资料"
Label Label64 in=pww at=1200,300,600,855 font=楷体_GB2312,36,bold fore=&HFFFFFF transparent align=center bind=pwsj.评委人数
Label Label63 in=pww at=240,360,6600,615 font=楷体_GB2312,24,bold fore=&HFFFF back=&HC0 caption="共有    名评委(点击选择)"
Frame guize at=120,240,15000,9900 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 hidden caption="竞赛规则设置"
Button Command3 in=guize at=240,480,1575,615 font=楷体_GB2312,15.75,bold caption="确定修改"
TextBox Text75 in=guize at=240,1560,14535,8295 font=楷体_GB2312,24,bold fore=&HFFFF back=&HFF multiline scroll=v
Timer Timer1 interval=1 on
Menu mnuNames caption="竞赛小组名称设置"
Menu mnuJudges caption="评委资料设置"
Menu mnuRules caption="竞赛规则设置"
Menu mnuBanks caption="题库设置"
Menu mnuHelp caption="帮助"
Menu mnuUsage in=mnuHelp caption="使用说明"
Menu mnuAbout in=mnuHelp caption="关于"
Menu mnuDone caption="设置完毕"
)design";

// Group name boxes in group order.
constexpr std::array<const char*, 12> kNameBoxes = {"Text45", "Text37", "Text38", "Text39", "Text40", "Text41",
                                                    "Text42", "Text43", "Text44", "Text46", "Text47", "Text48"};
// Indexed by group number minus one, like kNameBoxes, so group 11 takes entry 10 and its frame is
// captioned 第十一组. Both arrays need twelve entries in group order, because designText walks them
// with one counter.
constexpr std::array<const char*, 12> kNumerals = {"一", "二", "三", "四", "五",   "六",
                                                   "七", "八", "九", "十", "十一", "十二"};

// Judge K's name, position and biography boxes.
struct JudgeBoxes {
  const char* name;
  const char* post;
  const char* bio;
};
// Entry k - 1 belongs to judge k, and designText binds its three boxes to the fields 评委k姓名, 评委k职务
// and 评委k简历. The control numbers follow no pattern (judge 2 has Text60, Text59, Text58), so this
// table alone ties a box to its judge. Swapping two names inside an entry would store a position
// as a biography.
constexpr std::array<JudgeBoxes, 6> kJudges = {{{"Text57", "Text61", "Text62"},
                                                {"Text60", "Text59", "Text58"},
                                                {"Text65", "Text64", "Text63"},
                                                {"Text68", "Text67", "Text66"},
                                                {"Text71", "Text70", "Text69"},
                                                {"Text74", "Text73", "Text72"}}};

constexpr const char* kUsage =
    "内容设置使用方法：\r\n"
    "1、可设置竞赛小组名称、评委资料、竞赛规则及各轮次的题目及答案。\r\n"
    "2、“竞赛小组名称设置”，利用抽签（建议）确定出代表队的小组顺序。依次将代表队的名字填入文本框中（在主界面>>"
    "程序中可设置竞赛小组数目为8）。如果有8个代表队参加，只需要依次把8个小组的名称填入即可。如果有7个代表队参加（"
    "在主界面>>程序中设置竞赛小组数目为8，第八组成绩为0），首先要依次把7个小组的名称填入，然后将第八组文本框里的文"
    "字清空即可。\r\n"
    "3、“评委资料设置”，可设置6位评委资料。首先要选择评委人数（界面左上角的白色字体，点击即可），点击可依次显示2-"
    "-6的数字，然后依所选的人数填写下发资料（可以只填写姓名，也可以所有都填写），最后将评委照片（竖版，大小不限）复"
    "制到目录（\\动画录像图片存放处\\图片\\评委），更改名称覆盖里面的照片即可。\r\n"
    "4、“竞赛规则”，（请使用单位依据竞赛内容自行修改），完毕后点击左上角的“确定修改”按钮即可保存。\r\n"
    "5、“题库设置”使用方法：\r\n"
    "1）可设置各轮次题目及答案。\r\n"
    "2）除30分风险题字数无限制外，其他题型题目及答案的字数各限定在250字符以内。\r\n"
    "3）除30分风险题外输入时只需将题目输入相应文本框即可，点击箭头可进行下一题输入。\r\n"
    "4）30分风险题输入题目及答案后，在点击下一题之前，须点击右侧的保存按钮，否则题目不被存储。\r\n";

// The group-name frames (three rows of four) and the judge frames (two rows of three).
std::string designText() {
  // kDesignHead ends with a line break, so the generated entries start on a line of their own. A
  // frame is written before the boxes that name it in their in= part, and every generated entry
  // must close with "\n" or it would run into the next one.
  std::string d = kDesignHead;
  static constexpr std::array<int, 4> kNameLefts = {960, 4200, 7440, 10680};
  static constexpr std::array<int, 3> kNameTops = {2400, 4800, 7080};
  for (int g = 1; g <= 12; ++g) {
    std::string frame = "xz" + std::to_string(g);
    // Groups fill the grid row by row: the remainder by 4 picks the column and the quotient the
    // row. Group 6 gives 5 % 4 = 1 and 5 / 4 = 1, so its frame xz6 stands at 4200,4800.
    int left = kNameLefts[static_cast<std::size_t>((g - 1) % 4)];
    int top = kNameTops[static_cast<std::size_t>((g - 1) / 4)];
    d += "Frame " + frame + " in=shezhixiaozu at=" + std::to_string(left) + "," + std::to_string(top) +
         ",3000,1575 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 caption=第" + kNumerals[g - 1] + "组\n";
    d += "TextBox " + std::string(kNameBoxes[static_cast<std::size_t>(g - 1)]) + " in=" + frame +
         " at=240,600,2520,735 font=楷体_GB2312,18,bold fore=&HFFFF back=&HFF bind=Data12." + data::groupNameField(g) +
         "\n";
  }
  static constexpr std::array<int, 3> kJudgeLefts = {240, 5160, 10200};
  static constexpr std::array<int, 2> kJudgeTops = {1320, 5640};
  for (int k = 1; k <= 6; ++k) {
    const JudgeBoxes& j = kJudges[static_cast<std::size_t>(k - 1)];
    std::string frame = "pw" + std::to_string(k), n = std::to_string(k);
    // The same row-by-row scheme with three columns: judge 5 gives 4 % 3 = 1 and 4 / 3 = 1, so
    // frame pw5 stands at 5160,5640.
    int left = kJudgeLefts[static_cast<std::size_t>((k - 1) % 3)];
    int top = kJudgeTops[static_cast<std::size_t>((k - 1) / 3)];
    d += "Frame " + frame + " in=pww at=" + std::to_string(left) + "," + std::to_string(top) +
         ",4560,4200 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 caption=评委" + n + "\n";
    const std::string label = " font=楷体_GB2312,12,bold fore=&HFFFF back=&HC0 caption=";
    // The background is left out of the shared part because it differs: the name box uses &HFF,
    // the position and biography boxes &HC0.
    const std::string box = " font=楷体_GB2312,12,bold fore=&HFFFF";
    d += "Label lblName" + n + " in=" + frame + " at=240,480,735,375" + label + "姓名\n";
    d += "TextBox " + std::string(j.name) + " in=" + frame + " at=1080,420,3240,435" + box +
         " back=&HFF bind=pwsj.评委" + n + "姓名\n";
    d += "Label lblPost" + n + " in=" + frame + " at=240,1020,735,345" + label + "职务\n";
    d += "TextBox " + std::string(j.post) + " in=" + frame + " at=240,1380,4080,1035" + box +
         " back=&HC0 multiline scroll=v bind=pwsj.评委" + n + "职务\n";
    d += "Label lblBio" + n + " in=" + frame + " at=240,2520,1215,345" + label + "个人简历\n";
    d += "TextBox " + std::string(j.bio) + " in=" + frame + " at=240,2880,4080,1155" + box +
         " back=&HC0 multiline scroll=v bind=pwsj.评委" + n + "简历\n";
  }
  return d;
}

}  // namespace

// design() has to run first, since every ctl, menuNamed and timer lookup below refers to something
// the design text creates. The handlers capture this and so rely on the screen outliving its
// controls.
ContentSettingsScreen::ContentSettingsScreen(rt::App& app) : rt::Screen(app, "tiku2") {
  design(designText());
  ctl("tttt").setText(kUsage);
  ctl("tttt").caret = 0;  // the usage text opens at its first line

  menuNamed("mnuNames").onClick = [this] { showPage("shezhixiaozu"); };
  menuNamed("mnuJudges").onClick = [this] { showPage("pww"); };
  menuNamed("mnuRules").onClick = [this] {
    showPage("guize");
    // The file is read again at each opening of the page, so edits in Text75 that were not saved
    // with Command3 are replaced by the file's text.
    loadRules();
  };
  menuNamed("mnuBanks").onClick = [this] { leaveFor("tiku1"); };
  menuNamed("mnuDone").onClick = [this] { leaveFor("zhujm"); };
  menuNamed("mnuUsage").onClick = [this] { ctl("ggg").visible = true; };
  menuNamed("mnuAbout").onClick = [this] { this->app().show("guyu", name()); };
  ctl("hhhhh").onClick = [this] { ctl("ggg").visible = false; };

  // Label64, which shows the number, lies over the gap in Label63's caption. Both get the same
  // handler so that a click on the sentence or on the number steps the count.
  ctl("Label63").onClick = [this] { stepJudgeCount(); };
  ctl("Label64").onClick = [this] { stepJudgeCount(); };
  ctl("Command3").onClick = [this] { saveRules(); };

  // Once the screen is up: the caret into group 1's name, and any problem with the database
  // on the status line.
  timer("Timer1").onTick = [this] {
    setFocus(ctl("Text45"));
    // Timer1 starts enabled with interval 1 and is used once. Left running, it would keep pulling
    // the focus back to Text45 while the user works in another box.
    timer("Timer1").setEnabled(false);
    refreshStatus();
  };
}

// The design text names only the tables; the database path is known at run time and is the same
// for the three sources.
void ContentSettingsScreen::load() {
  for (const char* d : {"pwsj", "Data12", "Data24"}) data(d).databaseName = app().path(data::kContestDb);
}

// Closing the window takes the same way out as mnuDone. By the time false is returned, leaveFor
// has already shown zhujm and unloaded this screen.
bool ContentSettingsScreen::closeRequested() {
  leaveFor("zhujm");
  return false;
}

// Hides all three pages before showing one, so the page asked for may also be the one already
// open. A new page must be added to this list too, or it would stay visible beside the others.
void ContentSettingsScreen::showPage(const std::string& page) {
  for (const char* p : {"shezhixiaozu", "pww", "guize"}) ctl(p).visible = false;
  ctl(page).visible = true;
}

void ContentSettingsScreen::loadRules() {
  // A rules file that does not exist yet reads as the empty text; one that cannot be read shows
  // an empty box and says so.
  std::string problem;
  ctl("Text75").setText(readTextFile(app().path(data::kRulesFile), "竞赛规则文件", problem));
  refreshStatus(problem);
}

void ContentSettingsScreen::saveRules() {
  std::string refusal = saveTextFile(app().path(data::kRulesFile), ctl("Text75").text(), "竞赛规则");
  // A refusal returns before the button is disabled, so the text stays in the box and the save can
  // be tried again. The successful path calls refreshStatus without a message, which clears an
  // earlier refusal.
  if (!refusal.empty()) {
    refreshStatus(refusal);
    return;
  }
  ctl("Command3").enabled = false;
  refreshStatus();
}

void ContentSettingsScreen::stepJudgeCount() {
  rt::Control& count = ctl("Label64");
  double next = rt::valueOfText(count.text()) + 1;
  // The count runs 2, 3, 4, 5, 6 and back to 2: "5" becomes "6", while "6" gives 7, which is above
  // the limit and becomes "2". Label64 is bound to 评委人数, so the new text is also the value to be
  // stored.
  count.setText(next > 6 ? "2" : rt::numberToText(next));
}

// Shows one problem at a time. The caller's message comes first; without one, the sources are
// checked in list order and the first that failed or has no record supplies the text. With nothing
// to report the line is hidden.
void ContentSettingsScreen::refreshStatus(const std::string& message) {
  std::string text = message;
  struct Source {
    const char* name;
    const char* what;
  };
  for (Source s : {Source{"Data12", "小组名称"}, Source{"pwsj", "评委资料"}, Source{"Data24", "比赛名称"}}) {
    if (!text.empty()) break;
    rt::DataSource& ds = data(s.name);
    // Failure is tested before the missing record, so a source that could not be opened reports
    // its reason instead of being described as an empty table.
    if (ds.failed())
      text = std::string(s.what) + data::whatFails(ds) + "（" + ds.table() + "）：" + data::storeReason(ds.lastFault());
    else if (!ds.hasRecord())
      text = std::string(s.what) + "表（" + ds.table() + "）没有记录，无法保存。";
  }
  ctl("lblProblem").setText(text);
  ctl("lblProblem").visible = !text.empty();
}

void ContentSettingsScreen::leaveFor(const std::string& target) {
  // The target is shown before this screen is unloaded, so the change of screens does not pass
  // through a moment with neither of them up.
  app().show(target);
  app().unload(name());
}

}  // namespace setup
