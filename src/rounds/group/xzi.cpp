// The group-question screen (xzi). Its design table gives every control's place (twips), font and
// colour in stacking order, front first; the configuration gives its bank, settings fields,
// stakes, timers, layout tables, view geometry in its own screen units, media and routing table.
#include "rounds/group/group.h"

namespace rounds {

namespace {

// The 10 points and the missing deduction promised here repeat stakeCorrect = 10 and stakeWrong =
// 0 in makeGroupRound(). The text is a fixed string and is not derived from them, so a changed
// stake needs a changed sentence.
constexpr const char* kUsageText =
    "小组题使用方法：\r\n"
    "1、小组题答对一题加10分，答错不扣分。\r\n"
    "2、其他参看个人必答题帮助。";

// Each in= names a container declared further up, and the place that follows is measured from that
// container: Label1 at 360,195 lies inside aaaa, not on the form. Order matters where controls
// share a place: Command13 and Command1 both stand at 1320,1679, and the answer tile covers the
// question tile because its line comes first. Colours are hex in the order blue, green, red, so
// la1's &HFF is red and La2's &HFF0000 is blue; group 1 thus starts out marked, in step with the ①
// in qq3. Control names are plain text that the configuration below repeats, so rename them in
// both places.
constexpr std::string_view kDesign = R"design(
Form caption="小组题" style=borderless pos=max size=16575,10860 back=&HFF8080 scale=0.9954154,0.7530580
# The problem line: data that cannot be read or stored, a programme without a next screen.
Frame fraProblem at=0,10815,12615,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,12615,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# The answer clock lies in front of every panel; its face is a green bevelled picture.
Frame aaaa at=5040,4560,2762,1318 back=&H8000 hidden
Label Label1 in=aaaa at=360,195,2295,795 font=Arial,36 fore=&HFFFF transparent caption="00:00"
Image imgLogo in=aaaa at=0,0,2775,1350 picture=art:correct stretch
Frame ggg at=2520,1560,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF caption="使用说明" hidden
Button hhhhh in=ggg at=7800,240,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,600,7935,6165 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline locked
Frame gg at=0,0,12615,10815 back=&H0 hidden
Button gg26 in=gg at=5280,10320,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Video MediaPlayer1 in=gg at=0,0,12735,10815
Frame dh1 at=0,0,12615,10815 back=&H0 hidden
Button Command38 in=dh1 at=5160,10080,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Movie dhf1 in=dh1 at=0,0,12615,9735 autostart loop
# The question panel: its text boxes in front of its two backdrops.
Frame timuxianshi at=0,6000,12615,4815 back=&H80000007
TextBox Text1 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text3 in=timuxianshi at=1920,480,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2e in=timuxianshi at=1920,480,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
Movie bjflash in=timuxianshi at=0,0,12615,4815 autostart loop
Image bjtp in=timuxianshi at=0,0,12615,10815 stretch hidden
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
# Answer tiles, each lying exactly on its question tile.
Button Command13 at=1320,1679,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command14 at=3048,1679,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command15 at=4776,1679,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command16 at=6504,1679,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command17 at=8232,1679,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command18 at=9960,1679,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command19 at=1320,3359,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command20 at=3048,3359,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command21 at=4776,3359,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command22 at=6504,3359,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command23 at=8232,3359,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command24 at=9960,3359,1396,680 font=楷体_GB2312,18,bold graphical hidden
# Effect-cue players: never shown, only heard.
Movie ShockwaveFlash1 at=120,600,855,375 loop hidden
Movie ShockwaveFlash2 at=120,1080,615,495 loop hidden
Movie ShockwaveFlash3 at=120,1800,495,495 hidden
Movie ShockwaveFlash4 at=120,2400,615,495 loop hidden
Movie sf1 at=1440,240,495,375 autostart loop hidden
# Question tiles in the twelve-tile grid that the load step lays out.
Button Command1 at=1320,1679,1396,680 font=宋体,24,bold graphical disabled
Button Command2 at=3048,1679,1396,680 font=宋体,24,bold graphical disabled
Button Command3 at=4776,1679,1396,680 font=宋体,24,bold graphical disabled
Button Command4 at=6504,1679,1396,680 font=宋体,24,bold graphical disabled
Button Command5 at=8232,1679,1396,680 font=宋体,24,bold graphical disabled
Button Command6 at=9960,1679,1396,680 font=宋体,24,bold graphical disabled
Button Command7 at=1320,3359,1396,680 font=宋体,24,bold graphical disabled
Button Command8 at=3048,3359,1396,680 font=宋体,24,bold graphical disabled
Button Command9 at=4776,3359,1396,680 font=宋体,24,bold graphical disabled
Button Command10 at=6504,3359,1396,680 font=宋体,24,bold graphical disabled
Button Command11 at=8232,3359,1396,680 font=宋体,24,bold graphical disabled
Button Command12 at=9960,3359,1396,680 font=宋体,24,bold graphical disabled
# The background movie of the upper play area, behind the tiles; the tile-count mirror lies
# under it.
Movie bbb at=0,0,12615,6015 loop hidden
TextBox Text7 at=1440,1560,1215,375 text="Text7"
# The group column.
Frame Frame1 at=12600,0,2775,11175 font=宋体,9 fore=&HFFFFFF back=&H8000000A caption="各组成绩"
Button Command25 in=Frame1 at=360,10080,2055,615 font=楷体_GB2312,15.75,bold picture=art:start graphical caption="开始计时"
Frame daojs in=Frame1 at=0,8640,2655,1455 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="倒计时秒数设置" hidden
TextBox textdjs in=daojs at=600,480,855,855 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HFF text="59"
Label Label3 in=daojs at=1680,600,735,615 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="秒"
TextBox fen in=daojs at=120,1080,375,255 hidden text="00"
TextBox miao in=daojs at=600,1080,375,255 hidden text="59"
TextBox Text8 in=Frame1 at=0,1800,1935,900 font=宋体,42,bold fore=&HFF back=&H80000000 align=center locked hidden text="0000"
TextBox Text9 in=Frame1 at=0,3120,1935,900 font=宋体,42,bold fore=&HFF0000 back=&H80000000 align=center locked hidden text="0000"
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
Label qq3 in=Frame1 at=240,6240,2295,2055 font=宋体,105,bold fore=&HFF transparent align=center caption="①"
Label qq4 in=Frame1 at=240,8520,2295,1455 font=宋体,72,bold fore=&HFF transparent align=center caption="100"
Frame annbeijing in=Frame1 at=1080,7080,1455,1455 hidden
TextBox anniusz in=annbeijing at=120,240,1215,375 text="an"
TextBox beijingsz in=annbeijing at=120,720,1215,375 text="bei"
Image Image1 in=Frame1 at=0,0,2775,11175 picture=art:panel stretch
# Hidden settings mirrors and the question offset.
Frame Frame2 at=3960,6360,3375,2055 hidden
TextBox Text4 in=Frame2 at=120,240,1455,375 text="程序选择"
TextBox Text5 in=Frame2 at=1680,240,1455,375 text="必答题随机"
TextBox Text6 in=Frame2 at=120,720,1455,375 text="答题小组"
TextBox Text14 in=Frame2 at=1680,720,1455,375 text="01随机"
Timer Timer1 interval=0
Timer Timer2 interval=10
Timer Timer3 interval=1000 on
Timer Timer4 interval=3000
Timer Timer5 interval=1
Timer Timer7 interval=1 on
Timer Timertt interval=6000 on
Timer tmtimer interval=5000 on
Menu mnuOrder caption="顺序"
Menu 确定 in=mnuOrder caption="确定"
Menu mnuPlay caption="播放"
Menu 动画 in=mnuPlay caption="动画1"
Menu 动画2 in=mnuPlay caption="动画2"
Menu 录像 in=mnuPlay caption="录像1"
Menu 录像2 in=mnuPlay caption="录像2"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu mnuManage caption="管理"
Menu 成绩锁定 in=mnuManage caption="成绩锁定"
Menu 解除 in=成绩锁定 caption="解除"
Menu 锁定 in=成绩锁定 caption="锁定"
Menu 倒计时查看设置 in=mnuManage caption="倒计时查看设置"
Menu 开 in=倒计时查看设置 caption="开"
Menu 关 in=倒计时查看设置 caption="关"
Menu 题目答案内容修改开关 in=mnuManage caption="题目答案内容修改开关" disabled
Menu 允许修改 in=题目答案内容修改开关 caption="允许修改"
Menu 禁止修改 in=题目答案内容修改开关 caption="禁止修改"
Menu 背景动画选择 in=mnuManage caption="背景动画选择"
Menu 背景动画1 in=背景动画选择 caption="背景动画1"
Menu 背景动画2 in=背景动画选择 caption="背景动画2"
Menu 背景动画3 in=背景动画选择 caption="背景动画3"
Menu 背景动画4 in=背景动画选择 caption="背景动画4"
Menu 背景动画5 in=背景动画选择 caption="背景动画5"
Menu 背景动画6 in=背景动画选择 caption="背景动画6"
Menu 按钮风格选择 in=mnuManage caption="按钮风格选择"
Menu 按钮风格1 in=按钮风格选择 caption="按钮风格1"
Menu 按钮风格2 in=按钮风格选择 caption="按钮风格2"
Menu 按钮风格3 in=按钮风格选择 caption="按钮风格3"
Menu 按钮风格4 in=按钮风格选择 caption="按钮风格4"
Menu mnuHelp caption="帮助"
Menu 使用说明 in=mnuHelp caption="使用说明"
Menu 关于 in=mnuHelp caption="关于"
Menu mnuBack caption="返回"
Menu 主界面 in=mnuBack caption="主界面"
Menu 退出 in=mnuBack caption="退出"
)design";

// The twelve-tile grid in screen units: two rows of six, each answer tile on its question tile.
constexpr double kGridLefts[6] = {1326, 3062, 4798, 6534, 8270, 10006};
constexpr double kGridTops[2] = {2230, 4461};

// Fills in what sets this round apart from the template; a member not assigned here keeps the
// default that RoundConfig gives it. The strings are names looked up elsewhere (controls, settings
// fields, the bank, screens, movie files), so the compiler can't catch a misspelt one. Called from
// groupRound() only, which keeps the result.
RoundConfig makeGroupRound() {
  RoundConfig c;
  // The same name as in registerGroupRound(). registerScreens() also files the intro under it, so
  // a different spelling here would separate the intro from its screen.
  c.name = "xzi";
  c.design = kDesign;
  c.bank = "小组1";
  // Five settings fields of the round's own, where requiredRoundBase() names the 必答题 and 个人必答
  // ones. The prefix isn't uniform: order, tile count and seconds start with 小组题, background and
  // tile pictures with 小组必答.
  c.fields.randomOrder = "小组题随机";
  c.fields.tileCount = "小组题按钮";
  c.fields.seconds = "小组题时间";
  c.fields.background = "小组必答小背景";
  c.fields.tilePictures = "小组必答按钮选择";
  c.stakeCorrect = 10;
  c.stakeWrong = 0;
  // Timer5 is the start-group pass itself; there is no intro restart, so the intro plays once.
  c.timers.introRestart = "";
  // Has to match a Timer line of kDesign. Timer5 is declared there with interval=1 and without
  // "on", unlike Timer3 or Timer7, so it waits to be switched on. Timer names have no fixed role
  // across rounds: requiredRoundBase() uses Timer5 to take away the overlay after a judgement, so
  // timer settings can't be copied from one round to another without checking both designs.
  c.timers.startGroup = "Timer5";
  // Group rows: Tops inside the group column (twips); the judging pairs in screen units. With four
  // or two groups every pair moves below the rows.
  c.groupLayouts = standardGroupLayouts(6800);
  // Tiles in screen units. Six tiles keep the grid's Lefts; twelve (or any other count) keep
  // the whole grid of the load step.
  c.tileLayouts = {
      {.count = 6, .perRow = 6, .columnLefts = {}, .rowTops = {3300}},
      {.count = 8, .perRow = 4, .columnLefts = {2098, 4509, 6920, 9331}, .rowTops = {2230, 4150}},
  };
  // The panel's normal view is its design place (0, 6000, 12615, 4815 twips) in screen units.
  c.view = panelGeometry({0, 7967.514, 12673.1, 6393.93}, {4924.66, 6055}, {12645, 11300});
  // The two clock texts differ in form: bare seconds here, minutes and seconds in onStop. Both are
  // constants, so neither follows the number of seconds chosen in the 小组题时间 field.
  c.clock.timeUp = "59";
  c.clock.onStop = "00:59";
  c.clock.nextScreenWritesStop = true;
  // Besides being this screen's own intro, the path is passed by registerScreens() to nameIntro(),
  // so that the screen before can have the movie prepared. A changed path reaches both uses from
  // here. Each doubled backslash is one backslash in the string, and the path starts with one
  // because it continues a base folder instead of naming a drive.
  c.media.intro = "\\动画录像图片存放处\\片头背景动画\\xzb.swf";
  c.media.backgroundAtLoad = "\\动画录像图片存放处\\片头背景动画\\bj.swf";
  // Two entries, matching the two items 动画1 and 动画2 of the design's 播放 menu; a third movie would
  // need a menu line of its own as well.
  c.media.animations = {"\\动画录像图片存放处\\小组题\\小组题动画1.swf",
                        "\\动画录像图片存放处\\小组题\\小组题动画2.swf"};
  // Also a pair, for the items 录像1 and 录像2. These are .mpg files, not .swf, and the design has a
  // separate Video control, MediaPlayer1, beside its Movie controls.
  c.media.videos = {"\\动画录像图片存放处\\小组题\\小组题录像1.mpg", "\\动画录像图片存放处\\小组题\\小组题录像2.mpg"};
  // Each row lists codes and the screen they lead to: "8" is in the first row and leads to
  // fexian1, "5" leads to bida3. Together the rows hold each number from 5 to 17 exactly once, so
  // no code has two targets; keep it that way when adding one. "12" has a row of its own although
  // it leads to qida1 like the row before it. The codes are compared as text, not numbers, in form
  // at least: they are strings, so "05" would be another code than "5". Targets must be names
  // under which a screen is registered.
  c.routes = {
      {{"13", "8", "7"}, "fexian1"}, {{"11", "6"}, "qida2"}, {{"5"}, "bida3"},         {{"9"}, "bida2"},
      {{"15", "14", "10"}, "qida1"}, {{"12"}, "qida1"},      {{"17", "16"}, "lunshu"},
  };
  c.usageText = kUsageText;
  return c;
}

}  // namespace

