// The question-bank editor tiku1: every bank in bound boxes with its own record bar (changes are
// stored when the record is left or the editor unloads), and the 30-point risk questions, whose
// texts live in one pair of text files per question and are saved by the editor's own buttons.
#include <array>

#include "data/paths.h"
#include "data/problem_line.h"
#include "runtime/values.h"
#include "setup/setup.h"
#include "setup/textsave.h"

namespace setup {

namespace {

// The status line and the usage panel lie in front of the six pages.
constexpr const char* kDesignHead = R"design(
Form caption="题库设置" style=fixed pos=centre size=15240,10470 back=&HC0
Data Data1 table=第一轮b
Data Data2 table=第一轮q
Data Data3 table=第一轮g
Data Data4 table=第二轮b
Data Data5 table=第二轮q
Data Data6 table=第二轮g
Data Data7 table=第三轮g
Data Data8 table=第三轮q
Data Data9 table=第三轮b
Data Data10 table=风险10分
Data Data11 table=风险20分
Data Data25 table=小组1
Data Data13 table=情景案例
Data Data14 table=论述题
Data Data26 table=加赛题
Label lblProblem at=240,10020,14760,375 font=宋体,12,bold fore=&HFFFFFF back=&HC0 hidden
Frame ggg at=2640,2640,8175,6855 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HFFFF hidden caption="使用说明"
Button hhhhh in=ggg at=7800,120,255,255 font=宋体,14.25,bold caption="×"
TextBox tttt in=ggg at=120,480,7935,6255 font=楷体_GB2312,15.75,bold fore=&HFF0000 back=&HC0C0C0 multiline
Frame Frame1 at=120,360,15000,9600 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 caption="个人必答题题目及答案"
Frame Frame5 at=120,360,15000,9600 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 hidden caption="抢答题题目及答案"
Frame Frame13 at=120,360,15000,9600 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 hidden caption="风险题题目及答案"
Frame Frame42 at=120,360,15000,9600 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 hidden caption="加赛题"
Frame Frame31 at=120,360,15000,9600 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 hidden caption="小组必答、情景案例、论述题目及答案"
Frame Frame9 at=120,360,15000,9600 font=楷体_GB2312,15.75,bold fore=&HFFFF back=&HC0 hidden caption="观众题题目及答案"
Frame Frame16 in=Frame13 at=10080,480,4800,8880 font=楷体_GB2312,14.25,bold fore=&HFFFF back=&HC0 caption="三十分风险题"
Label lblRiskNo in=Frame16 at=240,480,585,375 font=楷体_GB2312,12,bold fore=&HFFFF back=&HC0 caption="题号"
TextBox Text34 in=Frame16 at=840,420,735,420 font=楷体_GB2312,14.25,bold fore=&HFFFF back=&HC0 locked text="0"
Frame Frame18 in=Frame16 at=1680,360,1560,900 font=宋体,9,bold fore=&HFFFF back=&HC0 caption="选 择"
Button Command2 in=Frame18 at=120,360,660,420 back=&HC0C0C0 caption="上一题"
Button Command1 in=Frame18 at=780,360,660,420 back=&HC0C0C0 caption="下一题"
)design";

// Follows the save frames that designText writes in between. The design order is also the tab
// order, so Text35 and Text36 come after the step and save buttons.
constexpr const char* kDesignTail = R"design(
Label lblRiskQ in=Frame16 at=240,1380,615,375 font=楷体_GB2312,12,bold fore=&HFFFF back=&HC0 caption="题目"
TextBox Text35 in=Frame16 at=240,1800,4320,3120 font=楷体_GB2312,12,bold fore=&HFFFF back=&HC0 multiline scroll=v
Label lblRiskA in=Frame16 at=240,5100,615,375 font=楷体_GB2312,12,bold fore=&HFFFF back=&HC0 caption="答案"
TextBox Text36 in=Frame16 at=240,5520,4320,3120 font=楷体_GB2312,12,bold fore=&HFFFF back=&HC0 multiline scroll=v
Timer tmStatus interval=1 on
Menu 第一轮 caption="个人必答题"
Menu 第二轮 caption="抢答题"
Menu 第四轮 caption="风险题"
Menu 论述题 caption="加赛题"
Menu 小组必答 caption="小组题\\情景案例\\论述题"
Menu 第三轮 caption="观众题"
Menu 帮助 caption="帮助"
Menu 使用说明 in=帮助 caption="使用说明"
Menu 关于 in=帮助 caption="关于"
Menu 完毕 caption="设置完毕"
Menu 返回上一级 in=完毕 caption="返回上一级"
Menu 返回主界面 in=完毕 caption="返回主界面"
)design";

