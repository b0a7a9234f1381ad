// The settings screen shezhi1: pages for the group count, the programme descriptions, tile
// counts, answer times and base scores, a summary page whose entries step the settings in place,
// the automatic set-up, and a once-a-second commit of the settings record.
#include <array>
#include <optional>

#include "data/paths.h"
#include "data/problem_line.h"
#include "runtime/values.h"
#include "setup/setup.h"

namespace setup {

namespace {

// Everything but the nineteen programme description pages, which are made from kProgrammes.
// The usage panel lies in front of the pages; the summary page lies behind the pages whose boxes
// show the same fields, so that a value it sets wins when both are stored in one commit.
constexpr const char* kDesignHead = R"design(
Form caption="程序设置" style=fixed pos=centre size=7155,5040 back=&HC0
Data Data14 table=shzh
Data Data13 table=01
Label lblProblem at=120,4740,6915,270 font=宋体,9,bold fore=&HFFFFFF back=&HC0 wrap hidden
Label Label6 at=2640,360,3255,375 font=宋体,15,bold fore=&HFFFF back=&HC0 hidden
Frame ggg at=840,600,5295,3255 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF hidden caption="使用说明"
Button hhhhh in=ggg at=4920,120,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,480,5055,2445 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline scroll=v text="注意：\r\n1、为使竞赛符合您的要求，尽\r\n量不使用自动设置。\r\n2、设置完，请运行一遍，以检\r\n测正确与否。\r\n"
Frame Frame11 at=240,720,6615,3135 font=宋体,15.75 fore=&HFFFF back=&HC0 caption="竞赛小组设置"
Frame Frame27 in=Frame11 at=600,840,800,1400 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="共2组"
Button Command23 in=Frame27 at=120,720,600,375 back=&HC0C0C0 caption="选 择"
Frame Frame19 in=Frame11 at=1515,840,800,1400 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="共4组"
Button Command4 in=Frame19 at=120,720,600,375 back=&HC0C0C0 caption="选 择"
Frame Frame13 in=Frame11 at=2430,840,800,1400 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="共6组"
Button Command10 in=Frame13 at=120,720,600,375 back=&HC0C0C0 caption="选 择"
Frame Frame12 in=Frame11 at=3330,840,800,1400 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="共8组"
Button Command11 in=Frame12 at=120,720,600,375 back=&HC0C0C0 caption="选 择"
Frame Frame18 in=Frame11 at=4245,840,800,1400 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="共10组"
Button Command3 in=Frame18 at=120,720,600,375 back=&HC0C0C0 caption="选 择"
Frame Frame14 in=Frame11 at=5160,840,800,1400 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="共12组"
Button Command12 in=Frame14 at=120,720,600,375 back=&HC0C0C0 caption="选 择"
)design";

// Order matters here: controls written earlier lie in front, and the summary page Frame8 must stay
// after Frame21 and Frame36, whose boxes bind the same fields. Frame10 is never shown; its four
// boxes exist so that autoSetupMenu can write the 随机 fields through their bindings. Timer3 runs
// from the start, while Timer2 waits for openProgrammeMenu. The 程序 menu comes last because its
// items are generated directly after this text.
constexpr const char* kDesignTail = R"design(
Frame Frame21 at=240,720,6615,3135 font=宋体,15.75 fore=&HFFFF back=&HC0 hidden caption="每轮总题数"
Frame Frame23 in=Frame21 at=120,360,1575,1215 fore=&HC0C0C0 back=&HC0 caption="必答题"
Label Label24 in=Frame23 at=240,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="6"
Label Label25 in=Frame23 at=600,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="8"
Label Label26 in=Frame23 at=840,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="12"
TextBox Text6 in=Frame23 at=600,240,495,435 font=宋体,15,bold fore=&HFFFF back=&HC0 locked bind=Data14.必答题按钮
Label Label10 in=Frame23 at=120,360,1335,375 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="每轮     题"
Frame Frame24 in=Frame21 at=1680,360,1575,1215 fore=&HC0C0C0 back=&HC0 caption="抢答题"
Label Label28 in=Frame24 at=360,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="6"
Label Label27 in=Frame24 at=660,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="8"
Label Label16 in=Frame24 at=960,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="12"
TextBox Text7 in=Frame24 at=600,240,495,420 font=宋体,15,bold fore=&HFFFF back=&HC0 locked bind=Data14.抢答题按钮
Label Label29 in=Frame24 at=120,360,1335,375 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="每轮     题"
Frame Frame25 in=Frame21 at=3240,360,1575,1215 fore=&HC0C0C0 back=&HC0 caption="小组题"
Label Label31 in=Frame25 at=240,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="6"
Label Label30 in=Frame25 at=600,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="8"
Label Label17 in=Frame25 at=960,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="12"
TextBox Text9 in=Frame25 at=600,240,495,420 font=宋体,15,bold fore=&HFFFF back=&HC0 locked bind=Data14.小组题按钮
Label Label15 in=Frame25 at=120,360,1335,375 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="每轮     题"
Frame Frame31 in=Frame21 at=4800,360,1575,1215 fore=&HC0C0C0 back=&HC0 caption="情景案例题"
Label Label34 in=Frame31 at=240,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="6"
Label Label33 in=Frame31 at=600,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="8"
Label Label22 in=Frame31 at=840,720,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="12"
TextBox Text11 in=Frame31 at=600,240,495,420 font=宋体,15,bold fore=&HFFFF back=&HC0 locked bind=Data14.情景题按钮
Label Label20 in=Frame31 at=120,360,1335,375 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="每轮     题"
Frame Frame35 in=Frame21 at=120,1560,1575,1335 fore=&HC0C0C0 back=&HC0 caption="论述题"
Label Label42 in=Frame35 at=240,840,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="6"
Label Label43 in=Frame35 at=600,840,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="8"
Label Label41 in=Frame35 at=840,840,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="12"
TextBox Text12 in=Frame35 at=600,240,495,420 font=宋体,15,bold fore=&HFFFF back=&HC0 locked bind=Data14.论述题按钮
Label Label32 in=Frame35 at=120,360,1335,375 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="每轮     题"
Frame Frame22 in=Frame21 at=1680,1560,1575,1335 fore=&HC0C0C0 back=&HC0 caption="风险题"
Label Label37 in=Frame22 at=240,840,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="6"
Label Label36 in=Frame22 at=600,840,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="8"
Label Label9 in=Frame22 at=840,840,375,375 font=宋体,15.75,bold fore=&HE0E0E0 transparent caption="12"
TextBox Text8 in=Frame22 at=600,240,495,420 font=宋体,15,bold fore=&HFFFF back=&HC0 locked bind=Data14.风险题按钮
Label Label35 in=Frame22 at=120,360,1335,375 font=宋体,10.5,bold fore=&HFFFF back=&HC0 caption="每轮     题"

Frame Frame36 at=240,720,6615,3135 font=宋体,15.75 fore=&HFFFF back=&HC0 hidden caption="各题型答题时间"
Frame Frame41 in=Frame36 at=120,360,1335,1215 fore=&HC0C0C0 back=&HC0 caption="必答题（秒）"
TextBox Text17 in=Frame41 at=360,480,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.个人必答题时间
Frame Frame39 in=Frame36 at=1380,360,1335,1215 fore=&HC0C0C0 back=&HC0 caption="小组题秒"
TextBox Text14 in=Frame39 at=360,480,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.小组题时间
Frame Frame37 in=Frame36 at=2640,360,1335,1215 fore=&HC0C0C0 back=&HC0 caption="论述题（秒）"
TextBox Text16 in=Frame37 at=360,480,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.论述题时间
Frame Frame38 in=Frame36 at=3900,360,1335,1215 fore=&HC0C0C0 back=&HC0 caption="情景案例题（秒）"
TextBox Text15 in=Frame38 at=360,480,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.情景题时间
Frame Frame45 in=Frame36 at=5160,360,1335,1215 fore=&HC0C0C0 back=&HC0 caption="速答题（秒）"
TextBox Text35 in=Frame45 at=360,480,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.速答题时间
Frame Frame40 in=Frame36 at=120,1680,1575,1335 fore=&HC0C0C0 back=&HC0 caption="抢答、加赛题（秒）"
TextBox Text13 in=Frame40 at=480,540,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.抢答题时间
Frame Frame42 in=Frame36 at=1720,1680,1575,1335 fore=&HC0C0C0 back=&HC0 caption="风险题10分(秒)"
TextBox Text18 in=Frame42 at=480,540,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.风险10分时间
Frame Frame43 in=Frame36 at=3320,1680,1575,1335 fore=&HC0C0C0 back=&HC0 caption="风险题20分（秒）"
TextBox Text19 in=Frame43 at=480,540,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.风险20分时间
Frame Frame44 in=Frame36 at=4920,1680,1575,1335 fore=&HC0C0C0 back=&HC0 caption="风险题30分（秒）"
TextBox Text20 in=Frame44 at=480,540,615,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF maxlen=5 bind=Data14.风险30分时间

Frame Frame9 at=240,720,6615,3135 font=宋体,15.75 fore=&HFFFF back=&HC0 hidden caption="各组成绩"
TextBox tt1 in=Frame9 at=1080,960,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩
TextBox tt2 in=Frame9 at=1080,1320,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩2
TextBox tt3 in=Frame9 at=1080,1680,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩3
TextBox tt4 in=Frame9 at=2760,960,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩4
TextBox tt5 in=Frame9 at=2760,1320,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩5
TextBox tt6 in=Frame9 at=2760,1680,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩6
TextBox tt7 in=Frame9 at=4320,960,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩7
TextBox tt8 in=Frame9 at=4320,1320,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩8
TextBox tt9 in=Frame9 at=4320,1680,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩9
TextBox tt10 in=Frame9 at=5760,960,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩10
TextBox tt11 in=Frame9 at=5760,1320,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩11
TextBox tt12 in=Frame9 at=5760,1680,500,315 font=宋体,10.5 fore=&HFFFF back=&HC0 maxlen=3 bind=Data13.成绩12
Label la1 in=Frame9 at=360,1020,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 1 组"
Label La2 in=Frame9 at=360,1380,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 2 组"
Label La3 in=Frame9 at=360,1740,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 3 组"
Label La4 in=Frame9 at=1920,1020,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 4 组"
Label La5 in=Frame9 at=1920,1380,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 5 组"
Label La6 in=Frame9 at=1920,1740,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 6 组"
Label La7 in=Frame9 at=3480,1020,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 7 组"
Label La8 in=Frame9 at=3480,1380,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 8 组"
Label La9 in=Frame9 at=3480,1740,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第 9 组"
Label La10 in=Frame9 at=5040,1020,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第10组"
Label La11 in=Frame9 at=5040,1380,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第11组"
Label La12 in=Frame9 at=5040,1740,795,195 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="第12组"
Label Label5 in=Frame9 at=840,2520,4155,195 font=宋体,9,bold fore=&HFFFFFF back=&HC0 caption="提示：基础分可任意设置，直接手动修改即可。"
Button Command9 in=Frame9 at=5280,2400,975,375 back=&HC0C0C0 caption="分数复原"

Frame Frame8 at=240,240,6615,4455 font=宋体,12,bold fore=&HFFFF back=&HC0 hidden caption="已选内容(点击可进行设置)"
Label L54 in=Frame8 at=2520,750,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.必答题按钮
Label Label55 in=Frame8 at=2520,1200,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.抢答题按钮
Label Label56 in=Frame8 at=2520,1580,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.小组题按钮
Label Label58 in=Frame8 at=2520,2010,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.情景题按钮
Label Label59 in=Frame8 at=2520,2400,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.论述题按钮
Label Label57 in=Frame8 at=2520,3600,615,735 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.风险题按钮
Label Label60 in=Frame8 at=3480,750,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.个人必答题时间
Label Label61 in=Frame8 at=3480,1200,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.抢答题时间
Label Label62 in=Frame8 at=3480,1580,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.小组题时间
Label Label63 in=Frame8 at=3480,2010,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.情景题时间
Label Label64 in=Frame8 at=3480,2400,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.论述题时间
Label Label68 in=Frame8 at=3480,2880,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.速答题时间
Label Label65 in=Frame8 at=3480,3240,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.风险10分时间
Label Label66 in=Frame8 at=3480,3600,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.风险20分时间
Label Label67 in=Frame8 at=3480,4080,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.风险30分时间
Label Label7 in=Frame8 at=4560,750,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.个人必答小背景
Label Label11 in=Frame8 at=4560,1200,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.抢答小背景
Label Label13 in=Frame8 at=4560,1580,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.小组必答小背景
Label Label18 in=Frame8 at=4560,2010,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.情景案例小背景
Label Label45 in=Frame8 at=4560,2400,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.论述题小背景
Label Label46 in=Frame8 at=4560,3600,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.风险题小背景
Label Label47 in=Frame8 at=5640,750,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.必答按钮选择
Label Label50 in=Frame8 at=5640,1200,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.抢答按钮选择
Label Label49 in=Frame8 at=5640,1580,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.小组必答按钮选择
Label Label51 in=Frame8 at=5640,2010,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.情景案例按钮选择
Label Label52 in=Frame8 at=5640,2400,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.论述按钮选择
Label Label53 in=Frame8 at=5640,3600,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.风险按钮选择
Label Label69 in=Frame8 at=480,3240,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.程序选择
Label Label70 in=Frame8 at=480,4080,495,255 font=楷体_GB2312,15,bold fore=&HFFFF transparent align=center bind=Data14.小组数
Button Command13 in=Frame8 at=120,600,975,375 caption="自动设置"
Button Command14 in=Frame8 at=120,1200,975,375 caption="分数复原"
Image imgLogo in=Frame8 at=120,240,6255,4185 picture=art:summarygrid stretch

Frame Frame10 at=0,0,600,600 hidden
TextBox Text1 in=Frame10 at=0,0,600,300 bind=Data14.必答题随机
TextBox Text2 in=Frame10 at=0,0,600,300 bind=Data14.抢答题随机
TextBox Text5 in=Frame10 at=0,0,600,300 bind=Data14.风险题随机
TextBox Text10 in=Frame10 at=0,0,600,300 bind=Data14.小组题随机

Movie ShockwaveFlash1 at=5880,-240,495,375
Movie ShockwaveFlash2 at=4800,-120,495,375
Timer Timer3 interval=1000 on
Timer Timer2 interval=2000

Menu 为 caption="自动"
Menu 自动设置 in=为 caption="确定?（建议从单位实际情况手动设置）默认8组、程序9、时间由题型默认"
Menu 小组设置 caption="小组"
Menu 程序 caption="程序"
)design";

