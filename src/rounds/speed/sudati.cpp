// The speed-question screen (sudati). Its design table gives every control's place (twips: this
// screen has no coordinate scale of its own), font and colour in stacking order, front first.
#include <cmath>

#include "rounds/speed/speed.h"
#include "runtime/values.h"

namespace rounds {

namespace {

constexpr const char* kCorrectOverlay = "\\x.swf";
constexpr const char* kWrongOverlay = "\\k.swf";
constexpr const char* kTimeUpOverlay = "\\s.swf";
// Used twice, by load to list the sound ahead and by clockTick to start it, so the clip made ready
// and the clip played stay the same.
constexpr const char* kTickSound = "\\sdyx.swf";
constexpr const char* kBackground = "\\动画录像图片存放处\\片头背景动画\\sdbj.swf";
// Reads as 0 when countOne takes its value, so the first answer after a reset counts as 1.
constexpr const char* kFreshCount = "00";

// The text states rules that are set elsewhere: 10 points for a correct answer and no loss for a
// wrong one are stakeCorrect and markWrong. Change them together. The lines end in \r\n for the
// multiline box tttt.
constexpr const char* kUsageText =
    "速答题使用方法：\r\n"
    "1、鼠标点击\"第一组\"或相对应的成绩\"100\"（\"第一组\"变为红色，答题小组状态显示红色\"①\"和\"100\"）。\r\n"
    "2、鼠标点击开始计时，开始倒计时，倒计时10秒时开始报警。\r\n"
    "3、主持人每宣读完一道题目，选手回答一道，主持人判断正确与否，程序操作人员点击正确或错误，程序自动加10分，"
    "并在左上显示答对题目数。错误不扣分。\r\n"
    "4、程序时间可调，其他参看个人必答题帮助。\r\n"
    "5、结束后点击菜单（顺序>>确定），按预选设置的顺序进行。\r\n";

// The control names here are the keys that the code passes to ctl, so renaming one means changing
// its lookups too. A container stands above the controls that name it with in=. Order also decides
// what covers what: in sdk the count boxes come before the movie bbb and so lie in front of it,
// and the clock aaaa and the overlay sh8 come before sdk and so stay in front of the whole speed
// frame.
constexpr std::string_view kDesign = R"design(
Form caption="速答题" style=borderless pos=max size=16320,11220 scale=1,1
# The problem line: data that cannot be read or stored, a programme without a next screen. It
# lies in a frame of its own, in front of the tally frame that covers the question area.
Frame fraProblem at=0,10815,12615,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,12615,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
Frame ggg at=2880,2040,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF caption="使用说明" hidden
Button hhhhh in=ggg at=7800,240,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,600,7935,6165 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline locked
# The answer clock; its face is a green bevelled picture.
Frame aaaa at=4800,5040,3360,1318 back=&H8000 hidden
Label Label1 in=aaaa at=240,200,2895,795 font=Arial,36 fore=&HFFFF transparent caption="00:159"
Image imgLogo in=aaaa at=0,0,3375,1350 picture=art:correct stretch
# The feedback overlay, over the upper right of the question area.
Movie sh8 at=6720,0,5895,3375 loop hidden
# The speed frame: once the intro has played it covers the question area with its background
# movie and the two counts of the current group's answers.
Frame sdk at=0,0,12615,11175 back=&HFF8080 hidden
TextBox Text11 in=sdk at=2400,8010,975,900 font=宋体,36,bold fore=&HFF back=&HFF0000 align=center locked text="×"
TextBox Text10 in=sdk at=360,8010,975,900 font=隶书,36,bold fore=&HFF back=&HFF0000 align=center locked text="√"
TextBox kf in=sdk at=2400,9000,1575,1485 font=黑体,72,bold fore=&HFFFF back=&HC00000 text="00"
TextBox jf in=sdk at=360,9000,1575,1485 font=黑体,72,bold fore=&HFFFF back=&HC00000 text="00"
Movie bbb in=sdk at=0,0,12735,10935 autostart loop hidden
# The judging buttons: only the current group's pair shows, and it stays up after a judgement.
Button jjf1 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf2 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf3 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf4 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf5 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf6 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf7 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf8 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf9 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf10 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf11 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf12 at=12840,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button C01 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C02 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C03 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C04 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C05 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C06 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C07 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C08 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C09 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C10 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C11 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C12 at=14040,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
# Tiles: placed but never shown on this screen.
Button Command13 at=1326,2230,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command14 at=3062,2230,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command15 at=4798,2230,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command16 at=6534,2230,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command17 at=8270,2230,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command18 at=10006,2230,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command19 at=1326,4461,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command20 at=3062,4461,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command21 at=4798,4461,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command22 at=6534,4461,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command23 at=8270,4461,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command24 at=10006,4461,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command1 at=1326,2230,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command2 at=3062,2230,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command3 at=4798,2230,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command4 at=6534,2230,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command5 at=8270,2230,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command6 at=10006,2230,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command7 at=1326,4461,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command8 at=3062,4461,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command9 at=4798,4461,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command10 at=6534,4461,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command11 at=8270,4461,1396,680 font=宋体,24,bold graphical disabled hidden
Button Command12 at=10006,4461,1396,680 font=宋体,24,bold graphical disabled hidden
# Effect-cue players: never shown, only heard.
Movie ShockwaveFlash1 at=120,840,855,375 loop hidden
Movie ShockwaveFlash2 at=120,1080,615,495 loop hidden
Movie ShockwaveFlash3 at=240,1920,495,495 hidden
Movie ShockwaveFlash4 at=0,2400,615,495 loop hidden
Movie sf1 at=1920,240,495,375 autostart loop hidden
Frame dh1 at=0,0,12615,10815 back=&H0 hidden
Button Command38 in=dh1 at=5160,10080,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Movie dhf1 in=dh1 at=0,0,12855,10215 autostart loop
Frame gg at=0,0,12615,10815 back=&H0 hidden
Button gg26 in=gg at=5280,10200,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Video MediaPlayer1 in=gg at=0,-360,12735,10695
# The group column.
Frame Frame1 at=12600,0,2775,11175 font=宋体,9 fore=&HFFFFFF back=&H8000000A caption="各组成绩"
Button Command25 in=Frame1 at=360,10080,2055,615 font=楷体_GB2312,15.75,bold picture=art:start graphical caption="开始计时"
Frame daojs in=Frame1 at=120,8640,2655,1455 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="倒计时秒数设置" hidden
TextBox textdjs in=daojs at=600,480,855,855 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HFF text="59"
Label Label3 in=daojs at=1680,600,735,615 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="秒"
TextBox fen in=daojs at=120,1080,375,255 hidden text="00"
TextBox miao in=daojs at=600,1080,375,255 hidden text="59"
TextBox Text8 in=Frame1 at=0,1800,1935,900 font=宋体,42,bold fore=&HFF back=&H80000000 align=center locked hidden text="0000"
TextBox Text9 in=Frame1 at=0,3120,1935,900 font=宋体,42,bold fore=&HFF0000 back=&H80000000 align=center locked hidden text="0000"
TextBox tt1 in=Frame1 at=1560,240,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt2 in=Frame1 at=1560,687,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt3 in=Frame1 at=1560,1134,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt4 in=Frame1 at=1560,1581,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt5 in=Frame1 at=1560,2028,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt6 in=Frame1 at=1560,2475,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt7 in=Frame1 at=1560,2922,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt8 in=Frame1 at=1560,3369,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt9 in=Frame1 at=1560,3816,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt10 in=Frame1 at=1560,4263,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt11 in=Frame1 at=1560,4710,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt12 in=Frame1 at=1560,5160,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
Label la1 in=Frame1 at=240,330,1095,255 font=宋体,14.25,bold fore=&HFF back=&H8000000A caption="第 1 组"
Label La2 in=Frame1 at=240,780,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 2 组"
Label La3 in=Frame1 at=240,1230,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 3 组"
Label La4 in=Frame1 at=240,1680,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 4 组"
Label La5 in=Frame1 at=240,2130,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 5 组"
Label La6 in=Frame1 at=240,2580,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 6 组"
Label La7 in=Frame1 at=240,3030,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 7 组"
Label La8 in=Frame1 at=240,3480,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 8 组"
Label La9 in=Frame1 at=240,3930,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 9 组"
Label La10 in=Frame1 at=240,4380,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 0组"
Label La11 in=Frame1 at=240,4830,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 1组"
Label La12 in=Frame1 at=240,5280,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 2组"
Label qq3 in=Frame1 at=240,6240,2295,2055 font=宋体,105,bold fore=&HFF transparent align=center caption="①"
Label qq4 in=Frame1 at=240,8520,2295,1455 font=宋体,72,bold fore=&HFF transparent align=center caption="100"
Image Image1 in=Frame1 at=0,0,2775,11175 picture=art:panel stretch
# Hidden mirrors and the question boxes, which lie behind the speed frame and are never shown.
TextBox Text7 at=12720,10800,1215,375 hidden text="Text7"
TextBox Text2 at=120,6000,12615,4965 font=宋体,36,bold fore=&HFF0000 back=&HC0C0C0 multiline locked hidden
TextBox Text1 at=-120,6000,12615,4965 font=宋体,36,bold fore=&HFF0000 back=&HC0C0C0 multiline locked hidden
TextBox Text3 at=-120,6000,12615,4965 font=宋体,150,bold back=&HC0C0C0 multiline locked hidden
Frame Frame2 at=3960,6360,3375,2055 hidden
TextBox Text4 in=Frame2 at=120,240,1455,375 text="程序选择"
TextBox Text5 in=Frame2 at=1680,240,1455,375 text="必答题随机"
TextBox Text6 in=Frame2 at=120,720,1455,375 text="答题小组"
TextBox Text14 in=Frame2 at=1680,720,1455,375 text="01随机"
Timer Timer1 interval=0
Timer Timer2 interval=10 on
Timer Timer3 interval=1000 on
Timer Timer4 interval=3500
Timer Timer5 interval=1 on
Timer Timertt interval=8000 on
Menu mnuOrder caption="顺序"
Menu 确定 in=mnuOrder caption="确定"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu mnuManage caption="管理"
Menu 成绩锁定 in=mnuManage caption="成绩锁定"
Menu 锁定 in=成绩锁定 caption="锁定"
Menu 解除 in=成绩锁定 caption="解除"
Menu 倒计时查看设置 in=mnuManage caption="倒计时查看设置"
Menu 开 in=倒计时查看设置 caption="开"
Menu 关 in=倒计时查看设置 caption="关"
Menu mnuHelp caption="帮助"
Menu 使用说明 in=mnuHelp caption="使用说明"
Menu 关于 in=mnuHelp caption="关于"
Menu mnuBack caption="返回"
Menu 主界面 in=mnuBack caption="主界面"
Menu 退出 in=mnuBack caption="退出"
)design";

// The twelve-tile grid (twips), laid by the load step; the layout pass moves it for 6 or 8 tiles.
constexpr double kGridLefts[6] = {1326, 3062, 4798, 6534, 8270, 10006};
// Six lefts by two tops make twelve places. They repeat the positions that the design gives
// Command1 to Command12 and again Command13 to Command24, so a change to the grid has to be made
// in both.
constexpr double kGridTops[2] = {2230, 4461};

// Starts from a default RoundConfig and sets only what this round needs; a setting not named here
// keeps the default of the struct. It is called from speedRound, which keeps the result.
RoundConfig makeSpeedRound() {
  RoundConfig c;
  c.name = "sudati";
  c.design = kDesign;
  c.bank = "第一轮b";  // opened, never looked up: the host reads the questions out
  // The order and tile count are read from fields named for 必答题; of these three fields only the
  // seconds field bears the name of 速答题.
  c.fields.randomOrder = "必答题随机";
  c.fields.tileCount = "必答题按钮";
  c.fields.seconds = "速答题时间";
  // markCorrect hands this to judge, so a group on 100 goes to 110.
  c.stakeCorrect = 10;
  // markWrong does not call judge and does not read this value, so another number here would not
  // by itself make a wrong answer cost points.
  c.stakeWrong = 0;
  // Timer5 starts the intro and makes group 1 current; Timertt ends the intro. No style pass,
  // no question backdrop.
  c.timers.introRestart = "Timer5";
  c.timers.startGroup = "";
  c.timers.style = "";
  c.timers.backdrop = "";
  c.groupLayouts = standardGroupLayouts(6800, true);
  // Eight tiles stand in two rows of four with columns 2411 twips apart: tile 6 is second in the
  // second row, at 4509,4150. Six tiles form one row at 3300 and list no column lefts. Twelve
  // needs no entry, as load has already laid that grid.
  c.tileLayouts = {
      {.count = 6, .perRow = 6, .columnLefts = {}, .rowTops = {3300}},
      {.count = 8, .perRow = 4, .columnLefts = {2098, 4509, 6920, 9331}, .rowTops = {2230, 4150}},
  };
  // timeUp passes this text to stopClock. A click on the clock does not use it: clockClicked
  // passes a text of its own, so a change here leaves that path as it is.
  c.clock.timeUp = "00:59";
  c.clock.onStop = "00:59";
  c.clock.nextScreenWritesStop = true;
  c.media.intro = "\\动画录像图片存放处\\片头背景动画\\sdt.swf";
  // The intro is left to Timer5, which the design switches on with an interval of 1, so it follows
  // the load instead of being part of it.
  c.media.introAtLoad = false;
  // Pairs programme numbers, kept as text, with the next screen: programmes 9 and 10 lead to qjal,
  // the name registered for the scenario-case round, and 19 leads to fexian1.
  c.routes = {{{"9", "10"}, "qjal"}, {{"19"}, "fexian1"}};
  c.usageText = kUsageText;
  // The question and answer boxes show the bank's first record; the blank box Text3 is unbound
  // and there is no zoomed view.
  c.bankBoxes = {{"Text1", "题目"}, {"Text2", "答案"}};
  return c;
}

}  // namespace

