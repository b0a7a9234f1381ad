#include <array>

#include "data/paths.h"
#include "data/problem_line.h"
#include "shell/shell.h"

namespace shell {

namespace {

// The notes frame lies above the console frame, so it is designed first (earlier = in front).
constexpr const char* kDesign = R"(
Form style=borderless pos=centre size=7335,4275 back=&HC0
Data Data1 table=shzh
Data Data2 table=p
Frame Frame2 at=120,120,7080,4050 back=&HC0
Label Label4 in=Frame2 at=1200,600,2415,375 font=黑体,12 fore=&HFFFF transparent caption="程序运行注意事项："
Label Label7 in=Frame2 at=1560,1320,4455,375 font=黑体,10.5 fore=&HFFFF transparent caption="（1）请设置计算机的分辨率为1024*768。"
Label Label8 in=Frame2 at=1560,1680,4335,1575 font=黑体,10.5 fore=&HFFFF transparent wrap caption="（2）键盘上的1、2、3、4、5、6、7、8、9、0、-、=键可以代替第1至第12组的抢答器；本系统自带的抢答器设置好后，也可以与其他厂家的抢答器配合使用。"
Image Image1 in=Frame2 at=360,1800,1335,1665 picture=art:logo stretch
Label Label5 in=Frame2 at=4920,2760,1695,255 font=楷体_GB2312,10.5 fore=&H0 back=&HC0 bind=Data2.版本
Label Label6 in=Frame2 at=4920,3240,2055,255 font=楷体_GB2312,10.5 fore=&H0 back=&HC0 bind=Data2.更新
Button Command14 in=Frame2 at=4560,3600,975,375 caption="知道了"
Button Command10 in=Frame2 at=5640,3600,975,375 caption="退 出"
TextBox Text1 in=Frame2 at=0,0,0,0 hidden bind=Data2.提醒1
Frame Frame1 at=120,120,7080,4050 back=&HC0
Label lblProblem in=Frame1 at=120,60,6840,600 font=宋体,10.5,bold fore=&HFFFF back=&HC0 wrap hidden
Label lblProductName in=Frame1 at=1080,960,4815,720 font=楷体_GB2312,36,bold fore=&HFFFF back=&HC0 autosize bind=Data1.比赛名称
Image imgLogo in=Frame1 at=360,1800,1335,1665 picture=art:logo stretch
Label Label1 in=Frame1 at=4920,2760,1695,255 font=楷体_GB2312,10.5 fore=&H0 back=&HC0 bind=Data2.版本
Label Label3 in=Frame1 at=4920,3240,2055,255 font=楷体_GB2312,10.5 fore=&H0 back=&HC0 bind=Data2.更新
TextBox Text5 in=Frame1 at=3000,2640,1815,375 pw=* ime-off back=&HC0 hidden
Label l9 in=Frame1 at=3480,3120,1095,255 fore=&HFFFFFF back=&HC0 hidden caption="输入口令"
Label Label2 in=Frame1 at=2640,3360,2415,375 fore=&HFFFF00 back=&HC0 hidden
TextBox Text6 in=Frame1 at=0,0,0,0 hidden bind=Data2.p
Button Command8 in=Frame1 at=1080,3600,975,375 caption="片头动画"
Button Command1 in=Frame1 at=2040,3600,975,375 caption="开始竞赛"
Button Command7 in=Frame1 at=3000,3600,975,375 caption="程序设置"
Button Command6 in=Frame1 at=3960,3600,975,375 caption="内容设置"
Button Command5 in=Frame1 at=4920,3600,975,375 caption="口令设置"
Button Command4 in=Frame1 at=5880,3600,975,375 caption="退 出"
Button Command9 in=Frame1 at=2040,3600,975,375 back=&HC0C0C0 caption="确  定"
Button Command2 in=Frame1 at=3000,3600,975,375 back=&HC0C0C0 caption="确  定"
Button Command3 in=Frame1 at=3960,3600,975,375 back=&HC0C0C0 caption="确  定"
Timer Timer1 interval=150 on
Timer Timer2 interval=150
Timer Timer3 interval=150
Timer Timer4 interval=150
Timer Timer5 interval=12 on
)";

// Gate buttons and their targets.
struct Gate {
  const char* button;
  const char* confirm;
  const char* target;
};
constexpr std::array<Gate, 3> kGates{{
    {"Command1", "Command9", "chji1"},
    {"Command7", "Command2", "shezhi1"},
    {"Command6", "Command3", "tiku2"},
}};

// The title colour cycle: each timer sets a colour and hands over to the next.
constexpr std::array<rt::Colour, 4> kTitleColours{0xFFC0FF, 0xFFC0C0, 0xC0FFFF, 0xC0E0FF};

}  // namespace