// Kept apart from kDesignTail because the generated programme items have to follow the 程序 entry
// they belong to. The names here are the keys the constructor passes to menuNamed, so renaming an
// entry means changing the lookup as well.
constexpr const char* kMenuTail = R"design(
Menu 每轮总题数目 caption="题目数"
Menu 答题时间 caption="时间"
Menu 分数复原 caption="分数"
Menu 查看设置 caption="查看设置"
Menu 帮助 caption="帮助"
Menu 使用说明 in=帮助 caption="使用说明"
Menu 关于 in=帮助 caption="关于"
Menu 设置完毕 caption="设置完毕"
Menu 返回主界面 in=设置完毕 caption="确定"
)design";

// The nineteen programme description pages: frame, label, label place, page height. The runs of
// "=" and blanks in the texts put each round on a line of its own at the label's width.
struct Programme {
  const char* frame;
  const char* label;
  // Place and size of the label inside its frame. The width is part of the layout of the text,
  // since the padding in it was counted for that width; changing one without the other moves the
  // rounds off their lines.
  int left, top, width, height;
  // Height of the frame itself, 3135 for seventeen pages and 3015 for programmes 8 and 12.
  int pageHeight;
  // Given to the label with setText after design(), not written into the design text. The texts of
  // programmes 14 to 18 begin with a real line break, while a design entry here occupies one line.
  const char* text;
};
// The position gives the programme number: entry n - 1 is programme n, the number stored through
// Label69 in 程序选择. Reordering entries would give stored numbers another meaning. A twentieth entry
// would get its frame, menu item and page from the loops, but the Programme case in stepLabel has
// its upper bound written out and must be changed with it.
constexpr std::array<Programme, 19> kProgrammes = {{
    {"Frame1", "Label1", 960, 1200, 5055, 1215, 3135,
     "第1轮：必答题===抢答题============    第2轮：必答题===抢答题============     第3轮：必答题=====================  "
     "  第4轮：风险题==="},
    {"Frame2", "Label2", 960, 1080, 5055, 1215, 3135,
     "第1轮：必答题===抢答题=============  第2轮：必答题===抢答题============     第3轮：必答题===抢答题============   "
     " 第4轮：风险题"},
    {"Frame3", "Label3", 960, 1080, 5175, 1215, 3135,
     "第1轮：必答题===抢答题============    第2轮：必答题===抢答题============     第3轮：必答题=====================  "
     "  第4轮：风险题===观众题=== "},
    {"Frame4", "Label4", 840, 1080, 5175, 1095, 3135,
     "第1轮：必答题===抢答题===观众题===    第2轮：必答题===抢答题===观众题===     第3轮：必答题===抢答题===观众题===  "
     "  第4轮：风险题"},
    {"Frame16", "Label12", 840, 1200, 5175, 1095, 3135,
     "第1轮：必答题===抢答题============    第2轮：必答题===抢答题===小组必答题     第3轮：必答题===抢答题===观众题=== "
     "   第4轮：风险题"},
    {"Frame17", "Label14", 960, 1080, 5175, 1095, 3135,
     "第1轮：必答题=============抢答题===    第2轮：小组必答题=========抢答题===   第3轮：必答题====抢答题===观众题=== "
     "   第4轮：风险题"},
    {"Frame20", "Label8", 720, 1200, 5175, 1095, 3135,
     "第1轮：必答题===========抢答题=====     第2轮：必答题===========抢答题=====   "
     "第3轮：必答题===========小组必答题=   第4轮：风险题"},
    {"Frame28", "Label19", 840, 1080, 4815, 1095, 3015,
     "第1轮：必答题======抢答题=====风险题第2轮：必答题======抢答题=====风险题第3轮：必答题======抢答题==小组必答题===="
     "== 风险题======================="},
    {"Frame30", "Label21", 840, 960, 5175, 1695, 3135,
     "第1轮：必答题===========小组题=====     第2轮：必答题===========抢答题=====   "
     "第3轮：必答题===========速答题=====   第4轮：情景案例题==================    "
     "第5轮：风险题======================"},
    {"Frame32", "Label23", 840, 840, 5175, 1695, 3135,
     "第1轮：必答题1===必答题2====必答题3     第2轮：小组必答====================   "
     "第3轮：抢答题1===========抢答题2===   第4轮：速答题======================   第5轮：情景案例题==================  "
     "  第6轮：风险题======================"},
    {"Frame33", "Label39", 720, 840, 5175, 1695, 3135,
     "第1轮：必答题1===必答题2====必答题3     第2轮：抢答题1=====================   "
     "第3轮：小组题======================   第4轮：抢答题2=====================    "
     "第5轮：风险题======================"},
    {"Frame34", "Label40", 720, 840, 5175, 1695, 3015,
     "第1轮：必答题1===必答题2====必答题3===  第2轮：小组题======================== "
     "第3轮：抢答题10分====================   第4轮：风险题========================  "
     "第5轮：论述题========================= 第6轮：抢答题20分====================="},
    {"Frame46", "Label54", 720, 1200, 5175, 1095, 3135,
     "第1轮：必答题===========抢答题=====     第2轮：必答题=======情景案例题=====   "
     "第3轮：必答题===========抢答题=====   第4轮：小组必答题=======风险题====="},
    {"Frame47", "Label71", 840, 840, 5175, 1095, 3135,
     "\r\n第1轮：必答题1==必答题2==必答题3===     第2轮：情景案例题=====小组必答题===   "
     "第3轮：抢答题====================="},
    {"Frame48", "Label72", 840, 840, 5175, 1455, 3135,
     "\r\n第1轮：必答题1==必答题2==必答题3===     第2轮：情景案例题=====小组必答题===   "
     "第3轮：抢答题=====================    第4轮：风险题"},
    {"Frame49", "Label73", 840, 840, 5175, 1455, 3135,
     "\r\n第1轮：必答题1==必答题2==必答题3===     第2轮：情景案例题=小组必答题=论述题=   "
     "第3轮：抢答题1=====抢答题2=========   "},
    {"Frame50", "Label74", 840, 840, 5175, 1935, 3135,
     "\r\n第1轮：必答题1==必答题2==必答题3===     第2轮：情景案例题=小组必答题=论述题=   "
     "第3轮：观众题1=====================   第4轮：抢答题1=====抢答题2=========   第5轮：观众题2=====================  "
     " 第6轮：风险题30分==================   "},
    {"Frame51", "Label75", 840, 840, 5175, 1935, 3135,
     "\r\n第1轮：必答题1========必答题2======     第2轮：抢答题======================   "
     "第3轮：风险题======================  "},
    {"Frame52", "Label76", 840, 960, 5175, 1695, 3135,
     "第1轮：必答题===========抢答题=====     第2轮：必答题===========抢答题=====   "
     "第3轮：必答题===========速答题=====     第4轮：风险题======================"},
}};

