// The 30-point risk screen (fexian3): a correct answer wins 30 points, a wrong one loses 30,
// time-up costs nothing. It keeps no question bank: question K and its answer are two plain-text
// files of the content folder ("3KK0.txt" and "3KK1.txt"), read whole when their tile is clicked
// into the hidden reader RichTextBox1, whose change passes the text on to the one text box the
// audience sees, Text1. The answer therefore replaces the question in Text1; Text2 never gets a
// text and is only shown as an empty box when the screen is left for another risk screen. Every
// place is in twips (the screen has no coordinate scale of its own).
#include <filesystem>
#include <fstream>

#include "data/paths.h"
#include "platform/textfile.h"
#include "rounds/risk/risk_round.h"

namespace rounds {

namespace {

// The class below finds its controls in this table by name: RichTextBox1, Text1, Text2, Text3,
// bjflash, ShockwaveFlash1 and ShockwaveFlash3. Renaming one here means renaming it there too.
// Text1 and Text2 share the place 1920,480 with the same size, so showing one instead of the other
// does not move anything on the screen; Text1 is listed first and covers Text2 when both are
// visible. The raw string needs its "design" delimiter because the captions ending in 专用) put a
// parenthesis right before a quote.
constexpr std::string_view kDesign = R"design(
Form caption="第四轮>>>>风险题三十分" style=borderless pos=max size=16320,11220 back=&HFF8080 scale=1,1
# The problem line: data that cannot be read or stored.
Frame fraProblem at=0,10815,12615,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,12615,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# The answer clock lies in front of every panel; its face is a picture of the screen.
Frame aaaa at=4924,4560,2775,1318 back=&H8000 hidden
Label Label1 in=aaaa at=480,240,2055,795 font=Arial,36 fore=&HFFFF transparent caption="00:00"
Image imgLogo in=aaaa at=0,0,2775,1318 picture=art:correct stretch
Frame ggg at=1800,2160,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF caption="使用说明" hidden
Button hhhhh in=ggg at=7800,240,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,600,7935,6165 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline locked scroll=v
Frame gg at=0,0,12615,10815 back=&H0 hidden
Button gg26 in=gg at=5280,10320,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Video MediaPlayer1 in=gg at=-240,0,12855,10815
Frame dh1 at=0,0,12615,10815 back=&H0 hidden
Button Command38 in=dh1 at=5160,10080,2055,495 font=楷体_GB2312,15.75,bold caption="关闭视频"
Movie dhf1 in=dh1 at=0,0,12615,9735 autostart loop
# The question panel: the zoomed question in front of the normal boxes, all in front of the
# backdrops. There is no zoomed answer box: the answer is shown in Text1.
Frame timuxianshi at=0,6000,12615,4815 back=&H0
TextBox Text3 in=timuxianshi at=1920,480,8775,3885 font=宋体,42,bold fore=&HFFFF back=&HC0 multiline scroll=v locked hidden
TextBox Text1 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline scroll=v locked hidden
TextBox Text2 in=timuxianshi at=1920,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline scroll=v locked hidden
Movie bjflash in=timuxianshi at=0,0,12615,4815 autostart loop
Image bjtp in=timuxianshi at=0,0,5295,8385 stretch hidden
# The reader of the question and answer files: never shown.
TextBox RichTextBox1 at=9000,4800,375,735 multiline scroll=v hidden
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
Button Command13 at=1200,1560,1396,680 font=宋体,24,bold graphical hidden
Button Command14 at=2925,1560,1396,680 font=宋体,24,bold graphical hidden
Button Command15 at=4650,1560,1396,680 font=宋体,24,bold graphical hidden
Button Command16 at=6480,1560,1396,680 font=宋体,24,bold graphical hidden
Button Command17 at=8115,1560,1396,680 font=宋体,24,bold graphical hidden
Button Command18 at=9840,1560,1396,680 font=宋体,24,bold graphical hidden
Button Command19 at=1200,3240,1396,680 font=宋体,24,bold graphical hidden
Button Command20 at=2925,3240,1396,680 font=宋体,24,bold graphical hidden
Button Command21 at=4650,3240,1396,680 font=宋体,24,bold graphical hidden
Button Command22 at=6480,3240,1396,680 font=宋体,24,bold graphical hidden
Button Command23 at=8115,3240,1396,680 font=宋体,24,bold graphical hidden
Button Command24 at=9840,3240,1396,680 font=宋体,24,bold graphical hidden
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
# The group column.
Frame Frame1 at=12600,0,2775,11175 font=宋体,9 fore=&HFFFFFF back=&H8000000A caption="各组成绩"
Button Command25 in=Frame1 at=360,10080,2055,615 font=楷体_GB2312,15.75,bold picture=art:start graphical caption="开始计时"
Frame daojs in=Frame1 at=0,8640,2655,1455 font=楷体_GB2312,15.75,bold fore=&HFF back=&HFFFF caption="倒计时秒数设置" hidden
TextBox textdjs in=daojs at=600,480,855,855 font=楷体_GB2312,26.25,bold fore=&HFFFF back=&HFF text="59"
Label Label3 in=daojs at=1680,600,735,615 font=楷体_GB2312,26.25,bold fore=&HFF back=&HFFFF caption="秒"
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
Label qq4 in=Frame1 at=240,8640,2295,1455 font=宋体,72,bold fore=&HFF transparent align=center caption="100"
Frame annbeijing in=Frame1 at=1080,7080,1455,1455 hidden
TextBox anniusz in=annbeijing at=120,240,1215,375 text="an"
TextBox beijingsz in=annbeijing at=120,720,1215,375 text="bei"
Image Image1 in=Frame1 at=0,0,2775,11145 picture=art:panel stretch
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
Timer Timer2 interval=10 on
Timer Timer3 interval=1000 on
Timer Timer5 interval=3000
Timer Timer7 interval=1 on
Menu shunxu caption="第二轮" hidden
Menu 确定继续 in=shunxu caption="确定(程序8专用)"
Menu shunxu2 caption="第三轮" hidden
Menu 确定2 in=shunxu2 caption="确定(程序8专用)"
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
Menu 二十分风险题 in=选择分数 caption="二十分风险题"
Menu 三十分风险题 in=选择分数 caption="三十分风险题" disabled
Menu 管理 caption="管理"
Menu 成绩锁定 in=管理 caption="成绩锁定"
Menu 解除 in=成绩锁定 caption="解除"
Menu 锁定 in=成绩锁定 caption="锁定"
Menu 倒计时查看设置 in=管理 caption="倒计时查看设置"
Menu 开 in=倒计时查看设置 caption="开"
Menu 关 in=倒计时查看设置 caption="关"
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

// Works on its own copy of the shared risk settings, so the changes stay with this screen and each
// field left out keeps its base value. The main difference from the other stakes is the source of
// the texts: with the bank and its boxes emptied, the texts come solely from readFile in the class
// below.
RiskConfig makeRisk30() {
  // The number is the stake in points. The form caption in the table says 三十分 on its own account,
  // so it has to be kept in step by hand.
  RiskConfig c = riskRoundBase(30);
  c.design = kDesign;
  // No bank: the question texts are files, and no box is bound to the question database.
  c.bank = "";
  c.bankBoxes = {};
  c.timers.introEnd = "";
  c.timers.backdrop = "";  // the load step loads the question backdrop itself
  // Read as left, top, width and height, like the at= lists of the table, this covers the full
  // height of the play area: timuxianshi starts at 6000 and is 4815 high, which ends at 10815. In
  // width it runs from -1 to 12714, which is 99 twips past the 12615 of the play area, so no strip
  // stays uncovered at either side.
  c.view.zoomBackdrop = {-1, 0, 12715, 10815};
  // The caption that this class hands to stopClock, both when an answer is revealed and when the
  // screen is left for another stake. It is kept as text here and is not calculated from the
  // seconds setting.
  c.clock.onStop = "00:120";
  // No introduction plays on this screen, and no background at load.
  c.media.intro = "";
  c.media.introAtLoad = false;
  c.media.backgroundAtLoad = "";
  c.animationMenus = {};
  c.videoMenus = {};
  // The pairs leave out 三十分风险题, the stake of this screen, whose menu item is disabled in the
  // table. The other two names must match the table's menu entries letter for letter.
  c.stakeSwitches = {{"十分风险题", "fexian1"}, {"二十分风险题", "fexian2"}};
  // Only the menu name of the second entry changes; its other fields keep their base values. In
  // this table the item under shunxu2 is called 确定2, while the 20-point table calls it 确定继续2. The
  // index relies on the base list having at least two entries with the shunxu2 one in second
  // place, so reordering that list would rename the wrong entry.
  c.programmeReturns[1].menu = "确定2";
  // This screen is included and comes last, as the 20-point screen does in its own list.
  c.riskScreens = {"fexian1", "fexian2", "fexian3"};
  return c;
}

// Built once, on first use, and never destroyed before the program ends, so the reference handed
// to the screen's base class stays valid for as long as a screen needs it.
const RiskConfig& riskRound30() {
  static const RiskConfig config = makeRisk30();
  return config;
}

// Why a question or answer file gives no text: "" when it can be read, else the caption's
// reason. A missing file reads as the empty text (the tile goes on), but the operator is told,
// as a bank without its question would be; an empty file is no failure.
std::string fileTrouble(const std::string& path) {
  // With an error_code the filesystem calls report failures through it instead of throwing, so a
  // bad path cannot interrupt a tile click. The code itself is not examined: the true or false
  // results below decide.
  std::error_code ec;
  // This test has to come first. is_regular_file is also false for a path that does not exist, so
  // with the two tests swapped a missing file would be reported as unreadable.
  if (!std::filesystem::exists(path, ec)) return "不存在";
  // Catches a path that exists but is, for example, a folder. Some platforms let a stream open a
  // folder without an error, so the opening test below would not be enough.
  if (!std::filesystem::is_regular_file(path, ec)) return "无法读取";
  // Opening the file is the test for access rights. Nothing is read, which is why an empty file
  // passes, and the stream closes again on return, before the real read opens the file.
  std::ifstream f(path, std::ios::binary);
  return f ? "" : "无法读取";
}

// Which text is on show, question or answer, is not stored anywhere: Text1 simply holds the last
// file that was read. openQuestion and revealAnswer both go through readFile, so the box, the
// problem text and the problem line are updated in one place. The only member is the problem of
// the latest read. Whatever else writes to RichTextBox1 would also replace the text of Text1.
class Risk30Screen : public RiskRoundScreen {
 public:
  // The handlers are attached after the base constructor has run, because ctl must already find
  // the controls. They are in place before load or any tile click, so even the first file reaches
  // Text1. The lambda keeps this, so the reader must not fire its change handler once the screen
  // is gone.
  explicit Risk30Screen(rt::App& app) : RiskRoundScreen(app, riskRound30()) {
    // The reader passes every text it takes on to the question box, line breaks included.
    ctl("RichTextBox1").onChange = [this] { ctl("Text1").setText(ctl("RichTextBox1").text()); };
    // Only the question box enlarges: Text2 never holds a text on this screen.
    ctl("Text2").onClick = nullptr;
  }