constexpr std::array<const char*, 6> kPages = {"Frame1", "Frame5", "Frame13", "Frame42", "Frame31", "Frame9"};

// One bank editor: where it lies, its caption, its data source and boxes, its bar's caption.
struct BankEditor {
  const char* page;
  int left;
  const char* caption;
  // Also the stem of the names made for this bank: Data1 gives the frame fraData1 and the buttons
  // Data1First, Data1Prev, Data1Next and Data1Last.
  const char* data;
  const char* number;
  const char* question;
  const char* answer;
  const char* bar;
};
// The constructor copies the rows into banks_ in this order and refreshStatus pairs the two by
// index, so they must stay in step; the order also decides which bank's trouble is named first. On
// Frame13 the third column, at 10080, belongs to Frame16.
constexpr std::array<BankEditor, 15> kBankEditors = {{
    {"Frame1", 120, "必答题第一轮", "Data1", "Text1", "Text2", "Text3", "共 12 题"},
    {"Frame1", 5100, "必答题第二轮", "Data4", "Text10", "Text11", "Text12", "共 12 题"},
    {"Frame1", 10080, "必答题第三轮", "Data9", "Text27", "Text26", "Text25", "共 12 题"},
    {"Frame5", 120, "抢答题", "Data2", "Text4", "Text5", "Text6", "共 12 题"},
    {"Frame5", 5100, "抢答题第二轮", "Data5", "Text14", "Text13", "Text15", "共 12 题"},
    {"Frame5", 10080, "抢答题第三轮", "Data8", "Text23", "Text24", "Text22", "共 12 题"},
    {"Frame9", 120, "观众题第一轮", "Data3", "Text7", "Text8", "Text9", " 共 3 题"},
    {"Frame9", 5100, "观众题第二轮", "Data6", "Text17", "Text16", "Text18", " 共 3 题"},
    {"Frame9", 10080, "观众题第三轮", "Data7", "Text20", "Text21", "Text19", " 共 3 题"},
    {"Frame13", 120, "十分风险题", "Data10", "Text28", "Text29", "Text30", "共 12 题"},
    {"Frame13", 5100, "二十分风险题", "Data11", "Text32", "Text31", "Text33", "共 12 题"},
    {"Frame31", 120, "情景案例题", "Data13", "Text78", "Text77", "Text76", "共 12 题"},
    {"Frame31", 5100, "小组必答题", "Data25", "Text50", "Text51", "Text52", "共 12 题"},
    {"Frame31", 10080, "论述题", "Data14", "Text79", "Text80", "Text81", "共 12 题"},
    {"Frame42", 120, "加赛题", "Data26", "Text56", "Text55", "Text54", "共 5 题"},
}};

// Question N's save button is Command(4N); its frame Framef(N).
std::string saveButton(int n) { return "Command" + std::to_string(4 * n); }
std::string saveFrame(int n) { return "Framef" + std::to_string(n); }

constexpr std::array<const char*, 12> kNumerals = {"一", "二", "三", "四", "五",   "六",
                                                   "七", "八", "九", "十", "十一", "十二"};

// The 250 here and in checkLength's message is plain text; the check itself compares with
// kBankTextLimit, so all three must change together.
constexpr const char* kUsage =
    "题库设置使用方法：\r\n"
    "1、可设置各轮次题目及答案。\r\n"
    "2、除30分风险题字数无限制外，其他题型题目及答案的字数各限定在250字符（125个汉字）以内，否则出现错误提示，减少到"
    "250字符以内可继续。\r\n"
    "3、除30分风险题外输入时只需将题目输入相应文本框即可，点击箭头可进行下一题输入。\r\n"
    "4、30分风险题输入题目及答案后，在点击下一题之前，须点击右侧的保存按钮，否则题目不被存储。\r\n";