// Group-count choices: frame, its "选 择" button, the value written.
struct GroupChoice {
  const char* frame;
  const char* button;
  // Compared in two ways: saveTick reads it as a number, while stepLabel compares the text. It
  // should therefore stay in plain form without leading zeros, matching the entries of kNext.
  const char* value;
};
// In the order the once-a-second highlight compares them.
constexpr std::array<GroupChoice, 6> kGroupChoices = {{{"Frame19", "Command4", "4"},
                                                       {"Frame13", "Command10", "6"},
                                                       {"Frame12", "Command11", "8"},
                                                       {"Frame18", "Command3", "10"},
                                                       {"Frame14", "Command12", "12"},
                                                       {"Frame27", "Command23", "2"}}};

// Tile-count frames: the bound box and the options "6", "8", "12".
struct TileFrame {
  const char* box;
  std::array<const char*, 3> options;
};
// The options stand in the order of kTileValues, which is not the order of their control numbers:
// in the second frame Label28 is the "6", Label27 the "8" and Label16 the "12". Entry i of options
// is paired with value i when the clicks are wired.
constexpr std::array<TileFrame, 6> kTileFrames = {{{"Text6", {"Label24", "Label25", "Label26"}},
                                                   {"Text7", {"Label28", "Label27", "Label16"}},
                                                   {"Text9", {"Label31", "Label30", "Label17"}},
                                                   {"Text11", {"Label34", "Label33", "Label22"}},
                                                   {"Text12", {"Label42", "Label43", "Label41"}},
                                                   {"Text8", {"Label37", "Label36", "Label9"}}}};