  // The shared load step goes first; the two changes after it then have the last word on the
  // database name and on the backdrop.
  void load() override {
    RiskRoundScreen::load();
    // No question database on this screen.
    data("Data13").databaseName.clear();
    ctl("bjflash").setMovie(app().path(config().media.questionBackdrop));
  }

 protected:
  // A file that cannot be read does not stop this sequence: readFile leaves the box empty and sets
  // the problem text, and the tiles still change over, so the answer can be called up all the
  // same.
  void openQuestion(int k) override {
    ctl("ShockwaveFlash3").play();
    // Setting both boxes undoes leaveForStake and returnToConsole, which leave Text2 visible.
    // Without these two lines, a question opened after coming back to this screen could stay
    // hidden behind the empty box's state.
    ctl("Text1").visible = true;
    ctl("Text2").visible = false;
    // Side 0 is the question. Text1 receives the text through the reader's change handler, not
    // through a direct assignment here.
    readFile(k, 0);
    // The question tile is only disabled, not hidden, because its answer tile appears in the same
    // place in front of it: Command1 and Command13, for instance, are both at 1200,1560.
    tile(k).enabled = false;
    answerTile(k).visible = true;
  }

  // The answer replaces the question in Text1, wherever Text1 is shown; no box is shown or hidden.
  void revealAnswer(int k) override {
    // The clock stops before the answer is read, so it does not go on counting while the answer is
    // already on show.
    stopClock(config().clock.onStop);
    ctl("ShockwaveFlash1").play();
    // Side 1 is the answer. Reading it overwrites the question in the reader and so in Text1;
    // getting the question back would take another read of side 0.
    readFile(k, 1);
    // Taking the answer tile away uncovers the question tile, which openQuestion left disabled, so
    // the same question cannot be opened a second time by clicking there.
    answerTile(k).visible = false;
  }