// Six tiles depend on this step as well as twelve: their layout row leaves columnLefts empty and
// sets just the top, 3300, so the columns they stand in are the ones written here. The eight-tile
// row brings its own four Lefts and two tops.
void GroupRoundScreen::load() {
  // Runs first so that the grid has the last word: a place that the template's load step gives a
  // tile is overwritten by the loop below.
  RoundScreen::load();
  // Tiles count from 1 and the arrays from 0, hence k - 1. The remainder picks the column and the
  // quotient the row: k = 6 gives column 5 of row 0 (10006, 2230), k = 7 starts row 1 at (1326,
  // 4461), and k = 8 goes to (3062, 4461). Twelve is the limit: k = 13 would ask for row 2, past
  // the end of kGridTops. Both tiles of a pair get the same place in one pass, which keeps the
  // answer tile exactly over its question tile. The inner list holds pointers because an
  // initializer list can't hold references.
  for (int k = 1; k <= 12; ++k)
    for (rt::Control* t : {&tile(k), &answerTile(k)}) place(*t, kGridLefts[(k - 1) % 6], kGridTops[(k - 1) / 6]);
}

// Hands out a reference to one object that lives until the program ends. Callers rely on that:
// registerScreens() takes its address, and the xzi factory passes it to every screen it makes.
const RoundConfig& groupRound() {
  // Built on the first call, not at program start, so it doesn't depend on the order in which
  // source files initialise their globals. C++ makes this initialisation thread-safe, and later
  // calls skip it.
  static const RoundConfig config = makeGroupRound();
  return config;
}

}  // namespace rounds