// Texts written to the bound box for options 0, 1 and 2. The first two carry a leading zero that
// the option captions do not have.
constexpr std::array<const char*, 3> kTileValues = {"06", "08", "12"};

// Answer-time boxes in the order the empty-time fill visits them; the speed round's box is last
// and is filled only when the summary page opens.
constexpr std::array<const char*, 8> kTimeBoxes = {"Text13", "Text14", "Text15", "Text16",
                                                   "Text17", "Text18", "Text19", "Text20"};
constexpr const char* kSpeedTimeBox = "Text35";

// The automatic set-up's values, in the order they are set.
constexpr std::array<std::pair<const char*, const char*>, 29> kAutoValues = {{
    {"Label69", "9"},   {"Label70", "8"},   {"L54", "8"},      {"Label55", "12"}, {"Label56", "8"},  {"Label58", "8"},
    {"Label59", "8"},   {"Label57", "8"},   {"Label60", "60"}, {"Label61", "30"}, {"Label62", "60"}, {"Label63", "120"},
    {"Label64", "120"}, {"Label68", "120"}, {"Label65", "30"}, {"Label66", "60"}, {"Label67", "90"}, {"Label7", "2"},
    {"Label11", "4"},   {"Label13", "5"},   {"Label18", "6"},  {"Label45", "5"},  {"Label46", "1"},  {"Label47", "4"},
    {"Label50", "2"},   {"Label49", "1"},   {"Label51", "4"},  {"Label52", "2"},  {"Label53", "2"},
}};