// Joins head, save frames, tail and bank editors into one table for design(). Parents stand before
// what lies in them, and data sources before the boxes bound to them. The shared pieces `in` and
// `text` begin with their own blank, and each entry must end with a line break, since the table
// holds one item per line.
std::string designText() {
  std::string d = kDesignHead;
  // The twelve save frames lie on one place beside "选 择"; only the shown question's is visible.
  for (int n = 1; n <= 12; ++n)
    d += "Frame " + saveFrame(n) +
         " in=Frame16 at=3360,360,1320,900 font=宋体,9,bold fore=&HFFFF back=&HC0 hidden caption=第" +
         kNumerals[static_cast<std::size_t>(n - 1)] + "题\nButton " + saveButton(n) + " in=" + saveFrame(n) +
         " at=180,360,960,420 caption=\"保 存\"\n";
  d += kDesignTail;
  for (const BankEditor& b : kBankEditors) {
    const std::string frame = std::string("fra") + b.data, in = " in=" + frame;
    const std::string text = " font=楷体_GB2312,12,bold fore=&HFFFF back=&HC0";
    d += "Frame " + frame + " in=" + b.page + " at=" + std::to_string(b.left) +
         ",480,4800,8880 font=楷体_GB2312,14.25,bold fore=&HFFFF back=&HC0 caption=" + b.caption + "\n";
    d += "Label lblNo" + std::string(b.data) + in + " at=240,480,585,375" + text + " caption=题号\n";
    d += "TextBox " + std::string(b.number) + in + " at=840,420,735,420" + text + " locked bind=" + b.data + ".题号\n";
    // The record bar: first, previous, the fixed caption, next, last.
    const std::string bar = std::string(b.data), btn = " font=宋体,9,bold back=&HC0C0C0";
    d += "Button " + bar + "First" + in + " at=1680,420,375,420" + btn + " caption=|◀\n";
    d += "Button " + bar + "Prev" + in + " at=2055,420,375,420" + btn + " caption=◀\n";
    d += "Label " + bar + "Bar" + in +
         " at=2430,420,1200,420 font=宋体,10.5,bold fore=&H0 back=&HE0E0E0 align=center caption=\"" + b.bar + "\"\n";
    d += "Button " + bar + "Next" + in + " at=3630,420,375,420" + btn + " caption=▶\n";
    d += "Button " + bar + "Last" + in + " at=4005,420,375,420" + btn + " caption=▶|\n";
    d += "Label lblQ" + bar + in + " at=240,1080,615,375" + text + " caption=题目\n";
    d += "TextBox " + std::string(b.question) + in + " at=240,1500,4320,3600" + text +
         " multiline scroll=v bind=" + b.data + ".题目\n";
    d += "Label lblA" + bar + in + " at=240,5280,615,375" + text + " caption=答案\n";
    d += "TextBox " + std::string(b.answer) + in + " at=240,5700,4320,3000" + text +
         " multiline scroll=v bind=" + b.data + ".答案\n";
  }
  return d;
}

enum Move { First, Previous, Next, Last };

}  // namespace

