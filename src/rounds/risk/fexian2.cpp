// The 20-point risk screen (fexian2): a correct answer wins 20 points, a wrong one loses 20,
// time-up costs nothing. It is the 10-point screen's machinery with its own design table and
// configuration; what it does otherwise is small: it has no introduction, its load step gives
// the question backdrop at once (so the backdrop timer only runs out), and a click on the clock
// leaves the display's caption as it was. Every place is in twips (no coordinate scale).
#include <memory>
#include <optional>
#include <string>

#include "rounds/risk/risk_round.h"

namespace rounds {

namespace {

// The delimiter word "design" is needed: a menu caption such as "确定(程序8专用)" holds a closing
// parenthesis followed by a quote, which would end a raw string without a delimiter. Lines
// starting with # are part of the string, not C++ comments. Order matters, since an entry stands
// in front of those listed after it: Command13 and Command1 both lie at 1200,1560, and Command13
// covers the other because it comes first. Places with in= count from their frame, so Text1 at
// 1920,480 inside timuxianshi (0,6000) lands at 1920,6480 on the form.
constexpr std::string_view kDesign = R"design(
Form caption="第四轮>>>>风险题二十分" style=borderless pos=max size=16320,11220 back=&HFF8080 scale=1,1
# The problem line: data that cannot be read or stored.
Frame fraProblem at=0,10815,12615,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,12615,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# The answer clock lies in front of every panel; its face is a picture of the screen.
Frame aaaa at=4924,4560,2775,1318 back=&H8000 hidden
Label Label1 in=aaaa at=500,200,1935,795 font=Arial,36 fore=&HFFFF transparent caption="00:00"
Image imgLogo in=aaaa at=0,0,2775,1318 picture=art:correct stretch
Frame ggg at=2760,1560,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF caption="使用说明" hidden
Button hhhhh in=ggg at=7800,240,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,600,7935,6165 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline locked scroll=v
Frame gg at=0,0,12615,10815 back=&H0 hidden
Button gg26 in=gg at=5280,10320,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Video MediaPlayer1 in=gg at=0,0,12615,10815
Frame dh1 at=0,0,12615,10815 back=&H0 hidden
Button Command38 in=dh1 at=5160,10080,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Movie dhf1 in=dh1 at=0,0,12615,9735 autostart loop
# The question panel: the zoomed texts in front of the normal ones, all in front of the backdrops.
Frame timuxianshi at=0,6000,12615,4815 back=&H0
TextBox Text3 in=timuxianshi at=4320,600,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2e in=timuxianshi at=5640,720,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text1 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
Movie bjflash in=timuxianshi at=0,0,12615,4815 autostart loop
Image bjtp in=timuxianshi at=0,0,5295,8385 stretch hidden
# The feedback overlay covers the tiles and the background, not the panels.
Movie sh8 at=0,0,12615,6015 loop hidden
# The twelve pairs of judging buttons share one place; only the current group's pair shows.
Button jjf1 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf2 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf3 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf4 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf5 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf6 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf7 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf8 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf9 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf10 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf11 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button jjf12 at=12720,5640,1125,615 font=楷体_GB2312,18,bold picture=art:correct graphical caption="正确" hidden
Button C01 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C02 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C03 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C04 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C05 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C06 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C07 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C08 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C09 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C10 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C11 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
Button C12 at=13920,5640,1125,615 font=楷体_GB2312,18,bold picture=art:wrong graphical caption="错误" hidden
# Answer tiles, each in front of the question tile it takes the place of.
Button Command13 at=1200,1560,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command14 at=2925,1560,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command15 at=4650,1560,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command16 at=6480,1560,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command17 at=8115,1560,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command18 at=9840,1560,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command19 at=1200,3240,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command20 at=2925,3240,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command21 at=4650,3240,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command22 at=6480,3240,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command23 at=8115,3240,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command24 at=9840,3240,1396,680 font=楷体_GB2312,18,bold graphical hidden
# Effect-cue players: never shown, only heard.
Movie ShockwaveFlash1 at=120,840,855,375 loop hidden
Movie ShockwaveFlash2 at=120,1080,615,495 loop hidden
Movie ShockwaveFlash3 at=240,1920,495,495 hidden
Movie ShockwaveFlash4 at=0,2400,615,495 loop hidden
Movie sf1 at=1920,240,495,375 autostart loop hidden
# Question tiles: the designed grid, used when the tile count is none of 6, 8 and 12.
Button Command1 at=1200,1560,1396,680 font=宋体,24,bold graphical disabled
Button Command2 at=2925,1560,1396,680 font=宋体,24,bold graphical disabled
Button Command3 at=4650,1560,1396,680 font=宋体,24,bold graphical disabled
Button Command4 at=6480,1560,1396,680 font=宋体,24,bold graphical disabled
Button Command5 at=8115,1560,1396,680 font=宋体,24,bold graphical disabled
Button Command6 at=9840,1560,1396,680 font=宋体,24,bold graphical disabled
Button Command7 at=1200,3240,1396,680 font=宋体,24,bold graphical disabled
Button Command8 at=2925,3240,1396,680 font=宋体,24,bold graphical disabled
Button Command9 at=4650,3240,1396,680 font=宋体,24,bold graphical disabled
Button Command10 at=6480,3240,1396,680 font=宋体,24,bold graphical disabled
Button Command11 at=8115,3240,1396,680 font=宋体,24,bold graphical disabled
Button Command12 at=9840,3240,1396,680 font=宋体,24,bold graphical disabled
# The background movie of the upper play area, behind the tiles and in front of the group column.
Movie bbb at=0,0,12615,6015 loop hidden
# The group column.
Frame Frame1 at=12600,0,2775,11175 font=宋体,9 fore=&HFFFFFF back=&H8000000A caption="各组成绩"
Button Command25 in=Frame1 at=360,10200,2055,615 font=楷体_GB2312,15.75,bold picture=art:start graphical caption="开始计时"
Frame daojs in=Frame1 at=0,8760,2655,1455 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="倒计时秒数设置" hidden
TextBox textdjs in=daojs at=600,480,855,855 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HFF text="59"
Label Label3 in=daojs at=1680,600,735,615 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="秒"
TextBox fen in=daojs at=120,1080,375,255 hidden text="00"
TextBox miao in=daojs at=600,1080,375,255 hidden text="59"
TextBox Text8 in=Frame1 at=0,1440,1935,900 font=宋体,42,bold fore=&HFF back=&H80000000 align=center locked hidden text="0000"
TextBox Text9 in=Frame1 at=0,3480,1935,900 font=宋体,42,bold fore=&HFF0000 back=&H80000000 align=center locked hidden text="0000"
TextBox tt1 in=Frame1 at=1560,240,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt2 in=Frame1 at=1560,690,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt3 in=Frame1 at=1560,1140,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt4 in=Frame1 at=1560,1575,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt5 in=Frame1 at=1560,2025,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt6 in=Frame1 at=1560,2475,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt7 in=Frame1 at=1560,2925,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt8 in=Frame1 at=1560,3375,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt9 in=Frame1 at=1560,3810,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt10 in=Frame1 at=1560,4260,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt11 in=Frame1 at=1560,4710,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
TextBox tt12 in=Frame1 at=1560,5160,735,435 font=宋体,14.25 fore=&HFF0000 back=&H8000000A maxlen=3 locked
Label la1 in=Frame1 at=120,330,1095,255 font=宋体,14.25,bold fore=&HFF back=&H8000000A caption="第 1 组"
Label La2 in=Frame1 at=120,810,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 2 组"
Label La3 in=Frame1 at=120,1260,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 3 组"
Label La4 in=Frame1 at=120,1695,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 4 组"
Label La5 in=Frame1 at=120,2145,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 5 组"
Label La6 in=Frame1 at=120,2595,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 6 组"
Label La7 in=Frame1 at=120,3045,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 7 组"
Label La8 in=Frame1 at=120,3495,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 8 组"
Label La9 in=Frame1 at=120,3930,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第 9 组"
Label La10 in=Frame1 at=120,4380,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 0组"
Label La11 in=Frame1 at=120,4830,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 1组"
Label La12 in=Frame1 at=120,5280,1095,255 font=宋体,14.25,bold fore=&HFF0000 back=&H8000000A caption="第1 2组"
Label qq3 in=Frame1 at=240,6360,2295,2055 font=宋体,105,bold fore=&HFF transparent align=center
Label qq4 in=Frame1 at=240,8640,2295,1455 font=宋体,72,bold fore=&HFF transparent align=center
Frame annbeijing in=Frame1 at=1080,7080,1455,1455 hidden
TextBox anniusz in=annbeijing at=120,240,1215,375 text="an"
TextBox beijingsz in=annbeijing at=120,720,1215,375 text="bei"
Image Image1 in=Frame1 at=0,0,2775,11145 picture=art:panel stretch
# Hidden settings mirrors and the question offset.
TextBox Text7 at=12720,10800,1215,375 hidden text="Text7"
Frame Frame2 at=3960,6360,3375,2055 hidden
TextBox Text4 in=Frame2 at=120,240,1455,375 text="程序选择"
TextBox Text5 in=Frame2 at=1680,240,1455,375 text="必答题随机"
TextBox Text6 in=Frame2 at=120,720,1455,375 text="答题小组"
TextBox Text14 in=Frame2 at=1680,720,1455,375 text="01随机"
Timer Timer1 interval=0
Timer Timer2 interval=10
Timer Timer3 interval=1000 on
Timer Timer5 interval=3000
Timer Timer7 interval=1 on
Timer tmtimer interval=1000 on
Menu shunxu caption="第二轮" hidden
Menu 确定继续 in=shunxu caption="确定(程序8专用)"
Menu shunxu2 caption="第三轮" hidden
Menu 确定继续2 in=shunxu2 caption="确定(程序8专用)"
Menu 顺序 caption="顺序"
Menu 论述题 in=顺序 caption="论述题" hidden
Menu 加赛 in=顺序 caption="加赛"
Menu 确定加赛 in=加赛 caption="确定"
Menu 结束 in=顺序 caption="结束"
Menu 确定 in=结束 caption="确定"
Menu 播放 caption="播放"
Menu 动画 in=播放 caption="动画1"
Menu 动画2 in=播放 caption="动画2"
Menu 录像 in=播放 caption="录像1"
Menu 录像2 in=播放 caption="录像2"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu 选择分数 caption="选择分数"
Menu 十分风险题 in=选择分数 caption="十分风险题"
Menu 二十分风险题 in=选择分数 caption="二十分风险题" disabled
Menu 三十分风险题 in=选择分数 caption="三十分风险题"
Menu 管理 caption="管理"
Menu 成绩锁定 in=管理 caption="成绩锁定"
Menu 解除 in=成绩锁定 caption="解除"
Menu 锁定 in=成绩锁定 caption="锁定"
Menu 倒计时查看设置 in=管理 caption="倒计时查看设置"
Menu 开 in=倒计时查看设置 caption="开"
Menu 关 in=倒计时查看设置 caption="关"
Menu 题目答案内容修改开关 in=管理 caption="题目答案内容修改开关" disabled
Menu 允许修改 in=题目答案内容修改开关 caption="允许修改"
Menu 禁止修改 in=题目答案内容修改开关 caption="禁止修改"
Menu 背景动画选择 in=管理 caption="背景动画选择"
Menu 背景动画1 in=背景动画选择 caption="背景动画1"
Menu 背景动画2 in=背景动画选择 caption="背景动画2"
Menu 背景动画3 in=背景动画选择 caption="背景动画3"
Menu 背景动画4 in=背景动画选择 caption="背景动画4"
Menu 背景动画5 in=背景动画选择 caption="背景动画5"
Menu 背景动画6 in=背景动画选择 caption="背景动画6"
Menu 按钮风格选择 in=管理 caption="按钮风格选择"
Menu 按钮风格1 in=按钮风格选择 caption="按钮风格1"
Menu 按钮风格2 in=按钮风格选择 caption="按钮风格2"
Menu 按钮风格3 in=按钮风格选择 caption="按钮风格3"
Menu 按钮风格4 in=按钮风格选择 caption="按钮风格4"
Menu 帮助 caption="帮助"
Menu 使用说明 in=帮助 caption="使用说明"
Menu 关于 in=帮助 caption="关于"
Menu 返回 caption="返回"
Menu 主界面 in=返回 caption="主界面"
Menu 退出 in=返回 caption="退出"
)design";

// Starts from a copy of the shared risk settings and overwrites just the fields in which this
// screen differs, so a field that is not assigned here keeps the value riskRoundBase gave it. A
// change meant for every stake belongs in riskRoundBase; a change made here reaches the 20-point
// screen alone. The names assigned below must match entries of kDesign exactly, because they are
// plain strings that the compiler cannot check against the table.
RiskConfig makeRisk20() {
  // The argument is the one place where this file's code states the stake as a number. The form
  // caption in kDesign spells it out separately (二十分), and the menu item of the same name is
  // disabled there, so all three have to change together.
  RiskConfig c = riskRoundBase(20);
  // The literal has static storage, so its characters last as long as the program does, and the
  // configuration may refer to them or copy them with equal effect.
  c.design = kDesign;
  // Timer roles are held as names. This assignment and the next replace two of them; the other
  // roles stay as the base set them and refer to the remaining timers of the design table.
  c.timers.introEnd = "";
  // This must be the name of a Timer entry in kDesign, since backdropPass looks the timer up
  // through this field. The entry has an interval of 1000 and is marked on, so it runs without
  // being started by code in this class, and its pass comes about a second later.
  c.timers.backdrop = "tmtimer";
  // Time-up comes on the tick that shows "00:00" and leaves it there.
  c.clock.timeUp = "00:00";
  // Revealing the answer and switching the stake leave this caption behind the hidden display.
  c.clock.onStop = "00:02:00";
  // No introduction and no background at load.
  c.media.intro = "";
  c.media.introAtLoad = false;
  c.media.backgroundAtLoad = "";
  // Five lines, the last one ended like the others.
  c.usageText = std::string(kRiskUsageText) + "\r\n";
  // 动画1, 录像1 are the template's own items 动画, 录像 on this screen.
  c.animationMenus = {};
  c.videoMenus = {};
  // Each pair gives a menu item of kDesign and the screen it switches to: 十分风险题 leads to fexian1
  // and 三十分风险题 to fexian3. The screen's own stake, 二十分风险题, has no pair, in step with its disabled
  // entry in the table. Renaming a menu item in the table without renaming it here would leave the
  // pair pointing at nothing.
  c.stakeSwitches = {{"十分风险题", "fexian1"}, {"三十分风险题", "fexian3"}};
  // The list holds all three risk screens, this one included, and names this screen last. The
  // order differs from the 30-point screen's list, which also ends with its own name, so the two
  // lists cannot be swapped for one shared constant.
  c.riskScreens = {"fexian3", "fexian1", "fexian2"};
  return c;
}

// The configuration is built on the first call and kept until the program ends, so every caller
// gets a reference to the same object and may hold on to it. Building it on demand also means that
// it does not depend on the order in which the globals of different source files are initialized.
// C++ guarantees that the static is initialized once even if two threads make the first call
// together. It is const, so one screen cannot alter the settings of a later one.
const RiskConfig& riskRound20() {
  static const RiskConfig config = makeRisk20();
  return config;
}

// Adds no data of its own: it changes the shared risk screen through three overridden steps,
// namely loading, the backdrop timer's pass and a click on the clock. The first two belong
// together. Because load gives bjflash its movie straight away, backdropPass must not do the
// loading again, and it only stops its timer. Changing one of them means looking at the other.
class Risk20Screen : public RiskRoundScreen {
 public:
  // Passes the shared static configuration on, which the steps below read back through config().
  // Screens created one after another therefore work from the same settings object, not from
  // copies.
  explicit Risk20Screen(rt::App& app) : RiskRoundScreen(app, riskRound20()) {}