// The base class is constructed first, because the body looks up controls and replaces their
// handlers; anything the base attached to these clicks is overwritten here.
SpeedRoundScreen::SpeedRoundScreen(rt::App& app, const RoundConfig& config) : RoundScreen(app, config) {
  // No zoomed view on this screen: the question boxes take no clicks.
  for (const char* name : {"Text1", "Text2", "Text3"}) ctl(name).onClick = nullptr;
  // Hanging the work on the caption means the code that ticks or stops the clock need not call
  // clockCaptionChanged itself. The handler keeps a bare this pointer, so it must not run once the
  // screen is gone.
  ctl("Label1").onChange = [this] { clockCaptionChanged(); };
}

void SpeedRoundScreen::load() {
  // Runs before the steps below so that this screen has the last word on the cues, the blank box
  // and the tile places.
  RoundScreen::load();
  // Here the clock's tick is the cue that starts, every second; the wrong cue is never given one.
  cuesAhead({{"ShockwaveFlash2", kTickSound}});
  // markCorrect calls play on this same player, which must have no movie to play by then.
  ctl("ShockwaveFlash4").moviesAhead.clear();
  // Once introEnd has shown sdk, the box lies behind it. It reaches from 6000 down to 10965,
  // within the 11175 height of sdk, and its right edge at 12495 is within the width of 12615.
  ctl("Text3").visible = true;
  // Places all twelve pairs whatever the tile count, with a tile and its answer tile on the same
  // spot. The index k starts at 1, hence k - 1: tile 8 gives column 7 % 6 = 1 and row 7 / 6 = 1,
  // which is 3062,4461. Only positions change; the tiles stay hidden.
  for (int k = 1; k <= 12; ++k)
    for (rt::Control* t : {&tile(k), &answerTile(k)}) place(*t, kGridLefts[(k - 1) % 6], kGridTops[(k - 1) / 6]);
}