// What a click on a summary entry does.
enum class Step { TileByValue, TileByText, Time, Background, PictureSet, Programme, GroupCount };
// Holds the same 29 labels as kAutoValues. The constructor gives each of them a click handler, and
// stepLabel looks the step up here again by name. A label added here must exist in the design
// text, because the wiring calls ctl on it.
constexpr std::array<std::pair<const char*, Step>, 29> kSummarySteps = {{
    {"L54", Step::TileByValue},    {"Label55", Step::TileByText}, {"Label56", Step::TileByText},
    {"Label58", Step::TileByText}, {"Label59", Step::TileByText}, {"Label57", Step::TileByText},
    {"Label60", Step::Time},       {"Label61", Step::Time},       {"Label62", Step::Time},
    {"Label63", Step::Time},       {"Label64", Step::Time},       {"Label68", Step::Time},
    {"Label65", Step::Time},       {"Label66", Step::Time},       {"Label67", Step::Time},
    {"Label7", Step::Background},  {"Label11", Step::Background}, {"Label13", Step::Background},
    {"Label18", Step::Background}, {"Label45", Step::Background}, {"Label46", Step::Background},
    {"Label47", Step::PictureSet}, {"Label50", Step::PictureSet}, {"Label49", Step::PictureSet},
    {"Label51", Step::PictureSet}, {"Label52", Step::PictureSet}, {"Label53", Step::PictureSet},
    {"Label69", Step::Programme},  {"Label70", Step::GroupCount},
}};

// Colours keep red in the low byte and blue in the high one, so 0xFFFF is red plus green, the same
// yellow as fore=&HFFFF in the design text.
constexpr rt::Colour kYellow = 0xFFFF, kWhite = 0xFFFFFF, kGreen = 0xFF00, kLightGrey = 0xE0E0E0;

std::string designText() {
  // Joins the parts in front-to-back order: usage panel and group page, programme pages, then the
  // remaining pages with the summary behind them. The pieces cannot be swapped freely, since a
  // page's depth decides which of two boxes on one field wins.
  std::string d = kDesignHead;
  for (std::size_t i = 0; i < kProgrammes.size(); ++i) {
    const Programme& p = kProgrammes[i];
    d += "Frame " + std::string(p.frame) + " at=240,720,6615," + std::to_string(p.pageHeight) +
         " font=宋体,15.75 fore=&HFFFF back=&HC0 hidden caption=竞赛程序" + std::to_string(i + 1) + "\n";
    // The label entry has no caption; the constructor supplies the text. Programme 1 yields a
    // label Label1 in Frame1 at 960,1200,5055,1215.
    d += "Label " + std::string(p.label) + " in=" + p.frame + " at=" + std::to_string(p.left) + "," +
         std::to_string(p.top) + "," + std::to_string(p.width) + "," + std::to_string(p.height) +
         " font=宋体,12,bold fore=&HFFFF back=&HC0 wrap\n";
  }
  d += kDesignTail;
  // These items name 程序 as their parent, so they come after kDesignTail, which ends with that
  // entry. The constructor finds them again under the same names, 竞赛程序1 to 竞赛程序19.
  for (std::size_t n = 1; n <= kProgrammes.size(); ++n)
    d += "Menu 竞赛程序" + std::to_string(n) + " in=程序 caption=程序" + std::to_string(n) + "\n";
  d += kMenuTail;
  return d;
}

// Every page of the screen; exactly one of them is visible after a page command.
const std::vector<std::string>& pages() {
  // Built on the first call and then reused: the group page, nineteen programme pages and four
  // others, 24 names in all. Frame10 is left out on purpose of its role as a hidden holder of
  // bound boxes, and the usage panel ggg is handled separately by the commands.
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v{"Frame11"};
    for (const Programme& p : kProgrammes) v.emplace_back(p.frame);
    for (const char* f : {"Frame21", "Frame36", "Frame9", "Frame8"}) v.emplace_back(f);
    return v;
  }();
  return all;
}

}  // namespace