// The design runs first because the lookups below need the names it makes; ctl throws on a missing
// one. The rest connects handlers: records and question files wait for load.
QuestionBankEditor::QuestionBankEditor(rt::App& app) : rt::Screen(app, "tiku1") {
  design(designText());
  ctl("tttt").setText(kUsage);
  ctl("tttt").caret = 0;  // the usage text opens at its first line

  // Complete before the handlers below keep pointers to its elements: adding a bank later could
  // move them and leave those pointers dangling.
  for (const BankEditor& e : kBankEditors) banks_.push_back({e.data, e.number, e.question, e.answer});
  for (const Bank& b : banks_) {
    for (const std::string& box : {b.question, b.answer}) {
      rt::Control& c = ctl(box);
      c.onChange = [this, &c] {
        // While the source fills the box from a record, reading() is true and the change does not
        // count. So edited_ holds just the boxes changed otherwise, and checkLength does not hold
        // the operator up over a long text that was already stored.
        if (c.boundTo && !c.boundTo->reading()) edited_.insert(&c);
      };
    }
    const Bank* bank = &b;
    ctl(b.data + "First").onClick = [this, bank] { navigate(*bank, First); };
    ctl(b.data + "Prev").onClick = [this, bank] { navigate(*bank, Previous); };
    ctl(b.data + "Next").onClick = [this, bank] { navigate(*bank, Next); };
    ctl(b.data + "Last").onClick = [this, bank] { navigate(*bank, Last); };
  }

  const std::array<std::pair<const char*, const char*>, 6> pageMenus = {{{"第一轮", "Frame1"},
                                                                         {"第二轮", "Frame5"},
                                                                         {"第四轮", "Frame13"},
                                                                         {"论述题", "Frame42"},
                                                                         {"小组必答", "Frame31"},
                                                                         {"第三轮", "Frame9"}}};
  for (auto [menu, page] : pageMenus) {
    std::string p = page;
    menuNamed(menu).onClick = [this, p] { showPage(p); };
  }
  menuNamed("使用说明").onClick = [this] { ctl("ggg").visible = true; };
  ctl("hhhhh").onClick = [this] { ctl("ggg").visible = false; };
  menuNamed("关于").onClick = [this] { this->app().show("guyu", name()); };
  menuNamed("返回上一级").onClick = [this] { leaveFor("tiku2"); };
  menuNamed("返回主界面").onClick = [this] { leaveFor("zhujm"); };

  ctl("Command1").onClick = [this] { stepRiskQuestion(+1); };
  ctl("Command2").onClick = [this] { stepRiskQuestion(-1); };
  // Each button keeps its own n, which matches the texts in the boxes because only the save frame
  // of the question in Text34 is visible. The names run from Command4 to Command48, clear of the
  // step buttons Command1 and Command2.
  for (int n = 1; n <= 12; ++n) ctl(saveButton(n)).onClick = [this, n] { saveRiskQuestion(n); };

  // The data sources read their records only after load returns, so the status check made during
  // load cannot know of a failed or empty bank. This tick makes it again, once.
  timer("tmStatus").onTick = [this] {
    timer("tmStatus").setEnabled(false);
    refreshStatus();
  };
}

// Sets the banks' database path before the sources read, then brings the risk page to question 1.
// Number box, visible save frame and texts must agree, as stepRiskQuestion works from the number
// in Text34.
void QuestionBankEditor::load() {
  for (const Bank& b : banks_) data(b.data).databaseName = app().path(data::kQuestionDb);
  showPage("Frame1");
  ctl("Text34").setText("1");
  ctl(saveFrame(2)).visible = false;
  ctl(saveFrame(1)).visible = true;
  loadRiskQuestion(1);
}

// Takes the same way out as the menu. The answer is false even when leaving succeeds, since
// leaveFor has then unloaded the screen itself; when a text is too long, the editor stays open
// with the message.
bool QuestionBankEditor::closeRequested() {
  leaveFor("zhujm");
  return false;
}

void QuestionBankEditor::showPage(const std::string& page) {
  for (const char* p : kPages) ctl(p).visible = false;
  ctl(page).visible = true;
}

// Returns false at the first edited text over the limit, with a message naming bank, question
// number and box; the caller must then stay on the record. A Chinese character takes two bytes in
// code page 936, so 126 of them make 252, past the 250 the message speaks of.
bool QuestionBankEditor::checkLength(const std::vector<const Bank*>& banks) {
  for (const Bank* b : banks)
    for (const std::string& box : {b->question, b->answer}) {
      rt::Control& c = ctl(box);
      if (!edited_.count(&c) || cp936Length(c.text()) <= kBankTextLimit) continue;
      std::string caption;
      for (const BankEditor& e : kBankEditors)
        if (b->data == e.data) caption = e.caption;
      refreshStatus("“" + caption + "”第" + ctl(b->number).text() + "题的" + (box == b->question ? "题目" : "答案") +
                    "超过250个字符（125个汉字），请删减后再继续。");
      return false;
    }
  return true;
}

// Moves one bank's record after checking just that bank's two texts. A refusal returns before the
// move and before the refreshStatus at the end, which would wipe the message.
void QuestionBankEditor::navigate(const Bank& b, int how) {
  if (!checkLength({&b})) return;
  rt::DataSource& ds = data(b.data);
  const std::size_t count = ds.recordCount();
  bool ok;
  // At either end a bar stays on the record it stands on (storing its changes); none adds one.
  switch (how) {
    case First:
      ok = ds.moveFirst();
      break;
    case Previous:
      ok = ds.position() == 0 ? ds.moveFirst() : ds.movePrevious();
      break;
    case Next:
      // Adding on the left holds for an empty bank too, where count - 1 would wrap round. With 12
      // records, position 11 gives 12 >= 12 and stays on the last.
      ok = ds.position() + 1 >= count ? ds.moveLast() : ds.moveNext();
      break;
    default:
      ok = ds.moveLast();
      break;
  }
  // After a failed move the marks stay, so the texts are checked again at the next attempt.
  if (ok) {
    edited_.erase(&ctl(b.question));
    edited_.erase(&ctl(b.answer));
  }
  refreshStatus();
}