// The score label and the problem line come after the template's restart, so they do not depend on
// what that step left visible.
void SpeedRoundScreen::introRestart() {
  RoundScreen::introRestart();
  ctl("qq4").visible = true;
  showProblems();
}

// Turns the screen from the intro to the answering view. The movie bbb lies inside sdk, so making
// it visible shows nothing until the frame itself is shown.
void SpeedRoundScreen::introEnd() {
  RoundScreen::introEnd();
  rt::Control& background = ctl("bbb");
  background.visible = true;
  // The player is set to autostart and may be running, so it is stopped before it gets another
  // movie.
  background.stop();
  // This clip is turned into a path by app().path here, whereas the overlay and tick names are
  // passed on as they are to showFeedback and startMovie.
  background.setMovie(app().path(kBackground));
  // Comes last, so the frame appears with its background already set. From here on it covers the
  // question boxes and the tile area.
  ctl("sdk").visible = true;
}

// ---- groups and the counts ----------------------------------------------------------------------

void SpeedRoundScreen::resetTally() {
  // The text of jf is itself the count of correct answers, and that of kf the count of wrong ones.
  // No other variable holds them, so writing the fresh text discards the old totals.
  ctl("jf").setText(kFreshCount);
  ctl("kf").setText(kFreshCount);
}