  // The flag goes to the shared step alone. Since Text1 holds the question or the answer,
  // whichever was read last, a single copy into Text3 is right for both values.
  void zoom(bool answer) override {
    RiskRoundScreen::zoom(answer);
    // The copy comes after the shared step so that it replaces any text that step put into Text3.
    // It is made at each zoom, so Text3 does not have to follow later changes of Text1.
    ctl("Text3").setText(ctl("Text1").text());
  }

  // The question area keeps an empty box where the text stood while the screen is away.
  void leaveForStake() override {
    // The running clock is stopped before the screen is left, so it does not reach time-up while
    // another stake is being played.
    stopClock(config().clock.onStop);
    // The two boxes trade places without losing anything: Text1 keeps its text while hidden.
    // openQuestion reverses the exchange when the next tile is clicked.
    ctl("Text2").visible = true;
    ctl("Text1").visible = false;
  }

  // Text2 is shown before the shared step, which takes over the departure. Unlike leaveForStake,
  // this method does not hide Text1 itself; as long as Text1 is visible, it covers Text2.
  void returnToConsole() override {
    ctl("Text2").visible = true;
    RiskRoundScreen::returnToConsole();
  }

  // Hands out a copy of the latest read's problem, empty when that read had none. readFile updates
  // the member before it calls showProblems, so this always answers with the current state.
  std::string ownProblems() override { return fileProblem_; }