SettingsScreen::SettingsScreen(rt::App& app) : rt::Screen(app, "shezhi1") {
  // Creates the controls, menus, timers and data sources that the rest of the constructor looks
  // up, so nothing below may move above it.
  design(designText());
  for (const Programme& p : kProgrammes) ctl(p.label).setText(p.text);
  ctl("tttt").caret = 0;  // the usage text opens at its first line

  // Pages and panels.
  auto pageCommand = [this](const char* page) {
    // The pointer is captured by value and refers to a string literal, so it stays valid after
    // pageCommand itself is gone. The handler also hides the usage panel, which would otherwise
    // still cover the page just opened.
    return [this, page] {
      showPage(page);
      ctl("ggg").visible = false;
    };
  };
  menuNamed("小组设置").onClick = pageCommand("Frame11");
  menuNamed("每轮总题数目").onClick = pageCommand("Frame21");
  menuNamed("分数复原").onClick = pageCommand("Frame9");
  menuNamed("答题时间").onClick = [this] { openAnswerTimePage(); };
  menuNamed("查看设置").onClick = [this] { openSummaryPage(); };
  menuNamed("使用说明").onClick = [this] { ctl("ggg").visible = true; };
  ctl("hhhhh").onClick = [this] { ctl("ggg").visible = false; };
  menuNamed("关于").onClick = [this] { this->app().show("guyu", name()); };
  // Leads to the same routine as closing the window, so the empty-time fill happens on both ways
  // out.
  menuNamed("返回主界面").onClick = [this] { settingsExit(); };

  // Group count and programme.
  for (const GroupChoice& g : kGroupChoices) {
    std::string value = g.value, frame = g.frame;
    ctl(g.button).onClick = [this, value, frame] { chooseGroupCount(value, frame); };
  }
  menuNamed("程序").onClick = [this] { openProgrammeMenu(); };
  // Each handler keeps its own copy of n. A reference to the loop variable would be dangling by
  // the time of the click.
  for (int n = 1; n <= static_cast<int>(kProgrammes.size()); ++n)
    menuNamed("竞赛程序" + std::to_string(n)).onClick = [this, n] { chooseProgramme(n); };
  // Hooking the change of Label69 keeps the caption right whether the number comes from a
  // programme menu item, a step on the summary page or the automatic set-up. Label6 itself stays
  // hidden until openProgrammeMenu shows it.
  ctl("Label69").onChange = [this] { ctl("Label6").setText("已选程序" + ctl("Label69").text()); };
  // One shot: two seconds after openProgrammeMenu starts it, the notice disappears and the timer
  // turns itself off, ready for the next start.
  timer("Timer2").onTick = [this] {
    ctl("Label6").visible = false;
    timer("Timer2").setEnabled(false);
  };

  // Answer times: a click empties the box; the eight timed rounds take digits only (Backspace
  // included in what they drop), the speed round any character.
  for (const char* box : kTimeBoxes) {
    rt::Control& c = ctl(box);
    // The handler refers to the very control that holds it, so the reference lives as long as it
    // is needed. A box left empty after the click is given "60" by the next emptyTimeFill.
    c.onClick = [&c] { c.setText(""); };
    c.onKeyPress = [](char32_t& ch) {
      if (ch == 0x7f) return;  // Delete produces no character and keeps its usual effect
      // Setting ch to 0 discards the key. '7' lies between the bounds and passes; a letter, a
      // point or a minus lies outside and is dropped.
      if (ch < U'0' || ch > U'9') ch = 0;
    };
  }
  rt::Control& speed = ctl(kSpeedTimeBox);
  // No key filter is set on this box, and the ordinary fill skips it, so it may stay empty until
  // the summary page is opened.
  speed.onClick = [&speed] { speed.setText(""); };

  // Tile counts.
  for (const TileFrame& f : kTileFrames)
    for (std::size_t i = 0; i < f.options.size(); ++i) {
      std::string box = f.box, option = f.options[i], value = kTileValues[i];
      ctl(option).onClick = [this, box, option, value] { chooseTileCount(box, option, value); };
    }
  ctl("Label29").onClick = [this] {
    commit();  // an earlier summary step of the same field is stored first, so this "12" stays
    // Unlike chooseTileCount, this handler does not commit afterwards or recolour the options; the
    // next tick of Timer3 stores the value.
    ctl("Text7").setText("12");
  };

  // Base scores: an optional leading minus and digits, three characters at most.
  for (int g = 1; g <= 12; ++g) {
    rt::Control& box = ctl("tt" + std::to_string(g));
    box.onKeyPress = [&box](char32_t& ch) {
      if (ch == '\b' || ch == 0x7f) return;
      // Looks at the text as it is before the key takes effect. The empty test must come first
      // because the next part reads character 0.
      bool minusFirst = !box.text().empty() && box.text()[0] == '-';
      if (ch == U'-') {
        // A minus is accepted only at the very start and only once: in "5" with the caret at 0 it
        // gives "-5", with the caret at 1 it is dropped, and in "-5" a second one is dropped at
        // any place.
        if (box.caret != 0 || minusFirst) ch = 0;
      } else if (ch >= U'0' && ch <= U'9') {
        // Stops a digit from landing in front of the minus: with "-5" and the caret at 0, typing 3
        // would make "3-5". With the caret at 1 the same key gives "-35". The limit of three
        // characters comes from maxlen in the design text, not from here.
        if (box.caret == 0 && minusFirst) ch = 0;
      } else {
        ch = 0;
      }
    };
  }
  ctl("Command9").onClick = [this] {
    clickCue();
    scoreReset();
  };
  ctl("Command14").onClick = [this] {
    // This button sits on the summary page, so the score page is opened first and the user sees
    // the twelve boxes being reset.
    showPage("Frame9");
    ctl("ggg").visible = false;
    clickCue();
    scoreReset();
  };

  // Automatic set-up and the summary page.
  menuNamed("自动设置").onClick = [this] { autoSetupMenu(); };
  ctl("Command13").onClick = [this] { autoSetupButton(); };
  for (auto [label, step] : kSummarySteps) {
    (void)step;
    // Copied into a string of its own because C++17 does not allow a lambda to capture a
    // structured binding such as label.
    std::string l = label;
    ctl(label).onClick = [this, l] { stepLabel(l); };
  }

  // From here on commit runs about once a second, so a handler that merely sets a bound control,
  // such as the group-count choice, needs no commit of its own. Handlers that write a field twice
  // through different controls still commit in between.
  timer("Timer3").onTick = [this] { saveTick(); };
}

// Gives both data sources their database, starts the sound movie and prepares shezhi2. Until the
// paths are set, the bound controls have no database behind them.
void SettingsScreen::load() {
  data("Data14").databaseName = app().path(data::kContestDb);
  data("Data13").databaseName = app().path(data::kContestDb);
  rt::Control& sound = ctl("ShockwaveFlash1");
  sound.setMovie(app().path("\\声音控制.swf"));
  sound.play();
  // The style window is loaded with its size and never shown; a loaded hidden screen does not
  // keep the program running.
  rt::Screen& style = app().load("shezhi2");
  // Repeats the size in the design of StyleSettingsScreen, which is written there as width,height:
  // 7275,5850. The two places should be changed together.
  style.clientHeight = 5850;
  style.clientWidth = 7275;
}