// The file index is 1 for the answer and 0 for the question, as in saveRiskQuestion. Both boxes
// are overwritten, so unsaved text is gone, as kUsage warns. If both files have a problem the
// answer's is kept, and riskFileProblem_ lets later refreshes show it again.
void QuestionBankEditor::loadRiskQuestion(int n) {
  // A question whose files do not exist yet shows empty boxes; a file that cannot be read shows
  // an empty box and says so.
  const std::string what = "第" + std::to_string(n) + "题的";
  std::string answerProblem, questionProblem;
  ctl("Text36").setText(readTextFile(app().path(data::riskQuestionFile(n, 1)), what + "答案文件", answerProblem));
  ctl("Text35").setText(readTextFile(app().path(data::riskQuestionFile(n, 0)), what + "题目文件", questionProblem));
  riskFileProblem_ = answerProblem.empty() ? questionProblem : answerProblem;
  refreshStatus();
}

// From 3, +1 gives 4, shows Framef4 and hides Framef3. At 12, +1 is held at 12: before is then 11,
// whose frame is hidden already, and question 12 is read again from its files.
void QuestionBankEditor::stepRiskQuestion(int delta) {
  int n = static_cast<int>(rt::valueOfText(ctl("Text34").text())) + delta;
  if (n > 12) n = 12;
  if (n < 1) n = 1;
  ctl("Text34").setText(std::to_string(n));
  ctl(saveFrame(n)).visible = true;
  int before = n - delta;
  if (before >= 1 && before <= 12 && before != n) ctl(saveFrame(before)).visible = false;
  loadRiskQuestion(n);
}

// An empty refusal means success so far, and each step runs only while it is empty, so the
// operator reads the first one met. After a refusal the button stays enabled for another try.
void QuestionBankEditor::saveRiskQuestion(int n) {
  const std::string& answer = ctl("Text36").text();
  const std::string& question = ctl("Text35").text();
  // Nothing is written unless both texts can be: the answer file first, then the question file.
  std::string refusal = cp936Refusal(answer, "答案");
  if (refusal.empty()) refusal = cp936Refusal(question, "题目");
  if (refusal.empty()) refusal = saveTextFile(app().path(data::riskQuestionFile(n, 1)), answer, "答案");
  if (refusal.empty()) refusal = saveTextFile(app().path(data::riskQuestionFile(n, 0)), question, "题目");
  if (!refusal.empty()) {
    refreshStatus("第" + std::to_string(n) + "题" + refusal);
    return;
  }
  ctl(saveButton(n)).enabled = false;
  riskFileProblem_.clear();  // both files of the question shown now hold what it shows
  refreshStatus();
}

// One line, by rank: the caller's message, the risk files' problem, then the first bank that
// failed or is empty. The message is not kept, so the next call without one replaces it or hides
// the line.
void QuestionBankEditor::refreshStatus(const std::string& message) {
  std::string text = message.empty() ? riskFileProblem_ : message;
  for (std::size_t i = 0; i < banks_.size() && text.empty(); ++i) {
    rt::DataSource& ds = data(banks_[i].data);
    if (ds.failed())
      text = std::string("题库“") + kBankEditors[i].caption + "”" + data::whatFails(ds) + "：" +
             data::storeReason(ds.lastFault());
    else if (ds.isOpen() && !ds.hasRecord())
      text = std::string("题库“") + kBankEditors[i].caption + "”中没有题目。";
  }
  ctl("lblProblem").setText(text);
  ctl("lblProblem").visible = !text.empty();
}

// Checks the banks on all pages, hidden ones too, and stays if one text is too long. The risk
// texts are not looked at: their own buttons store them. unload comes last, and nothing of this
// object is used after it.
void QuestionBankEditor::leaveFor(const std::string& target) {
  std::vector<const Bank*> all;
  for (const Bank& b : banks_) all.push_back(&b);
  if (!checkLength(all)) return;
  app().show(target);
  app().unload(name());
}

}  // namespace setup
