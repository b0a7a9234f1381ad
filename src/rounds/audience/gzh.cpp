// The three audience-question screens: one design table each (they differ in caption, bank,
// places and whether they read the programme number) and their hand-over on "确定".
#include "rounds/audience/audience.h"

namespace rounds {

namespace {

// Within a table the control listed earlier lies in front, so row order matters: Command13 to
// Command15 share the places of Command1 to Command3 and must stay above them to cover them once
// shown. Text1 likewise precedes bjflash. Text1 is not bound, so it keeps its text when Data1
// moves, until a handler copies Text4 or Text2 into it. The panel ends at 5880 + 4815 = 10695,
// exactly where the problem line begins. The names are the ones AudienceRoundScreen looks up, so
// renaming a row means changing the code too.
constexpr std::string_view kDesign1 = R"design(
Form caption="观众题>>>>第一轮" style=borderless pos=max back=&HFF8080 scale=0.997375,0.770740
Data Data1 table=第一轮g
Data Data2 table=shzh
# The problem line: a bank or settings record that cannot be read, an empty bank.
Frame fraProblem at=0,10695,15255,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,15255,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# Answer tiles, each in front of the question tile whose place it takes.
Button Command13 at=2880,2400,1500,800 graphical hidden
Button Command14 at=6885,2400,1500,800 graphical hidden
Button Command15 at=10800,2400,1500,800 graphical hidden
Button Command1 at=2880,2400,1500,800 graphical
Button Command2 at=6885,2400,1500,800 graphical
Button Command3 at=10800,2400,1500,800 graphical
# The question panel: the display box in front of the backdrop that fills the panel.
Frame timuxianshi at=0,5880,15255,4815 back=&H0
TextBox Text1 in=timuxianshi at=3240,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline scroll=v locked hidden
Movie bjflash in=timuxianshi at=0,0,15255,4815 autostart loop
# Cue players: never shown, only heard.
Movie ShockwaveFlash1 at=120,840,855,375 hidden
Movie ShockwaveFlash2 at=240,1920,495,495 hidden
# The programme number, read by "确定".
Frame Frame1 at=3960,6360,3375,1455 hidden
TextBox Text3 in=Frame1 at=120,240,1455,375 bind=Data2.程序选择
# The background movie behind the tiles, reaching beyond both sides of the window.
Movie bbb at=-2280,-120,21375,6015 loop hidden
# The bank's current question and answer.
TextBox Text4 hidden bind=Data1.题目
TextBox Text2 hidden bind=Data1.答案
Timer tmtimer interval=1 on
Menu mnuOrder caption="顺序"
Menu 确定 in=mnuOrder caption="确定"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu mnuManage caption="管理"
Menu 题目答案内容修改开关 in=mnuManage caption="题目答案内容修改开关" disabled
Menu 允许修改 in=题目答案内容修改开关 caption="允许修改"
Menu 禁止修改 in=题目答案内容修改开关 caption="禁止修改"
Menu mnuHelp caption="帮助"
Menu 使用说明 in=mnuHelp caption="使用说明"
Menu 关于 in=mnuHelp caption="关于"
Menu mnuBack caption="返回"
Menu 主界面 in=mnuBack caption="主界面"
Menu 退出 in=mnuBack caption="退出"
)design";

// Tiles, panel and background movie sit 120 units lower than in the first table. The panel
// therefore ends at 6000 + 4815 = 10815 and reaches 120 units into the problem line's place at
// 10695; fraProblem stays readable there because it is listed before timuxianshi. The display box
// ends at 480 + 3885 = 4365 inside the panel, or 10365 on the screen, so the problem line never
// covers it at its design height.
constexpr std::string_view kDesign2 = R"design(
Form caption="观众题>>>>第二轮" style=borderless pos=max back=&HFF8080 scale=0.997375,0.817516
Data Data1 table=第二轮g
Data Data2 table=shzh
# The problem line: a bank or settings record that cannot be read, an empty bank.
Frame fraProblem at=0,10695,15255,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,15255,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# Answer tiles, each in front of the question tile whose place it takes.
Button Command13 at=2880,2520,1500,800 graphical hidden
Button Command14 at=6885,2520,1500,800 graphical hidden
Button Command15 at=10800,2520,1500,800 graphical hidden
Button Command1 at=2880,2520,1500,800 graphical
Button Command2 at=6885,2520,1500,800 graphical
Button Command3 at=10800,2520,1500,800 graphical
# The question panel: the display box in front of the backdrop that fills the panel.
Frame timuxianshi at=0,6000,15255,4815 back=&H0
TextBox Text1 in=timuxianshi at=3240,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline scroll=v locked hidden
Movie bjflash in=timuxianshi at=0,0,15255,4815 autostart loop
# Cue players: never shown, only heard.
Movie ShockwaveFlash1 at=120,840,855,375 hidden
Movie ShockwaveFlash2 at=240,1920,495,495 hidden
# The programme number, read by "确定".
Frame Frame1 at=3960,6360,3375,1455 hidden
TextBox Text3 in=Frame1 at=120,240,1455,375 bind=Data2.程序选择
# The background movie behind the tiles, reaching beyond both sides of the window.
Movie bbb at=-2280,0,21375,6015 loop hidden
# The bank's current question and answer.
TextBox Text4 hidden bind=Data1.题目
TextBox Text2 hidden bind=Data1.答案
Timer tmtimer interval=1 on
Menu mnuOrder caption="顺序"
Menu 确定 in=mnuOrder caption="确定"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu mnuManage caption="管理"
Menu 题目答案内容修改开关 in=mnuManage caption="题目答案内容修改开关" disabled
Menu 允许修改 in=题目答案内容修改开关 caption="允许修改"
Menu 禁止修改 in=题目答案内容修改开关 caption="禁止修改"
Menu mnuHelp caption="帮助"
Menu 使用说明 in=mnuHelp caption="使用说明"
Menu 关于 in=mnuHelp caption="关于"
Menu mnuBack caption="返回"
Menu 主界面 in=mnuBack caption="主界面"
Menu 退出 in=mnuBack caption="退出"
)design";

