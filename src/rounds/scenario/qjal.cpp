// Scenario-case round (qjal): its design table (every control's place in twips, font and colour,
// front first), its configuration (the case bank and settings fields, +10 for a correct answer and
// no change for a wrong one, its layout tables and views in twips, the six case videos and the
// routing table) and the code that differs from the template: the intro waits for its first timer
// tick, the quick-score boxes and the case-video menu.
#include <array>

#include "rounds/scenario/scenario.h"

namespace rounds {

namespace {

// The adjacent literals join into one string, and each line ends in \r\n. The first point promises
// six videos, so it has to change together with kCaseVideoItems if an item is added or removed.
constexpr const char* kUsageText =
    "情景案例题使用方法：\r\n"
    "1、“播放”菜单里只有6道录像题。\r\n"
    "2、其他问题参看个人必答题帮助。\r\n";

// The leading backslash belongs to the fixed path, which caseVideo completes with a digit and the
// extension: n = 3 gives a name ending in 录像3.mpg. The files carry Arabic digits while the menu
// items carry Chinese numerals, so the path is built from the item's position and not from its
// name.
constexpr const char* kCaseVideoPrefix = "\\动画录像图片存放处\\情景案例题\\录像";  // + N + ".mpg"

// 播放 menu items, one per case video.
constexpr std::array<const char*, 6> kCaseVideoItems{"录像一", "录像二", "录像三", "录像四", "录像五", "录像六"};

// Control names in this table are lookup keys. The code below asks for textdjs, e1 to e6, qq4,
// Text4, Text6, gg, MediaPlayer1 and the six video items by exact name, so a rename here needs the
// same change there. Form scale is 1,1, which makes the screen's own units equal to twips, and
// places on the screen and inside frames can be compared directly. The load grid steps 1736 across
// (1326, 3062, 4798 and so on) and 2231 down (2230, 4461); the quick-score boxes step 768 (840,
// 1608, 2376 and so on).
constexpr std::string_view kDesign = R"design(
Form caption="情景案例题" style=borderless pos=max size=15360,11520 back=&H8000000D scale=1,1
# The problem line: data that cannot be read or stored, a programme without a next screen.
Frame fraProblem at=0,11175,12615,345 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,12615,345 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# The answer clock lies in front of everything; its face is a green framed picture.
Frame aaaa at=4920,4320,2779,1318 back=&H8000 hidden
Label Label1 in=aaaa at=360,240,2775,795 font=Arial,36 fore=&HFFFF transparent caption="00:00"
Image imgLogo in=aaaa at=0,0,2779,1318 picture=art:correct stretch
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
# The group column.
Frame Frame1 at=12600,0,2775,11175 font=宋体,9 fore=&HFFFFFF back=&H8000000A caption="各组成绩"
Button Command25 in=Frame1 at=360,10080,2055,615 font=楷体_GB2312,15.75,bold picture=art:start graphical caption="开始计时"
Frame daojs in=Frame1 at=0,8640,2775,1455 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="倒计时秒数设置" hidden
TextBox textdjs in=daojs at=600,480,855,855 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HFF text="59"
Label Label3 in=daojs at=1680,600,735,615 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="秒"
TextBox fen in=daojs at=120,1080,375,255 hidden text="00"
TextBox miao in=daojs at=600,1080,375,255 hidden text="59"
TextBox Text8 in=Frame1 at=0,480,1935,900 font=宋体,42,bold fore=&HFF back=&H80000000 align=center locked hidden text="0000"
TextBox Text9 in=Frame1 at=0,3120,1935,900 font=宋体,42,bold fore=&HFF0000 back=&H80000000 align=center locked hidden text="0000"
# Quick-score boxes of groups 1 to 6, each just right of its score box in the six-group layout.
TextBox e1 in=Frame1 at=2400,840,200,200 font=宋体,6.75,bold fore=&HFFFF back=&HFF align=center locked hidden text="*"
TextBox e2 in=Frame1 at=2400,1608,200,200 font=宋体,6.75,bold fore=&HFFFF back=&HFF align=center locked hidden text="*"
TextBox e3 in=Frame1 at=2400,2376,200,200 font=宋体,6.75,bold fore=&HFFFF back=&HFF align=center locked hidden text="*"
TextBox e4 in=Frame1 at=2400,3144,200,200 font=宋体,6.75,bold fore=&HFFFF back=&HFF align=center locked hidden text="*"
TextBox e5 in=Frame1 at=2400,3912,200,200 font=宋体,6.75,bold fore=&HFFFF back=&HFF align=center locked hidden text="*"
TextBox e6 in=Frame1 at=2400,4680,200,200 font=宋体,6.75,bold fore=&HFFFF back=&HFF align=center locked hidden text="*"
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
Frame annbeijing in=Frame1 at=1080,7080,1455,1455 hidden
TextBox anniusz in=annbeijing at=120,240,1215,375 text="an"
TextBox beijingsz in=annbeijing at=120,720,1215,375 text="bei"
Image Image1 in=Frame1 at=0,0,2775,11175 picture=art:panel stretch
# The usage, video and animation panels cover the question area.
Frame ggg at=2400,3360,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF caption="使用说明" hidden
Button hhhhh in=ggg at=7800,240,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,600,7935,6165 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline locked scroll=v
Frame gg at=0,0,12615,11175 back=&H0 hidden
Button gg26 in=gg at=5400,10320,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Video MediaPlayer1 in=gg at=0,0,12855,10935
Frame dh1 at=0,0,12615,10815 back=&H0 hidden
Button Command38 in=dh1 at=5160,10080,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Movie dhf1 in=dh1 at=0,0,12615,9735 autostart loop
# The question panel: its text boxes in front of its two backdrops.
Frame timuxianshi at=0,6000,12615,4815 back=&H0
TextBox Text1 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text3 in=timuxianshi at=1920,480,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2e in=timuxianshi at=5640,720,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
Movie bjflash in=timuxianshi at=0,0,12615,4815 autostart loop
Image bjtp in=timuxianshi at=240,0,5295,8385 stretch hidden
# The feedback overlay plays over the tiles.
Movie sh8 at=0,0,12615,6015 loop hidden
# Answer tiles, in front of the question tiles whose places they take.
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
# Effect-cue players: never shown, only heard.
Movie ShockwaveFlash1 at=120,840,855,375 loop hidden
Movie ShockwaveFlash2 at=120,1080,615,495 loop hidden
Movie ShockwaveFlash3 at=240,1920,495,495 hidden
Movie ShockwaveFlash4 at=0,2400,615,495 loop hidden
Movie sf1 at=1920,240,495,375 autostart loop hidden
# Question tiles on the load grid: two rows of six.
Button Command1 at=1326,2230,1396,680 font=宋体,24,bold graphical disabled
Button Command2 at=3062,2230,1396,680 font=宋体,24,bold graphical disabled
Button Command3 at=4798,2230,1396,680 font=宋体,24,bold graphical disabled
Button Command4 at=6534,2230,1396,680 font=宋体,24,bold graphical disabled
Button Command5 at=8270,2230,1396,680 font=宋体,24,bold graphical disabled
Button Command6 at=10006,2230,1396,680 font=宋体,24,bold graphical disabled
Button Command7 at=1326,4461,1396,680 font=宋体,24,bold graphical disabled
Button Command8 at=3062,4461,1396,680 font=宋体,24,bold graphical disabled
Button Command9 at=4798,4461,1396,680 font=宋体,24,bold graphical disabled
Button Command10 at=6534,4461,1396,680 font=宋体,24,bold graphical disabled
Button Command11 at=8270,4461,1396,680 font=宋体,24,bold graphical disabled
Button Command12 at=10006,4461,1396,680 font=宋体,24,bold graphical disabled
# The background movie of the upper play area, behind the tiles.
Movie bbb at=0,0,12615,6015 loop hidden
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
Timer Timer4 interval=3500
Timer Timer5 interval=1 on
Timer Timer7 interval=1 on
Timer Timertt interval=5000 on
Timer tmtimer interval=5000 on
Menu mnuOrder caption="顺序"
Menu 确定 in=mnuOrder caption="确定"
Menu mnuPlay caption="播放"
Menu 录像一 in=mnuPlay caption="录像一"
Menu 录像二 in=mnuPlay caption="录像二"
Menu 录像三 in=mnuPlay caption="录像三"
Menu 录像四 in=mnuPlay caption="录像四"
Menu 录像五 in=mnuPlay caption="录像五"
Menu 录像六 in=mnuPlay caption="录像六"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu mnuManage caption="管理"
Menu 成绩锁定 in=mnuManage caption="成绩锁定"
Menu 锁定 in=成绩锁定 caption="锁定"
Menu 解除 in=成绩锁定 caption="解除"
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

// Starts from the defaults of RoundConfig and sets only what this round declares. Fields not
// mentioned keep their default, among them the programme and group-count settings fields, the park
// positions, the bank boxes and the rotation through twelve question numbers. The result is
// returned by value and then held by scenarioCaseRound for the rest of the run.
RoundConfig makeScenarioCaseRound() {
  RoundConfig c;
  c.name = "qjal";
  // The config keeps only a string_view, so the table text must outlive it; a string literal does,
  // a temporary std::string would not.
  c.design = kDesign;
  c.bank = "情景案例";
  // When this settings field holds the text 不随机, the tiles open the questions in plain order;
  // otherwise an offset shifts them. With an offset of 3, tile 1 opens question ((3 + 1 - 1) mod
  // 12) + 1 = 4, and tile 10 wraps round to question 1.
  c.fields.randomOrder = "必答题随机";
  // The number read from this field picks the row of tileLayouts below. It is compared by value,
  // unlike the group count, which must match as text.
  c.fields.tileCount = "情景题按钮";
  // Fills textdjs, the seconds editor inside the daojs frame; the 59 in the design table is only
  // its text before the settings are read.
  c.fields.seconds = "情景题时间";
  // Holds a movie number from 1 to 6, which goes between Media::backgroundPrefix and the
  // extension: 3 leads to 小背景3.swf. The six 背景动画 menu items of the design match that range.
  c.fields.background = "情景案例小背景";
  // Holds a picture set from 1 to 4. The set and the tile number form the path together: set 2 and
  // tile 5 lead to 按钮2\5.jpg below the prefix in Media.
  c.fields.tilePictures = "情景案例按钮选择";
  // Applies to the judging buttons only. The quick-score boxes pass their own literal 10 in
  // addQuickScore, so a new stake here does not reach them.
  c.stakeCorrect = 10;
  // Zero means that a wrong answer leaves the score untouched, not that it is rewritten with the
  // same value.
  c.stakeWrong = 0;
  // One timer shows the intro and group 1 at once, one hides the overlay after every event.
  c.timers.overlayAfterJudging = "Timer4";
  // Sharing one timer is allowed: a judgement and a time-up both end in the same step, hiding the
  // overlay. The design gives Timer4 an interval of 3500 ms and leaves it switched off at the
  // start.
  c.timers.overlayAfterTimeUp = "Timer4";
  // The design starts Timer5 switched on with an interval of 1 ms, so its first tick follows
  // almost at once after loading. The intro depends on that tick, because introAtLoad is false
  // below.
  c.timers.introRestart = "Timer5";
  // The default would be Timer6, which this design table does not declare; the empty name says
  // that the role has no timer here.
  c.timers.startGroup = "";
  // Group rows: Tops inside the group column; the judging pairs on the screen (all twips).
  c.groupLayouts = standardGroupLayouts(6800, true);
  // Tiles: any count but 6 and 8 keeps the load grid of the design table.
  c.tileLayouts = {
      {.count = 6, .perRow = 6, .columnLefts = {1326, 3062, 4798, 6534, 8270, 10006}, .rowTops = {3300}},
      {.count = 8, .perRow = 4, .columnLefts = {2098, 4509, 6920, 9331}, .rowTops = {2230, 4150}},
  };
  // Leaving a zoom, judging and time-up put the panel back at its design place. (The places the
  // required rounds give it, 7722 and 6393.93 high, are in their screen units: read as twips they
  // would put the panel's lower part below the display.)
  c.view = panelGeometry({0, 6000, 12615, 4815}, {4924.66, 6055}, {12605, 11300});
  // Left as the clock's hidden caption when the time runs out, whereas a stop by the operator
  // leaves the text of onStop, so the two endings can be told apart.
  c.clock.timeUp = "59";
  // onStop is optional, and giving it a value is what makes the stops write a caption at all.
  // Without one, revealing the answer or clicking the clock would leave the caption as it was.
  c.clock.onStop = "03:00";
  // Extends the same caption to leaving through the 确定 menu item, so that way out also writes
  // 03:00. It relies on onStop having a value.
  c.clock.nextScreenWritesStop = true;
  // The seconds editor takes any number of digits; the split keeps the counters within nine.
  c.secondsDigits = 9;
  // A fixed path below the program directory, like the case-video prefix, and therefore not usable
  // as a file name until the directory has been put in front.
  c.media.intro = "\\动画录像图片存放处\\片头背景动画\\qjal.swf";
  // Must stay paired with the Timer5 role above: with false here and no intro-restart timer,
  // nothing would be left to start the intro.
  c.media.introAtLoad = false;
  // Programme numbers are compared as whole texts, so 9 matches the first row but 09 would not.
  // Programme 15 leads to xzi. For a number in no row, such as 11, the screen stays open and its
  // problem line gives the reason. A number added to two rows would take the earlier one whose
  // screen exists.
  c.routes = {
      {{"9", "10"}, "fexian1"},
      {{"13"}, "bida3"},
      {{"14", "15", "16", "17"}, "xzi"},
  };
  c.usageText = kUsageText;
  return c;
}

}  // namespace

// The local static is built on the first call and lives until the program ends; later calls return
// the same object. That lifetime matters because RoundScreen stores a reference to its config and
// not a copy, so a screen must never be given a temporary.
const RoundConfig& scenarioCaseRound() {
  static const RoundConfig config = makeScenarioCaseRound();
  return config;
}

// The number is not padded: group 3 gives e3, unlike the wrong buttons of the design, which are
// named C01 to C12. Only e1 to e6 exist, so callers must keep g within 1 to 6.
std::string ScenarioCaseRoundScreen::quickScoreName(int g) { return "e" + std::to_string(g); }

// The base constructor runs first, and the body then looks up controls and menu items of the
// design by name to attach this round's own handlers. The config must outlive the screen, since
// the base keeps a reference to it.
ScenarioCaseRoundScreen::ScenarioCaseRoundScreen(rt::App& app, const RoundConfig& config) : RoundScreen(app, config) {
  ctl("textdjs").maxLength = 0;  // no length limit: the digit filter is the only check
  // g is captured by value because the loop variable is gone by the time a click arrives. The
  // boxes are hidden in the design, so these handlers stay idle until selectGroup shows one.
  for (int g = 1; g <= 6; ++g) ctl(quickScoreName(g)).onClick = [this, g] { addQuickScore(g); };
  for (std::size_t i = 0; i < kCaseVideoItems.size(); ++i) {
    // File numbers start at 1 while the array starts at 0: index 0 is 录像一 and plays file 1, index
    // 5 is 录像六 and plays file 6. Reordering kCaseVideoItems would therefore change which file an
    // item opens.
    int n = static_cast<int>(i) + 1;
    menuNamed(kCaseVideoItems[i]).onClick = [this, n] { caseVideo(n); };
  }
}

// The design gives qq4 the caption 100, which would otherwise stand on the large display like a
// real score until something replaced it. Clearing comes before the template's load, so that
// anything written there during loading is kept.
void ScenarioCaseRoundScreen::load() {
  ctl("qq4").setText("");
  RoundScreen::load();
}

// Adds the quick-score boxes to the template's selection. The template step always runs, so groups
// 7 to 12 and the big boxes are still selected normally; only the extra part is conditional. When
// a condition fails, the quick-score boxes keep the visibility they had.
void ScenarioCaseRoundScreen::selectGroup(int g, bool byBigBox) {
  RoundScreen::selectGroup(g, byBigBox);
  // In programme 10 with six groups, selecting one of groups 1 to 6 by its label or score box
  // shows that group's quick-score box alone. Both settings are compared as whole texts.
  if (byBigBox || g > 6) return;
  // Text4 mirrors the programme number and Text6 the group count. Six groups are required because
  // the design places the quick-score boxes beside the rows of that layout; in another layout they
  // would stand next to the wrong score boxes.
  if (ctl("Text4").text() != "10" || ctl("Text6").text() != "6") return;
  // All six are hidden first, since the group selected before is not remembered here. Going from
  // group 5 to group 2 hides e5 along with the rest, and the next line shows e2.
  for (int i = 1; i <= 6; ++i) ctl(quickScoreName(i)).visible = false;
  ctl(quickScoreName(g)).visible = true;
}

// judge adds the points to the value in the group's score box and commits, so a score of 30
// becomes 40. If the score could not be read, judge changes nothing and reports it on the problem
// line; its result is not needed here, because the judging pair is hidden either way. The
// quick-score box itself stays visible, and each further click adds another 10.
void ScenarioCaseRoundScreen::addQuickScore(int g) {
  // 10 points at once, committed like a judgement, with no cue, no overlay and no clock change.
  judge(g, 10);
  // Takes away the group's judging pair, so the answer just scored is not judged a second time
  // through the buttons while they stay hidden.
  correct(g).visible = false;
  wrong(g).visible = false;
}

// Expects n from 1 to 6, as the menu handlers pass it; the number goes into the file name
// unchecked.
void ScenarioCaseRoundScreen::caseVideo(int n) {
  // MediaPlayer1 lies inside gg, which is hidden in the design, so the frame has to be shown for
  // the picture to be seen. It covers the play area to the left of the group column.
  ctl("gg").visible = true;
  // app().path turns the fixed path into one below the program directory: for n = 4 the file name
  // is 录像4.mpg. Choosing another item while the panel is open simply gives the same player a new
  // file.
  ctl("MediaPlayer1").setUrl(app().path(kCaseVideoPrefix + std::to_string(n) + ".mpg"));
}

}  // namespace rounds