// The close box takes the same route as the menu. settingsExit has already unloaded this screen
// when false is returned.
bool SettingsScreen::closeRequested() {
  settingsExit();
  return false;
}

// Hides all 24 pages before showing one, so the caller need not know which was open. The name must
// be one from pages(); another control shown this way would not be hidden by the next page
// command.
void SettingsScreen::showPage(const std::string& page) {
  for (const std::string& p : pages()) ctl(p).visible = false;
  ctl(page).visible = true;
}

// Loads the movie again on each call and then plays it, so repeated clicks each start the cue
// anew. It uses a player separate from ShockwaveFlash1, so the sound started in load is not
// replaced.
void SettingsScreen::clickCue() {
  rt::Control& player = ctl("ShockwaveFlash2");
  player.setMovie(app().path("\\答案.swf"));
  player.play();
}

void SettingsScreen::commit() {
  // Moving the record position makes the data source store what its bound controls have changed.
  // Several controls can share one field, so callers commit before a new choice to settle an older
  // change, and again after it when the choice must be stored at once. The base scores belong to
  // Data13, which is not moved here.
  data("Data14").moveFirst();
  showDataProblems();
}

// Runs with every commit, so about once a second: a message appears soon after a source fails and
// goes away by itself once both are in order again.
void SettingsScreen::showDataProblems() {
  std::string text;
  struct Source {
    const char* name;
    const char* what;
  };
  for (Source s : {Source{"Data14", "设置"}, Source{"Data13", "基础分"}}) {
    rt::DataSource& ds = data(s.name);
    // The first problem found is kept, so trouble with the settings record takes precedence over
    // trouble with the base scores.
    if (!text.empty()) break;
    // A failed source is reported with its reason before the record test is reached; otherwise it
    // could be taken for a table that merely has no record.
    if (ds.failed())
      text = std::string(s.what) + data::whatFails(ds) + "（" + ds.table() + "）：" + data::storeReason(ds.lastFault());
    else if (!ds.hasRecord())
      text = std::string(s.what) + "表（" + ds.table() + "）没有记录，无法保存。";
  }
  ctl("lblProblem").setText(text);
  ctl("lblProblem").visible = !text.empty();
}

// Stores first, then marks the group count. It turns one frame white but never turns others yellow
// again; that is left to highlightGroupCount, which the click handlers call when the count
// changes.
void SettingsScreen::saveTick() {
  commit();
  // The stored group count, read as a number, keeps its frame white; a count that is no number
  // whitens nothing.
  std::optional<double> count = rt::strictNumber(ctl("Label70").text());
  if (!count) return;
  for (const GroupChoice& g : kGroupChoices)
    if (*count == rt::valueOfText(g.value)) {
      ctl(g.frame).fore = kWhite;
      break;
    }
}

// Resets all six frames before marking one, so two can't be white together. An empty name just
// clears the marks, which the GroupCount step uses before it knows the new frame.
void SettingsScreen::highlightGroupCount(const std::string& frame) {
  for (const GroupChoice& g : kGroupChoices) ctl(g.frame).fore = kYellow;
  if (!frame.empty()) ctl(frame).fore = kWhite;
}

void SettingsScreen::chooseGroupCount(const std::string& value, const std::string& frame) {
  clickCue();
  // Label70 on the summary page is the control bound to 小组数, and it works as the holder of the
  // count even while that page is hidden. The value is stored by the next tick of Timer3.
  ctl("Label70").setText(value);
  highlightGroupCount(frame);
}

// Opening the menu previews the stored programme: its name appears for two seconds and its page
// replaces the current one. The pages are hidden first, and a stored text that is not exactly "1"
// to "19" matches no page, so none is shown in that case.
void SettingsScreen::openProgrammeMenu() {
  timer("Timer2").setEnabled(true);
  ctl("Label6").visible = true;
  for (const std::string& p : pages()) ctl(p).visible = false;
  const std::string& stored = ctl("Label69").text();
  for (std::size_t n = 1; n <= kProgrammes.size(); ++n)
    if (stored == std::to_string(n)) ctl(kProgrammes[n - 1].frame).visible = true;
}

// n must lie between 1 and 19, as the menu items supply it; it is used as an index without a
// check. The commit at once stores the choice before another control can change the field.
void SettingsScreen::chooseProgramme(int n) {
  showPage(kProgrammes[static_cast<std::size_t>(n - 1)].frame);
  clickCue();
  ctl("Label69").setText(std::to_string(n));
  commit();
  ctl("ggg").visible = false;
}

// Writes "60" into empty boxes only and leaves any other text alone, so running it repeatedly
// changes nothing more. openSummaryPage passes true to include the speed round; the time page and
// the exit pass false.
void SettingsScreen::emptyTimeFill(bool withSpeedRound) {
  for (const char* box : kTimeBoxes)
    if (ctl(box).text().empty()) ctl(box).setText("60");
  if (withSpeedRound && ctl(kSpeedTimeBox).text().empty()) ctl(kSpeedTimeBox).setText("60");
}

void SettingsScreen::openAnswerTimePage() {
  showPage("Frame36");
  // The fill runs on opening, so a box emptied by a click on an earlier visit shows "60" again
  // instead of a blank.
  emptyTimeFill(false);
}

void SettingsScreen::chooseTileCount(const std::string& box, const std::string& option, const std::string& value) {
  // The summary label of the same field may hold a step not stored yet; storing it first lets the
  // choice made now be the one that stays.
  commit();
  ctl(box).setText(value);
  // Greys the options of this frame alone, leaving the choices in the other five as they are.
  // Clicking Label27 writes "08" to Text7, greys Label28, Label27 and Label16, and then turns
  // Label27 green.
  for (const TileFrame& f : kTileFrames)
    if (box == f.box)
      for (const char* o : f.options) ctl(o).fore = kLightGrey;
  // Has to follow the loop, which greys the chosen option along with its neighbours.
  ctl(option).fore = kGreen;
  commit();
}