 private:
  // Reads question k's file (side 0) or its answer's (side 1) whole into the reader.
  void readFile(int k, int side) {
    // The file name is built from the question number and the side. By the naming scheme, question
    // 7 gives 3070.txt for the question and 3071.txt for the answer, and question 12 gives
    // 3120.txt and 3121.txt.
    const std::string fixed = data::riskQuestionFile(k, side);
    // The unresolved name is kept beside the full path: the path is for opening the file, the name
    // for the message to the operator.
    const std::string path = app().path(fixed);
    std::string text;
    // An earlier file's problem must not outlive this read, so the member is emptied before the
    // outcome is known.
    fileProblem_.clear();
    const std::string trouble = fileTrouble(path);
    // Keeps the part after the last backslash. Without a backslash rfind returns npos, and adding
    // 1 wraps it round to 0, so the whole name is used and no special case is needed.
    const std::string file = fixed.substr(fixed.rfind('\\') + 1);
    // Forms the start of the message for both outcomes. For question 7 it is 题目文件“3070.txt”, and
    // if that file is missing the finished line reads 题目文件“3070.txt”不存在.
    const std::string what = std::string(side == 0 ? "题目" : "答案") + "文件“" + file + "”";
    if (trouble.empty()) {
      // A file beyond the size limit shows its beginning; the problem line says so.
      platform::TextRead read = platform::loadPlainTextCapped(path);
      // Moving avoids copying what may be a long text. Afterwards the contents of read.text are
      // unspecified, so later lines should use text instead.
      text = std::move(read.text);
      fileProblem_ = platform::cutNotice(what, read);
    } else {
      // The variable text stays empty on this path, which is what clears the box below.
      fileProblem_ = what + trouble;
    }
    // Runs for failed reads too. Otherwise the previous question would stay in Text1 and pass for
    // the one just clicked. Setting the reader is also what carries the text on to Text1.
    ctl("RichTextBox1").setText(text);
    // Comes last, when the member is final, and is called after good reads as well so that the
    // message of an earlier failure can disappear.
    showProblems();
  }

  // Describes the latest read only: empty after a complete one, otherwise the cut notice or the
  // reason for the failure. readFile is the only method that writes it.
  std::string fileProblem_;
};

}  // namespace

// The only entry point to the class from other source files. The caller owns the screen it gets,
// and app must stay alive as long as that screen, since each tile click resolves a file path
// through it.
std::unique_ptr<rt::Screen> makeRiskRound30(rt::App& app) { return std::make_unique<Risk30Screen>(app); }

}  // namespace rounds
