/*
 * Builds a placeholder round screen out of one shared design table and a small configuration per
 * round. The constructor creates the data sources and controls, ties the score boxes to the data
 * and sets the handlers; load() then points the data at its files, loads the movies and starts the
 * timers. Each timer handler switches its own timer off on the first tick, so the screen soon
 * comes to rest, with the way back still open. The configurations come from nextRoundStandIns().
 */
#include "rounds/next_round_standin.h"

#include "data/paths.h"

namespace rounds {

namespace {

// No Timer line carries "on", so nothing ticks before load() enables it. lblNote and cmdBack are
// listed before dh1 and so lie in front of the intro panel. One judging pair, jjf1 and C01, is
// enough because no group but the first ever becomes current here.
constexpr std::string_view kDesign = R"design(
Form style=borderless pos=max size=15360,11520 back=&HFF8080
Label lblNote at=1320,7200,9975,735 font=宋体,21.75,bold fore=&HFFFF back=&HC0 align=center
Button cmdBack at=5280,8280,2055,615 font=楷体_GB2312,15.75,bold caption="主界面"
Frame dh1 at=0,0,12615,10815 back=&H0 hidden
Button Command38 in=dh1 at=5160,10080,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Movie dhf1 in=dh1 at=0,0,12615,9735 autostart loop
Button jjf1 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button C01 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button Command13 at=960,1560,1396,680 graphical hidden
Button Command14 at=2685,1560,1396,680 graphical hidden
Button Command15 at=4410,1560,1396,680 graphical hidden
Button Command16 at=6240,1560,1396,680 graphical hidden
Button Command17 at=7875,1560,1396,680 graphical hidden
Button Command18 at=9600,1560,1396,680 graphical hidden
Button Command19 at=960,3240,1396,680 graphical hidden
Button Command20 at=2685,3240,1396,680 graphical hidden
Button Command21 at=4410,3240,1396,680 graphical hidden
Button Command22 at=6240,3240,1396,680 graphical hidden
Button Command23 at=7875,3240,1396,680 graphical hidden
Button Command24 at=9600,3240,1396,680 graphical hidden
Movie ShockwaveFlash1 at=120,840,855,375 loop hidden
Movie ShockwaveFlash3 at=240,1920,495,495 hidden
Button Command1 at=960,1560,1396,680 font=宋体,24,bold caption="1" disabled
Button Command2 at=2685,1560,1396,680 font=宋体,24,bold caption="2" disabled
Button Command3 at=4410,1560,1396,680 font=宋体,24,bold caption="3" disabled
Button Command4 at=6240,1560,1396,680 font=宋体,24,bold caption="4" disabled
Button Command5 at=7875,1560,1396,680 font=宋体,24,bold caption="5" disabled
Button Command6 at=9600,1560,1396,680 font=宋体,24,bold caption="6" disabled
Button Command7 at=960,3240,1396,680 font=宋体,24,bold caption="7" disabled
Button Command8 at=2685,3240,1396,680 font=宋体,24,bold caption="8" disabled
Button Command9 at=4410,3240,1396,680 font=宋体,24,bold caption="9" disabled
Button Command10 at=6240,3240,1396,680 font=宋体,24,bold caption="10" disabled
Button Command11 at=7875,3240,1396,680 font=宋体,24,bold caption="11" disabled
Button Command12 at=9600,3240,1396,680 font=宋体,24,bold caption="12" disabled
Frame Frame1 at=12600,0,2775,11175 fore=&HFFFFFF back=&H8000000A caption="各组成绩"
TextBox tt1 in=Frame1 at=1560,240,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt2 in=Frame1 at=1560,690,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt3 in=Frame1 at=1560,1140,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt4 in=Frame1 at=1560,1575,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt5 in=Frame1 at=1560,2025,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt6 in=Frame1 at=1560,2475,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt7 in=Frame1 at=1560,2925,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt8 in=Frame1 at=1560,3375,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt9 in=Frame1 at=1560,3810,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt10 in=Frame1 at=1560,4260,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt11 in=Frame1 at=1560,4710,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
TextBox tt12 in=Frame1 at=1560,5160,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A locked
Label la1 in=Frame1 at=120,330,1095,255 font=宋体,14.25,bold fore=&HFF back=&H8000000A caption="第 1 组"
Label La2 in=Frame1 at=120,780,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 2 组"
Label La3 in=Frame1 at=120,1230,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 3 组"
Label La4 in=Frame1 at=120,1680,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 4 组"
Label La5 in=Frame1 at=120,2130,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 5 组"
Label La6 in=Frame1 at=120,2580,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 6 组"
Label La7 in=Frame1 at=120,3030,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 7 组"
Label La8 in=Frame1 at=120,3480,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 8 组"
Label La9 in=Frame1 at=120,3930,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 9 组"
Label La10 in=Frame1 at=120,4380,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 0组"
Label La11 in=Frame1 at=120,4830,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 1组"
Label La12 in=Frame1 at=120,5280,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 2组"
Label qq3 in=Frame1 at=240,6360,2295,2055 font=宋体,105,bold fore=&HFF transparent align=center
Label qq4 in=Frame1 at=240,8520,2295,1455 font=宋体,72,bold fore=&HFF transparent align=center
Image Image1 in=Frame1 at=0,0,2775,11175 picture=art:panel stretch
Movie bbb at=0,0,12615,6015 loop hidden
Timer Timer2 interval=10
Timer Timer6 interval=1
Timer Timerqd interval=1
Timer Timertt interval=5000
Menu mnuBack caption="返回"
Menu 主界面 in=mnuBack caption="主界面"
)design";

}  // namespace