void SpeedRoundScreen::countOne(rt::Control& box) {
  // The count goes on from the box's text by value (the operator may have typed into it); a count
  // that would leave the 16-bit range is left as it stands.
  double next = rt::roundHalfEven(rt::valueOfText(box.text()) + 1);
  // The test is written as a negated range so that a value that is not a number is refused too,
  // since its comparisons are false. With 32767 in the box, next is 32768 and the box keeps 32767.
  if (!(next >= -32768 && next <= 32767)) return;
  // Rounding has already made the value whole, with halves going to the even neighbour: a typed
  // 1.5 gives 2.5 and is written as 2, while 2.5 gives 3.5 and is written as 4.
  box.setText(rt::numberToText(next));
}

void SpeedRoundScreen::selectGroup(int g, bool byBigBox) {
  // A new turn, also for the group that is already current: its counts start again.
  resetTally();
  // The two boxes are shared by all groups and always describe the current turn, so returning to
  // an earlier group does not bring its counts back.
  RoundScreen::selectGroup(g, byBigBox);
}

// Replaces the template's handling without calling it. The score and the count are dealt with
// first and the buttons last, so the visibility set at the end stands whatever judge does to them.
// g must be a group from 1 to 12, as it selects the button pair.
void SpeedRoundScreen::markCorrect(int g) {
  showFeedback(kCorrectOverlay, config().timers.overlayAfterJudging);
  ctl("ShockwaveFlash4").play();  // holds no movie on this screen: silent
  // The score changes through judge, while the tally below is separate and only for display; one
  // correct answer therefore moves the score by 10 and jf by 1.
  judge(g, config().stakeCorrect);
  countOne(ctl("jf"));
  // The group's pair stays up for its next answer; every other pair is hidden.
  for (int i = 1; i <= 12; ++i) correct(i).visible = wrong(i).visible = false;
  // Must follow the loop, which has just hidden this pair as well. All pairs share the same two
  // places, at 12840 and 14040, so a second visible pair would overlap this one and a click could
  // count for another group.
  correct(g).visible = wrong(g).visible = true;
  // roleTimer can return null, so a role without a timer is passed over. The role is the one given
  // to showFeedback above, switched on again after judging.
  if (rt::Timer* t = roleTimer(config().timers.overlayAfterJudging)) t->setEnabled(true);
}

