// The extra-question screen jst: its design table (every control's place in twips, font and
// colour, front first), its configuration (bank 加赛题, settings fields, stakes +2 and -2, timer
// roles, group layouts, view geometry, media) and the few steps in which it differs from the
// buzzer-question screens.
#include "rounds/extra/extra.h"

namespace rounds {

namespace {

// The overlay movie of timeUp(). The leading backslash is doubled because this is an ordinary
// string literal. timeUp() hands the path to showOverlay() as it stands, without the app().path()
// call that load() makes for the background.
constexpr const char* kTimeUpOverlay = "\\s.swf";

// The help text repeats by hand what the configuration sets elsewhere: five questions
// (loadGrid.count and questionRotation) and 2 points either way (stakeCorrect and stakeWrong).
// Change them together, or the host reads rules the screen does not follow.
const char* const kUsageText =
    "加赛题使用方法：\r\n"
    "1、只有5道题目。\r\n"
    "2、每题分数为2分（正确加2分，错误扣2分）。\r\n"
    "3、建议：先抢答3道题决胜负，如果再出现平局就加赛1题。\r\n"
    "4、其他问题参看抢答题帮助\r\n";

// A raw string, so the quotes need no escaping; the text must not contain the closing sequence
// with the word design. Names are keys: the code below looks up bbb, sf1, aaaa, Label1, Text1,
// Text2 and 显示成绩, so a renamed line needs the same change there. Places are left, top, width,
// height. The tile row steps by 1736, which is a width of 1396 plus a gap of 340: 1926, 3662,
// 5398, 7134, 8870. The spare slots at top -5000 end at -4320, above the display, so they stay out
// of view even if something shows them.
constexpr std::string_view kDesign = R"design(
Form caption="加赛题" style=borderless pos=max size=15360,11520 back=&HFF8080 scale=1,1
# The problem line: data that cannot be read or stored.
Frame fraProblem at=0,10815,12600,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,12600,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# The answer clock lies in front of every panel.
Frame aaaa at=4560,4560,2775,1318 back=&H8000 hidden
Label Label1 in=aaaa at=480,240,2055,795 font=Arial,36 fore=&HFFFF transparent caption="00:30"
Frame ggg at=2160,1680,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF caption="使用说明" hidden
Button hhhhh in=ggg at=7800,240,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,480,7935,6165 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline scroll=v locked
Frame gg at=0,0,12615,11175 back=&H0 hidden
Button gg26 in=gg at=5280,10440,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Video MediaPlayer1 in=gg at=0,0,12615,10335
Frame dh1 at=0,0,12615,10815 back=&H0 hidden
Button Command38 in=dh1 at=5160,10080,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Movie dhf1 in=dh1 at=0,0,12615,9855 autostart loop
# The question panel: its text boxes in front of its two backdrops.
Frame timuxianshi at=0,6000,12615,4815 back=&H80000007
TextBox Text1 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text3 in=timuxianshi at=1920,480,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
TextBox Text2e in=timuxianshi at=1920,480,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline locked hidden
Movie bjflash in=timuxianshi at=0,0,12615,4815 autostart loop
Image bjtp in=timuxianshi at=600,0,5295,8385 stretch hidden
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
# Answer tiles, each lying on its question tile.
Button Command13 at=1926,2500,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command14 at=3662,2500,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command15 at=5398,2500,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command16 at=7134,2500,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command17 at=8870,2500,1396,680 font=楷体_GB2312,18,bold graphical hidden
Button Command18 at=0,-5000,1396,680 font=楷体_GB2312,18,bold graphical hidden disabled
Button Command19 at=0,-5000,1396,680 font=楷体_GB2312,18,bold graphical hidden disabled
Button Command20 at=0,-5000,1396,680 font=楷体_GB2312,18,bold graphical hidden disabled
Button Command21 at=0,-5000,1396,680 font=楷体_GB2312,18,bold graphical hidden disabled
Button Command22 at=0,-5000,1396,680 font=楷体_GB2312,18,bold graphical hidden disabled
Button Command23 at=0,-5000,1396,680 font=楷体_GB2312,18,bold graphical hidden disabled
Button Command24 at=0,-5000,1396,680 font=楷体_GB2312,18,bold graphical hidden disabled
# Effect-cue players: never shown, only heard.
Movie ShockwaveFlash1 at=0,3000,855,375 loop hidden
Movie ShockwaveFlash2 at=120,1080,615,495 loop hidden
Movie ShockwaveFlash3 at=120,2760,495,495 hidden
Movie ShockwaveFlash4 at=0,2400,615,495 loop hidden
Movie ShockwaveFlash5 at=3960,360,375,615 hidden
Movie sf1 at=120,2520,615,735 autostart loop hidden
# Question tiles: one row of five (the load step puts them there). The template's tile slots 6 to
# 12 and their answer tiles exist but are never shown: this screen has five tiles.
Button Command1 at=1926,2500,1396,680 font=宋体,24,bold graphical disabled
Button Command2 at=3662,2500,1396,680 font=宋体,24,bold graphical disabled
Button Command3 at=5398,2500,1396,680 font=宋体,24,bold graphical disabled
Button Command4 at=7134,2500,1396,680 font=宋体,24,bold graphical disabled
Button Command5 at=8870,2500,1396,680 font=宋体,24,bold graphical disabled
Button Command6 at=0,-5000,1396,680 font=宋体,24,bold graphical hidden disabled
Button Command7 at=0,-5000,1396,680 font=宋体,24,bold graphical hidden disabled
Button Command8 at=0,-5000,1396,680 font=宋体,24,bold graphical hidden disabled
Button Command9 at=0,-5000,1396,680 font=宋体,24,bold graphical hidden disabled
Button Command10 at=0,-5000,1396,680 font=宋体,24,bold graphical hidden disabled
Button Command11 at=0,-5000,1396,680 font=宋体,24,bold graphical hidden disabled
Button Command12 at=0,-5000,1396,680 font=宋体,24,bold graphical hidden disabled
# The group column.
Frame Frame1 at=12600,0,2775,11175 font=宋体,9 fore=&HFFFFFF back=&H8000000A caption="各组成绩"
Button Command25 in=Frame1 at=360,10080,2055,615 font=楷体_GB2312,15.75,bold picture=art:start graphical caption="开始计时"
Frame daojs in=Frame1 at=0,8640,2655,1455 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="倒计时秒数设置" hidden
TextBox textdjs in=daojs at=600,480,855,855 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HFF text="59"
Label Label3 in=daojs at=1680,600,735,615 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="秒"
TextBox fen in=daojs at=120,1080,375,255 hidden text="00"
TextBox miao in=daojs at=600,1080,375,255 hidden text="59"
# The start lights of the host's countdown, in front of the current-group marker.
Image djs0 in=Frame1 at=0,6720,2655,1755 font=宋体,36,bold picture=art:lights0 stretch hidden caption="准备"
TextBox Text8 in=Frame1 at=0,1440,1935,900 font=宋体,42,bold fore=&HFF0000 back=&H80000000 align=center locked hidden text="0000"
TextBox Text9 in=Frame1 at=0,3360,1935,900 font=宋体,42,bold fore=&HFF0000 back=&H80000000 align=center locked hidden text="0000"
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
Label la1 in=Frame1 at=120,330,1095,255 font=宋体,14.25,bold fore=&HC00000 back=&H8000000A caption="第 1 组"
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
Label qq3 in=Frame1 at=240,6480,2295,2055 font=宋体,105,bold fore=&HFF transparent align=center caption="①"
Label qq4 in=Frame1 at=240,8640,2295,1455 font=宋体,72,bold fore=&HFF transparent align=center caption="100"
Frame annbeijing in=Frame1 at=1080,7080,1455,1455 hidden
TextBox anniusz in=annbeijing at=120,240,1215,375 text="an"
TextBox beijingsz in=annbeijing at=120,720,1215,375 text="bei"
# The capture boxes lie behind the group column: they take the buzzers' keys unseen.
Frame Frame3 at=12720,960,2055,2415
TextBox qd1 in=Frame3 at=0,120,615,600 font=楷体_GB2312,24,bold back=&H808000 maxlen=1 ime-off
TextBox qd2 in=Frame3 at=600,120,615,600 font=楷体_GB2312,24,bold back=&H808000 maxlen=1 ime-off
TextBox qd3 in=Frame3 at=1200,120,615,600 font=楷体_GB2312,24,bold back=&H808000 maxlen=1 ime-off
TextBox zbb in=Frame3 at=120,1080,735,375 bind=Data14.ZB小组
TextBox tyzb in=Frame3 at=1080,1080,735,375 bind=Data14.ZB
# The background movie of the upper play area, behind the tiles; the key echoes lie beneath it.
Movie bbb at=0,0,12615,6015 loop hidden
Label z1 at=0,0,615,615 font=宋体,24,bold fore=&HFFFF back=&HFF8080 align=center
Label z2 at=960,0,615,615 font=宋体,24,bold fore=&HFFFF back=&HFF8080 align=center
Label z3 at=2040,0,615,615 font=宋体,24,bold fore=&HFFFF back=&HFF8080 align=center
# Hidden settings mirrors, the question offset, the buzzer keys and the countdown.
TextBox Text7 at=12720,10800,1215,375 hidden text="Text7"
Frame Frame2 at=3960,6360,3375,2055 hidden
TextBox Text4 in=Frame2 at=120,240,1455,375 text="程序选择"
TextBox Text5 in=Frame2 at=1680,240,1455,375 text="必答题随机"
TextBox Text6 in=Frame2 at=120,720,1455,375 text="答题小组"
TextBox Text14 in=Frame2 at=1680,720,1455,375 text="01随机"
Data a table=anniu1
Frame Frame4 at=1200,6360,6975,3255 hidden
TextBox anniu1 in=Frame4 at=120,240,495,375 bind=a.an
TextBox anniu2 in=Frame4 at=630,240,495,375 bind=a.bn
TextBox anniu3 in=Frame4 at=1140,240,495,375 bind=a.cn
TextBox anniu4 in=Frame4 at=1650,240,495,375 bind=a.dn
TextBox anniu5 in=Frame4 at=2160,240,495,375 bind=a.en
TextBox anniu6 in=Frame4 at=2670,240,495,375 bind=a.fn
TextBox anniu7 in=Frame4 at=3180,240,495,375 bind=a.gn
TextBox anniu8 in=Frame4 at=3690,240,495,375 bind=a.hn
TextBox anniu9 in=Frame4 at=4200,240,495,375 bind=a.in
TextBox anniu10 in=Frame4 at=4710,240,495,375 bind=a.jn
TextBox anniu11 in=Frame4 at=5220,240,495,375 bind=a.kn
TextBox anniu12 in=Frame4 at=5730,240,495,375 bind=a.ln
TextBox anniuzhuchi in=Frame4 at=6360,240,495,375 bind=a.qqn
# The countdown value and the five start-light pictures it switches between.
Label djs4 in=Frame4 at=120,840,615,375 caption="04"
Image pp1 in=Frame4 at=840,840,1515,1680 picture=art:lights0 stretch caption="准备"
Image pp2 in=Frame4 at=2040,840,1515,1680 picture=art:lights1 stretch caption="03"
Image pp3 in=Frame4 at=3240,840,1515,1680 picture=art:lights2 stretch caption="02"
Image pp4 in=Frame4 at=4440,840,1515,1680 picture=art:lights3 stretch caption="01"
Image pp5 in=Frame4 at=5640,840,1515,1680 picture=art:lights4 stretch caption="开始"
Timer Timer1 interval=0
Timer Timer2 interval=10
Timer Timer3 interval=1000 on
Timer Timer4 interval=1
Timer Timer6 interval=3000
Timer Timer7 interval=1 on
Timer Timertt interval=6500 on
Timer tmtimer interval=5000 on
Timer Timerd1 interval=1000
Menu mnuOrder caption="顺序"
Menu 确定 in=mnuOrder caption="确定"
Menu mnuPlay caption="播放"
Menu 动画 in=mnuPlay caption="动画1"
Menu 录像 in=mnuPlay caption="录像1"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu 重新抢答 caption="重新抢答"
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

// Starts from a default RoundConfig and assigns what the tie-break needs, so a member not assigned
// here keeps the default of its type. Only extraRound() calls it, once; code that needs the
// configuration goes through that function and shares one object.
RoundConfig makeExtraRound() {
  RoundConfig c;
  c.name = "jst";
  // kDesign views a string literal, which lives as long as the program, so the configuration may
  // refer to the text without owning a copy.
  c.design = kDesign;
  c.bank = "加赛题";
  // The strings in this group are names of settings fields, not values. They have to match the
  // stored names character for character, so they are not free to be translated or tidied.
  c.fields.randomOrder = "必答题随机";
  c.fields.tileCount = "抢答题按钮";  // bound, never read: the screen always has five tiles
  // This field and the random-order one carry the names of other question kinds (抢答题, 必答题), while
  // the background and tile pictures below have 加赛 fields of their own.
  c.fields.seconds = "抢答题时间";
  c.fields.background = "加赛小背景";
  c.fields.tilePictures = "加赛按钮选择";
  c.stakeCorrect = 2;
  // The stake for a wrong answer carries its own minus sign. One right and one wrong answer cancel
  // out: 2 + (-2) = 0.
  c.stakeWrong = -2;
  // Both overlay roles name the same design timer, Timer6 (interval=3000, not switched on by the
  // design). A change to its interval in kDesign therefore alters the overlay after judging and
  // the one after time-up alike.
  c.timers.overlayAfterJudging = "Timer6";
  c.timers.overlayAfterTimeUp = "Timer6";
  c.timers.introRestart = "";
  c.timers.startGroup = "";
  // Group rows: Tops inside the group column; with four or two groups all twelve judging pairs
  // move down together (twips: the screen works in twips).
  c.groupLayouts = standardGroupLayouts(6800);
  c.tileLayouts = {};  // the tiles stay in the load step's row whatever the settings say
  // Equal to loadGrid.count in makeExtraCapture(), so there is one question for each tile. If the
  // bank's use grows or shrinks, change both numbers and the help text.
  c.questionRotation = 5;
  // Leaving a zoom puts the panel back at its design place (12673.1 by 6393.93 is its size in the
  // required rounds' screen units: read as twips its lower part would leave the display).
  c.view = panelGeometry({0, 6000, 12615, 4815}, {4560, 4569}, {12645, 8620});
  // Fixed texts, equal to the caption Label1 has in the design. timeUp() writes the first one back
  // before hiding the clock. Neither is worked out from the seconds setting, so they do not follow
  // a change of that setting.
  c.clock.timeUp = "00:30";
  c.clock.onStop = "00:30";
  c.media.intro = "\\动画录像图片存放处\\片头背景动画\\jst.swf";
  // Read by load() below, which completes it with app().path() before giving it to the movie
  // control. The path begins with a backslash, like the other media paths here.
  c.media.backgroundAtLoad = "\\动画录像图片存放处\\片头背景动画\\bj.swf";
  // One animation here and one video below, in step with the single 动画 and 录像 entries of the play
  // menu in the design.
  c.media.animations = {"\\动画录像图片存放处\\加赛题\\动画1.swf", ""};
  c.media.videos = {"\\动画录像图片存放处\\加赛题\\录像1.mpg", ""};
  c.usageText = kUsageText;
  return c;
}

// Sets the tile grid and nothing else. The other members keep the defaults of BuzzerConfig, among
// them loadRearmTimer, which timeUp() uses to re-arm the buzzers: a change of that default reaches
// this screen too.
BuzzerConfig makeExtraCapture() {
  BuzzerConfig b;
  // Five tiles at five per row fill exactly one row, so a single entry in rowTops is enough; a
  // sixth tile would need a second top. The numbers are those of Command1 to Command5 in the
  // design, and of the answer tiles Command13 to Command17 lying on them, so move all three sets
  // together. Designated initialisers must also keep the order in which the members are declared.
  b.loadGrid = {.count = 5, .perRow = 5, .columnLefts = {1926, 3662, 5398, 7134, 8870}, .rowTops = {2500}};
  return b;
}

}  // namespace

const RoundConfig& extraRound() {
  // A function-local static is built on the first call and then kept until the program ends. Each
  // call returns a reference to the same constant object, so a screen may hold on to it, and the
  // language makes the first construction safe across threads.
  static const RoundConfig config = makeExtraRound();
  return config;
}

// Built once in the same way as extraRound(). The constructor passes this object to the base class
// and timeUp() reads it again through this function, so both work from the same data.
const BuzzerConfig& extraRoundCapture() {
  static const BuzzerConfig config = makeExtraCapture();
  return config;
}

// The base class is constructed first, from the two shared configurations, and only then is the
// menu entry looked up. While the base constructor runs, virtual calls do not yet reach the
// overrides of this class, so work that depends on them belongs in load() or later.
ExtraRoundScreen::ExtraRoundScreen(rt::App& app) : BuzzerRoundScreen(app, extraRound(), extraRoundCapture()) {
  // The assignment replaces any handler the entry had before. The name must match its Menu line in
  // kDesign. The lambda captures this, so it may only run while the screen exists.
  menuNamed("显示成绩").onClick = [this] { showFinalBoard(); };
}

// Extends the base step instead of replacing it: the base load does its work first, then the
// background is set, which makes the lines below the last word on bbb within this step.
void ExtraRoundScreen::load() {
  BuzzerRoundScreen::load();
  // The default background, loaded without starting; the style pass replaces it by the chosen one.
  rt::Control& background = ctl("bbb");
  // The design declares bbb hidden, so it has to be shown here for the background to appear at
  // all.
  background.visible = true;
  // Stopping comes before the new movie is set, so the control is not playing when it receives the
  // file. The design gives bbb loop but no autostart, which fits a background that is loaded
  // without running.
  background.stop();
  background.setMovie(app().path(config().media.backgroundAtLoad));
}

// Does not call the base version, unlike load() and markWrong(), so whatever has to happen when
// the clock ends must be done here. In order: start the overlay, switch on the re-arm timer, stop
// the clock and its warning sound, then reset and hide the display. A step added to the base
// version will not reach this screen by itself.
void ExtraRoundScreen::timeUp() {
  // The overlay plays, the buzzers are re-armed a moment later (Timer4) so that the next buzz is
  // taken at once, and the question area stays as it is: question, answer or zoomed view.
  showOverlay(kTimeUpOverlay);
  // roleTimer() can give a null pointer, in which case the step is skipped and the rest still
  // runs. The design leaves Timer4 off with interval=1, so switching it on here is what brings the
  // re-arming about.
  if (rt::Timer* t = roleTimer(extraRoundCapture().loadRearmTimer)) t->setEnabled(true);
  // Without this the clock's timer would go on firing after the time has run out. It is tested for
  // null in the same way as the one above.
  if (rt::Timer* t = roleTimer(config().timers.clock)) t->setEnabled(false);
  // The looping warning ends with its clock: nothing on screen could stop it afterwards.
  ctl("sf1").stop();
  rt::Control& display = ctl("Label1");
  // The text is put back before the label is hidden, so the next time the clock appears it does
  // not flash the last value of the previous run: it starts from 00:30.
  display.setText(config().clock.timeUp);
  // Label1 lies inside the frame aaaa, and each has its own visible flag; both are cleared here.
  // Code that shows the clock again has to set the two, because showing the frame alone leaves the
  // label hidden.
  display.visible = false;
  ctl("aaaa").visible = false;
}

// The base version handles the wrong answer for every group; this override only adds to it. With g
// = 5 the base step runs and then both texts are hidden; with g = 4 the base step is all that
// happens.
void ExtraRoundScreen::markWrong(int g) {
  // Called first, so the hiding below has the final say over whatever state the base step leaves
  // the two texts in.
  BuzzerRoundScreen::markWrong(g);
  // Groups 1 and 5 also clear the question area after a wrong answer.
  if (g == 1 || g == 5) {
    // Only the question and answer boxes Text1 and Text2 are hidden. Text3 and Text2e, the boxes
    // with the 42-point font in the same place, are not touched here, nor is the panel that holds
    // them.
    ctl("Text1").visible = false;
    ctl("Text2").visible = false;
  }
}

// Sends the 确定 route to the same function as the 显示成绩 menu entry, so the two cannot drift apart.
// The base version is not called, and the screen is therefore not left in the base class's way.
void ExtraRoundScreen::nextScreen() { showFinalBoard(); }

// Nothing is stopped, saved or reset before the board opens. As the clock keeps running, timeUp()
// can be called while the board is in front, and it then changes the controls of this screen
// underneath. Opening over the screen rather than replacing it also keeps this object alive, so
// the menu handler that led here returns into a screen that still exists.
void ExtraRoundScreen::showFinalBoard() {
  // The board opens over this screen, which stays loaded as it is: the clock runs on, the buzz
  // capture keeps its state, and the once-a-second save stores the scores.
  openOver("chji5");
}

}  // namespace rounds