// The base class is initialised before cfg_, so config.name is read before the move empties
// config. The body therefore has to use cfg_, not the parameter.
NextRoundStandIn::NextRoundStandIn(rt::App& app, NextRoundStandInConfig config)
    : rt::Screen(app, config.name), cfg_(std::move(config)) {
  addData("Data1", "01");
  // Numbering starts at 14, after the bank's Data13: qida1's tables shzh and anniu1 become Data14
  // and Data15, while xzi, with one table, gets Data14 only.
  for (std::size_t i = 0; i < cfg_.contestTables.size(); ++i)
    addData("Data" + std::to_string(14 + i), cfg_.contestTables[i]);
  // The name Data13 is what load() tests to choose the question database, so it can't be changed
  // here alone.
  addData("Data13", cfg_.bank);
  // Creates the named controls and timers, so it must precede each ctl(), timer() and menuNamed()
  // call below.
  design(kDesign);
  caption = cfg_.caption;
  for (int g = 1; g <= 12; ++g) data("Data1").bind(ctl("tt" + std::to_string(g)), data::scoreField(g));
  ctl("lblNote").setText(cfg_.caption + "（尚未完成）");

  // Brings up the console before unloading this screen, and touches nothing of the screen after
  // the unload. It is written this->app() because the constructor's parameter app hides the member
  // function of that name.
  auto back = [this] {
    this->app().show("zhujm");
    this->app().unload(name());
  };
  ctl("cmdBack").onClick = back;
  menuNamed("主界面").onClick = back;
  // Ends the intro early. Timertt keeps running, and its tick then just repeats the stop and the
  // hiding.
  ctl("Command38").onClick = [this] {
    ctl("dhf1").stop();
    ctl("dh1").visible = false;
  };
  // The real screen's passes run on these timers; here each only ends itself.
  for (const char* t : {"Timer2", "Timerqd"}) {
    // The lambda captures the rt::Timer object itself, not the loop's local name for it, so it
    // stays valid after this pass of the loop as long as the timer exists. this-> is needed
    // because the new local already hides the member function timer().
    rt::Timer& timer = this->timer(t);
    timer.onTick = [&timer] { timer.setEnabled(false); };
  }
  // Copies group 1's score from its bound box into qq4, which nothing else here fills. It runs on
  // a tick after load() has set the databases, and only where startGroupPass switched Timer6 on.
  timer("Timer6").onTick = [this] {
    ctl("qq4").setText(ctl("tt1").text());
    ctl("qq3").setText(data::groupMarker(1));
    timer("Timer6").setEnabled(false);
  };
  // Closes the intro panel after one interval of 5000 ms, whether or not the movie has reached its
  // end; dhf1 loops and would not stop by itself.
  timer("Timertt").onTick = [this] {
    ctl("dh1").visible = false;
    ctl("dhf1").stop();
    timer("Timertt").setEnabled(false);
  };
}