// The group number is unnamed because nothing here depends on it: no score changes, and kf belongs
// to whichever group is current. The judging buttons are not touched, so they stay as they were
// for the next answer.
void SpeedRoundScreen::markWrong(int) {
  showFeedback(kWrongOverlay, config().timers.overlayAfterJudging);
  countOne(ctl("kf"));
}

// ---- clock --------------------------------------------------------------------------------------

void SpeedRoundScreen::clockTick() {
  // Started before the template's tick, so every call is heard whatever that step then does with
  // the clock.
  startMovie(ctl("ShockwaveFlash2"), kTickSound);
  RoundScreen::clockTick();
}

// Does not call the template's version. The overlay is tied to the overlayAfterTimeUp role, not to
// the one used after judging, so the two can be timed differently.
void SpeedRoundScreen::timeUp() {
  // The overlay and the stop only: the question area is not touched.
  showFeedback(kTimeUpOverlay, config().timers.overlayAfterTimeUp);
  stopClock(config().clock.timeUp);
}

// Stops the clock with a fixed text of its own in three parts, not with the 00:59 of the settings.
void SpeedRoundScreen::clockClicked() { stopClock(std::string("00:01:30")); }

// Runs on changes of the Label1 caption. The target is a fixed point, 124.66 twips right of and 29
// below the design position of aaaa, so the first call moves the clock and later ones leave it in
// place.
void SpeedRoundScreen::clockCaptionChanged() {
  place(ctl("aaaa"), 4924.66, 5069);
  tenSecondWarning();
}

// ---- menus --------------------------------------------------------------------------------------

void SpeedRoundScreen::nextScreen() {
  ctl("Text3").visible = true;
  // The template's step comes last because it may leave this screen; changes to its controls have
  // to be made before that.
  RoundScreen::nextScreen();
}

void SpeedRoundScreen::returnToConsole() {
  // Set ahead of the template's step for the same reason as in nextScreen.
  ctl("Text3").visible = true;
  RoundScreen::returnToConsole();
}

const RoundConfig& speedRound() {
  // Built on the first call and kept until the program ends, so the reference stays valid for each
  // screen made from it. Initialisation of a local static runs once, even with several threads
  // calling, and later calls return the same constant object.
  static const RoundConfig config = makeSpeedRound();
  return config;
}

}  // namespace rounds