// Changes the texts of the twelve bound boxes, whatever number of groups is set. "100" just fits
// their limit of three characters.
void SettingsScreen::scoreReset() {
  for (int g = 1; g <= 12; ++g) ctl("tt" + std::to_string(g)).setText("100");
}

void SettingsScreen::setSummaryValues() {
  // Goes through the labels of the summary page, not the boxes of the other pages. This works
  // while that page is hidden too, because the labels are bound to the fields.
  for (auto [label, value] : kAutoValues) ctl(label).setText(value);
}

// The full automatic set-up. Besides the table values it turns the four 随机 fields to 不随机 and
// resets the base scores, neither of which the button on the summary page does.
void SettingsScreen::autoSetupMenu() {
  clickCue();
  showPage("Frame8");
  for (const char* box : {"Text1", "Text2", "Text5", "Text10"}) ctl(box).setText("不随机");
  // Stores the four 随机 fields together with any change still pending from another page, so that
  // the values set next start from a settled record and are not overridden by an older edit.
  commit();
  ctl("ggg").visible = false;
  setSummaryValues();
  scoreReset();
  commit();
}

// Leaves the page alone, since the button lies on the summary page itself. The commit follows at
// once, so the 29 values don't wait for the timer.
void SettingsScreen::autoSetupButton() {
  clickCue();
  setSummaryValues();
  commit();
}

void SettingsScreen::openSummaryPage() {
  // The first commit stores edits from the page being left. The fill then replaces empty times,
  // and the second commit stores those "60"s, so the summary labels on the same fields have values
  // to show when the page appears.
  commit();
  emptyTimeFill(true);
  commit();
  showPage("Frame8");
  ctl("ggg").visible = false;
}

void SettingsScreen::stepLabel(const std::string& name) {
  // Time is the starting value, so a name missing from the table would just open the answer-time
  // page. The wiring passes names from kSummarySteps only.
  Step step = Step::Time;
  for (auto [label, s] : kSummarySteps)
    if (name == label) step = s;
  rt::Control& label = ctl(name);
  // A copy of the old text, on which the cases below decide; setText then changes the label
  // without affecting the comparison.
  const std::string text = label.text();
  const double value = rt::valueOfText(text);
  switch (step) {
    // Cycles through 1 to 6: "3" becomes "4", and "6" gives 7, which is written as "1".
    case Step::Background: {
      double next = value + 1;
      label.setText(next == 7 ? "1" : rt::numberToText(next));
      break;
    }
    // The same stepping with four choices: "4" gives 5, which is written as "1".
    case Step::PictureSet: {
      double next = value + 1;
      label.setText(next == 5 ? "1" : rt::numberToText(next));
      break;
    }
    // Steps 6, 8, 12 and round again by arithmetic: 6 + 2 = 8 is kept, 8 + 2 = 10 is raised to 12,
    // and 12 + 2 = 14 goes back to 6. Reading a number lets it accept "06" like "6".
    case Step::TileByValue: {
      double next = value + 2;
      if (next == 10) next = 12;
      if (next == 14) next = 6;
      label.setText(rt::numberToText(next));
      break;
    }
    // The same cycle done by comparing texts: "6", "8", "12", then "6" again. Any other text is
    // left as it is.
    case Step::TileByText:
      if (text == "6")
        label.setText("8");
      else if (text == "8")
        label.setText("12");
      else if (text == "12")
        label.setText("6");
      break;
    // Times are typed, not stepped, so the click leads to the page with the boxes. Its fill turns
    // empty ones into "60" on the way.
    case Step::Time:
      openAnswerTimePage();
      break;
    case Step::Programme: {
      // Only the programmes 1 to 19 exist: after 19, or from anything that is not one of them,
      // the step starts again at 1.
      std::optional<double> n = rt::strictNumber(text);
      // The order of the tests matters: n is checked before it is read, and the range before the
      // cast, so the cast sees only values from 1 to 18. "18" gives 19, while "19", "2.5" and a
      // text that is no number give "1".
      bool known = n && *n >= 1 && *n <= 18 && *n == static_cast<int>(*n);
      label.setText(known ? rt::numberToText(*n + 1) : "1");
      break;
    }
    case Step::GroupCount: {
      // The marks are cleared first and the new frame whitened below. If the text is none of the
      // six counts, nothing is whitened here and the label keeps its text.
      highlightGroupCount("");
      static constexpr std::array<std::pair<const char*, const char*>, 6> kNext = {
          {{"2", "4"}, {"4", "6"}, {"6", "8"}, {"8", "10"}, {"10", "12"}, {"12", "2"}}};
      for (auto [from, to] : kNext) {
        // Text still holds the old count, and the loop stops after the first match, so one click
        // moves one step: "8" becomes "10" and whitens Frame18, and "12" goes round to "2" and
        // whitens Frame27.
        if (text != from) continue;
        label.setText(to);
        // One side is made a std::string so that the characters are compared; two plain pointers
        // would be compared by address.
        for (const GroupChoice& g : kGroupChoices)
          if (std::string(to) == g.value) ctl(g.frame).fore = kWhite;
        break;
      }
      break;
    }
  }
}

// The single way out of the screen, shared by the menu and the close box. Empty times are filled
// while the controls still exist, and the main screen is shown before this one is unloaded, which
// has to be the last step.
void SettingsScreen::settingsExit() {
  emptyTimeFill(false);
  clickCue();
  app().show("zhujm");
  app().unload(name());
}

// An empty form with just a style and a size. SettingsScreen::load loads it without showing it and
// sets its client size.
StyleSettingsScreen::StyleSettingsScreen(rt::App& app) : rt::Screen(app, "shezhi2") {
  design(R"design(
Form style=fixed pos=centre size=7275,5850
)design");
}

}  // namespace setup