  // The shared load step runs first, so whatever it does to the controls happens before the
  // changes below. In the reverse order, anything it set on bjflash would replace the movie chosen
  // here.
  void load() override {
    // The base version is named explicitly because this method overrides it; an unqualified load()
    // would call this method again without end.
    RiskRoundScreen::load();
    // No introduction covers the play area here, so the question backdrop plays from the start.
    ctl("bjflash").setMovie(app().path(config().media.questionBackdrop));
    // The clearing comes after the shared load step and after setMovie, so entries that either of
    // them put into the list are dropped as well. The movie that was just set is not touched by
    // emptying the list.
    ctl("bjflash").moviesAhead.clear();  // it has its movie already
  }

 protected:
  // The backdrop was given at load: the backdrop timer ticks once and has nothing left to do.
  void backdropPass() override {
    // The role is resolved by name and may yield no timer, in which case there is nothing to stop
    // and the step ends quietly. Otherwise the timer is switched off on its first tick; left
    // enabled, it would call this step again every 1000 milliseconds. The base version is
    // deliberately not called, since the movie that load set is to stay as it is.
    if (rt::Timer* t = roleTimer(config().timers.backdrop)) t->setEnabled(false);
  }

  // A click on the display silences the warning cue and stops the clock; the counters and the
  // caption stay as they were (the next start writes the full time).
  void clockClicked() override { stopClock(std::nullopt); }
};

}  // namespace

// The screen class lives in the unnamed namespace, so this function is the way for other source
// files to create it. Each call makes a new screen and hands its ownership to the caller, while
// the configuration behind it is shared. The screen uses the application object after
// construction, for example to resolve the backdrop's path in load, so app has to outlive the
// returned screen.
std::unique_ptr<rt::Screen> makeRiskRound20(rt::App& app) { return std::make_unique<Risk20Screen>(app); }

}  // namespace rounds