MainConsoleScreen::MainConsoleScreen(rt::App& app) : rt::Screen(app, "zhujm") {
  design(kDesign);

  for (const Gate& g : kGates) {
    std::string button = g.button, target = g.target;
    ctl(g.button).onClick = [this, button] { gateButton(button); };
    ctl(g.confirm).onClick = [this, target] { gateConfirm(target); };
  }
  ctl("Command8").onClick = [this] { leaveFor("piantou"); };
  ctl("Command5").onClick = [this] { leaveFor("kling"); };
  ctl("Command4").onClick = [this] { this->app().endProgram(); };
  ctl("Command10").onClick = [this] { this->app().endProgram(); };
  ctl("Command14").onClick = [this] {
    if (ctl("Text1").text() == "1") ctl("Text1").setText("2");
    ctl("Frame2").visible = false;
  };
  for (const char* c : {"lblProductName", "imgLogo", "Label1", "Label3"}) ctl(c).onClick = [this] { showAbout(); };

  timer("Timer5").onTick = [this] {
    timer("Timer5").setEnabled(false);
    if (ctl("Text1").text() == "2") ctl("Frame2").visible = false;
  };
  for (int i = 0; i < 4; ++i) {
    std::string self = "Timer" + std::to_string(i + 1);
    std::string next = "Timer" + std::to_string((i + 1) % 4 + 1);
    timer(self).onTick = [this, i, self, next] {
      if (i == 0) {
        // Every turn of the cycle stores pending changes and re-reads both records, so the
        // title and version texts follow the database.
        storeAndRead(data("Data1"));
        storeAndRead(data("Data2"));
        showDataProblems();
      }
      ctl("lblProductName").fore = kTitleColours[i];
      timer(self).setEnabled(false);
      timer(next).setEnabled(true);
    };
  }
}

void MainConsoleScreen::load() {
  // Coming back to the console ends the show: a screen the show left loaded but hidden (the
  // 10-point risk screen that programme 8 keeps for its later rounds) is unloaded now, storing its
  // pending changes, so that the next show starts every screen afresh.
  // The ranking board that the award step leaves under the opening titles goes too: the next
  // show's board ranks its own scores.
  for (rt::Screen* s : app().loaded()) {
    if (s == this || (s->shown() && s->name() != "chji6")) continue;
    const std::string hidden = s->name();
    app().unload(hidden);
  }
  data("Data2").databaseName = app().path(data::kContestDb);
  data("Data1").databaseName = app().path(data::kContestDb);
}

std::string dataProblem(const rt::Screen& screen) {
  std::string text;
  for (auto& ds : screen.dataSources())
    if (!ds->databaseName.empty() && ds->failed()) {
      text = data::contestDbFailure(*ds);
      // A record that cannot be read keeps the gates shut: what brings it back, in the line's two
      // lines of room.
      if (const std::string mend = data::howToMend(*ds); !mend.empty() && !ds->recordRead())
        text += data::whereGone(ds->databaseName).empty() ? "：放回它的备份，或移走它后重新启动" : "：" + mend;
      break;
    }
  if (text.empty())
    for (auto& ds : screen.dataSources())
      if (!ds->databaseName.empty() && !ds->hasRecord()) {
        text = "比赛数据库缺少记录（" + ds->table() + "）";
        break;
      }
  // What waits to be stored, this screen's and every other's, and why: the records read well
  // meanwhile (another program's write lock lets the program read).
  const std::vector<rt::UnsavedChange> waiting = screen.app().unstored();
  if (!waiting.empty()) {
    // The first two as the boxes list them, the rest counted: the line has room for two lines.
    const std::vector<std::string> lines = data::waitingLines(waiting, screen.app().path(data::kContestDb));
    std::string values;
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i) values += (i ? "；" : "") + lines[i];
    if (lines.size() > 2) values += "等 " + std::to_string(lines.size()) + " 项";
    const std::string why = data::waitingReason(screen.app(), waiting);
    text += (text.empty() ? "" : "；") + std::string("尚未存入数据库") + (why.empty() ? "" : "（" + why + "）") +
            "，每秒重试：" + values;
  }
  return text;
}

void MainConsoleScreen::showDataProblems() {
  std::string text = dataProblem(*this);
  ctl("lblProblem").setText(text);
  ctl("lblProblem").visible = !text.empty();
}

void MainConsoleScreen::storeAndRead(rt::DataSource& source) {
  if (source.moveFirst() || !source.hasPending() || !source.hasRecord()) return;
  app().unsavedChanges().keep(source.takePending(), source.failure());
  source.moveFirst();
}

void MainConsoleScreen::storeAndReread() {
  storeAndRead(data("Data2"));
  storeAndRead(data("Data1"));
  showDataProblems();
}

void MainConsoleScreen::gateButton(const std::string& button) {
  storeAndReread();
  // The hint only for a password that was read and is empty: an unreadable one is refused at 确定.
  rt::DataSource& pw = data("Data2");
  if (pw.recordRead() && ctl("Text6").text().empty()) {
    ctl("Label2").setText("默认口令为空,点击确定即可");
    ctl("Label2").visible = true;
  }
  ctl("Text5").visible = true;
  ctl("l9").visible = true;
  ctl(button).visible = false;
  setFocus(ctl("Text5"));
  for (const Gate& g : kGates)
    if (button != g.button) ctl(g.button).visible = true;
}

void MainConsoleScreen::gateConfirm(const std::string& target) {
  // A password that could not be read is never taken for the empty one.
  rt::DataSource& pw = data("Data2");
  if (!pw.recordRead()) {
    ctl("l9").setText("口令读不出");
    showDataProblems();
    return;
  }
  if (ctl("Text5").text() != ctl("Text6").text()) {
    ctl("l9").setText("口令错误！");
    return;
  }
  app().show(target);
  app().unload(name());
}

void MainConsoleScreen::leaveFor(const std::string& target) {
  storeAndReread();
  app().show(target);
  app().unload(name());
}

void MainConsoleScreen::showAbout() { app().show("guyu", name()); }

}  // namespace shell