void NextRoundStandIn::load() {
  // Only the bank, Data13, reads the question database; the scores in Data1 and the tables from
  // Data14 on belong to the contest database.
  for (auto& d : dataSources())
    d->databaseName = app().path(d->name() == "Data13" ? data::kQuestionDb : data::kContestDb);
  ctl("ShockwaveFlash1").setMovie(app().path("\\答案.swf"));
  ctl("ShockwaveFlash3").setMovie(app().path("\\问题.swf"));
  timer("Timer2").setEnabled(true);
  if (cfg_.rearmTimer) timer("Timerqd").setEnabled(true);
  if (cfg_.startGroupPass) timer("Timer6").setEnabled(true);
  for (int k = 1; k <= 12; ++k) ctl("Command" + std::to_string(k)).enabled = true;
  if (cfg_.groupOneCurrent) {
    ctl("jjf1").visible = true;
    ctl("C01").visible = true;
    ctl("qq3").setText(data::groupMarker(1));
  }
  ctl("dh1").visible = true;
  rt::Control& intro = ctl("dhf1");
  intro.setMovie(app().path(cfg_.intro));
  // dhf1 is marked autostart, so it may be running already once the movie is set; the test avoids
  // a second start.
  if (!intro.playing()) intro.play();
  rt::Control& bbb = ctl("bbb");
  const std::string background = app().path("\\动画录像图片存放处\\片头背景动画\\bj.swf");
  // LoadedStill gives the player its movie but leaves it hidden, as in the design; ShownStopped
  // also makes it visible. With None, bbb stays hidden and gets no movie.
  if (cfg_.background == NextRoundStandInConfig::Background::ShownStopped) {
    bbb.visible = true;
    bbb.stop();
    bbb.setMovie(background);
  } else if (cfg_.background == NextRoundStandInConfig::Background::LoadedStill) {
    bbb.setMovie(background);
  }
  timer("Timertt").setEnabled(true);
}

const std::vector<NextRoundStandInConfig>& nextRoundStandIns() {
  using B = NextRoundStandInConfig::Background;
  // The values are matched to the struct's members by position, so a member inserted in the middle
  // would shift the rest. The three closing flags are groupOneCurrent, rearmTimer and
  // startGroupPass: qida1's false, true, false opens with no current group and starts Timerqd,
  // while xzi's and bida2's true, false, true show group 1 and start Timer6.
  static const std::vector<NextRoundStandInConfig> all = {
      {"qida1",
       "抢答题>>>>第一轮",
       "第一轮q",
       {"shzh", "anniu1"},
       "\\动画录像图片存放处\\片头背景动画\\qida.swf",
       B::None,
       false,
       true,
       false},
      {"xzi",
       "小组题",
       "小组1",
       {"shzh"},
       "\\动画录像图片存放处\\片头背景动画\\xzb.swf",
       B::LoadedStill,
       true,
       false,
       true},
      {"bida2",
       "必答题>>>>第二轮",
       "第二轮b",
       {"shzh"},
       "\\动画录像图片存放处\\片头背景动画\\gereb.swf",
       B::ShownStopped,
       true,
       false,
       true},
  };
  return all;
}

}  // namespace rounds