// Has no Data2, Frame1 or Text3, and the screen code takes that absence as its signal: load()
// names no contest database, showProblems() checks the bank alone, and nextScreen() goes to
// otherScreen. Adding a Text3 bound to a settings table would bring the first two back, but the
// route would still not change while the configuration leaves programme empty. The tiles and the
// background movie lie 120 units further left than in the second table, for example Command1 at
// 2760 instead of 2880.
constexpr std::string_view kDesign3 = R"design(
Form caption="观众题>>>>第三轮" style=borderless pos=max back=&HFF8080 scale=0.995411,0.787750
Data Data1 table=第三轮g
# The problem line: a bank or settings record that cannot be read, an empty bank.
Frame fraProblem at=0,10695,15255,405 back=&HC0 hidden
Label lblProblem in=fraProblem at=0,0,15255,405 font=宋体,12,bold fore=&HFFFF back=&HC0 align=center hidden
# Answer tiles, each in front of the question tile whose place it takes.
Button Command13 at=2760,2520,1500,800 graphical hidden
Button Command14 at=6765,2520,1500,800 graphical hidden
Button Command15 at=10680,2520,1500,800 graphical hidden
Button Command1 at=2760,2520,1500,800 graphical
Button Command2 at=6765,2520,1500,800 graphical
Button Command3 at=10680,2520,1500,800 graphical
# The question panel: the display box in front of the backdrop that fills the panel.
Frame timuxianshi at=0,6000,15255,4815 back=&H0
TextBox Text1 in=timuxianshi at=3240,480,8775,3885 font=宋体,24,bold fore=&HFFFF back=&HC0 multiline scroll=v locked hidden
Movie bjflash in=timuxianshi at=0,0,15255,4815 autostart loop
# Cue players: never shown, only heard.
Movie ShockwaveFlash1 at=120,840,855,375 hidden
Movie ShockwaveFlash2 at=240,1920,495,495 hidden
# The background movie behind the tiles, reaching beyond both sides of the window.
Movie bbb at=-2400,0,21375,6015 loop hidden
# The bank's current question and answer.
TextBox Text4 hidden bind=Data1.题目
TextBox Text2 hidden bind=Data1.答案
Timer tmtimer interval=1 on
Menu mnuOrder caption="顺序"
Menu 确定 in=mnuOrder caption="确定"
Menu 显示成绩 caption="显示成绩"
Menu 排行榜 caption="排行榜"
Menu mnuManage caption="管理"
Menu 题目答案内容修改开关 in=mnuManage caption="题目答案内容修改开关" disabled
Menu 允许修改 in=题目答案内容修改开关 caption="允许修改"
Menu 禁止修改 in=题目答案内容修改开关 caption="禁止修改"
Menu mnuHelp caption="帮助"
Menu 使用说明 in=mnuHelp caption="使用说明"
Menu 关于 in=mnuHelp caption="关于"
Menu mnuBack caption="返回"
Menu 主界面 in=mnuBack caption="主界面"
Menu 退出 in=mnuBack caption="退出"
)design";

}  // namespace

// The configuration is built on the first call and lasts until the program ends, which the screen
// relies on because it keeps only a reference. The design view stays valid too, since it points at
// a string literal. The initialisers must follow the order in which AudienceConfig declares its
// fields.
const AudienceConfig& audienceRound1() {
  // Programme 17 goes on to the first buzzer round; every other programme (4) to required round 2.
  static const AudienceConfig config{
      .name = "gzh1", .design = kDesign1, .programme = "17", .programmeScreen = "qida1", .otherScreen = "bida2"};
  return config;
}

// The programme is compared as text, not as a number: "17" leads to fexian1, while "017", "17 " or
// an empty Text3 leads to bida3. unloadFirst is left empty, so only gzh2 itself is unloaded, after
// the next screen is shown.
const AudienceConfig& audienceRound2() {
  // Programme 17 goes on to the 10-point risk round; every other programme to required round 3.
  static const AudienceConfig config{
      .name = "gzh2", .design = kDesign2, .programme = "17", .programmeScreen = "fexian1", .otherScreen = "bida3"};
  return config;
}

// With programme and programmeScreen left empty, nextScreen() can only choose otherScreen. It
// unloads bida3, then qida3, shows fexian1 and unloads gzh3 last; if fexian1 is not registered it
// returns before any of this, and both rounds stay loaded.
const AudienceConfig& audienceRound3() {
  // Always the 10-point risk round, after closing the rounds that may still be loaded behind.
  static const AudienceConfig config{
      .name = "gzh3", .design = kDesign3, .otherScreen = "fexian1", .unloadFirst = {"bida3", "qida3"}};
  return config;
}

}  // namespace rounds
