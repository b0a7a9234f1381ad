/*
 * Builds a dialog from a design text whose data-bound boxes carry values to and from the contest
 * database. load() points the four data sources at that file, and a one-shot timer then sets the
 * focus and shows any data problem. The first page takes a password or, after a click on its
 * caption, an access code, and a match swaps in another frame by toggling visibility. Edits reach
 * the database through the bindings, not through explicit writes here. The storing handlers all
 * end in backToConsole(), which shows the console and then unloads this screen.
 */
#include <array>

#include "data/paths.h"
#include "runtime/values.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Four pages in Frame1, one shown at a time. On the old-password page the access-code box and its
// button lie over the password box and its button.
constexpr const char* kDesign = R"(
Form style=borderless pos=centre size=7545,4260 back=&HFF
Data Data1 table=p
Data Data2 table=shzh
Data a table=anniu1
Data Data3 table=shzh
Frame Frame1 at=120,120,7320,4050 back=&HFF
Label lblProblem in=Frame1 at=2160,120,5040,480 font=宋体,10.5,bold fore=&HFFFFFF back=&HFF wrap hidden
Label lblCompanyProduct in=Frame1 at=120,240,1935,360 font=宋体,18,bold fore=&HFFFF back=&HFF autosize caption="密码设置"
Image imgLogo in=Frame1 at=720,1440,975,1425 picture=art:logo stretch
Label lblWarning in=Frame1 at=120,3840,6765,195 fore=&HFFFF back=&HFF caption="警告:密码设置后，必须牢记！"
TextBox Text3 in=Frame1 at=0,0,0,0 hidden bind=Data1.p
Frame Frame2 in=Frame1 at=2640,960,3855,2775 back=&HFF
Label lblPlatform in=Frame2 at=360,360,1575,285 font=宋体,12,bold fore=&HFFFF back=&HFF align=right caption="输入原密码"
TextBox Text7 in=Frame2 at=840,1200,2055,495 font=宋体,15.75,bold fore=&H80FFFF back=&HFF8080 pw=* ime-off hidden
Button Command6 in=Frame2 at=2520,2160,975,375 caption="确  定" hidden
TextBox Text1 in=Frame2 at=840,1200,2055,495 font=宋体,15.75,bold fore=&H80FFFF back=&HFF8080 pw=* ime-off
Button Command1 in=Frame2 at=2520,2160,975,375 caption="确  定"
Label L2 in=Frame2 at=960,1800,1815,255 fore=&H80FFFF back=&HFF
Frame Frame3 in=Frame1 at=2640,960,3855,2775 back=&HFF hidden
Label Label1 in=Frame3 at=240,360,1575,285 font=宋体,12,bold fore=&HFFFF back=&HFF align=right caption="输入新密码"
TextBox Text2 in=Frame3 at=840,1200,2055,495 font=宋体,15.75,bold fore=&HFFFF back=&HFF8080 pw=* ime-off
Button Command2 in=Frame3 at=2520,2160,975,375 caption="确  定"
Frame Frame4 in=Frame1 at=2640,960,3855,2775 back=&HFF hidden
Label Label3 in=Frame4 at=480,240,1215,285 font=宋体,12,bold fore=&HFFFF back=&HFF align=right caption="Z  B "
TextBox Text4 in=Frame4 at=960,1200,855,495 font=宋体,15.75,bold fore=&H80FFFF back=&HFF ime-off bind=Data2.ZB
TextBox Text5 in=Frame4 at=2160,1200,855,495 font=宋体,15.75,bold fore=&H80FFFF back=&HFF ime-off bind=Data2.ZB小组
Button Command3 in=Frame4 at=1440,2040,975,375 caption="确  定"
Frame Frame5 in=Frame1 at=120,600,7095,3135 back=&HFF hidden
Label Label4 in=Frame5 at=120,120,4215,495 font=宋体,15,bold fore=&HFFFF back=&HFF caption="抢答器按钮设置"
TextBox anniu1 in=Frame5 at=240,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.an
TextBox anniu2 in=Frame5 at=750,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.bn
TextBox anniu3 in=Frame5 at=1260,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.cn
TextBox anniu4 in=Frame5 at=1770,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.dn
TextBox anniu5 in=Frame5 at=2295,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.en
TextBox anniu6 in=Frame5 at=2805,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.fn
TextBox anniu7 in=Frame5 at=3315,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.gn
TextBox anniu8 in=Frame5 at=3825,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.hn
TextBox anniu9 in=Frame5 at=4335,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.in
TextBox anniu10 in=Frame5 at=4845,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.jn
TextBox anniu11 in=Frame5 at=5355,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.kn
TextBox anniu12 in=Frame5 at=5880,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.ln
TextBox anniu1q in=Frame5 at=6360,480,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF maxlen=1 disabled bind=a.qqn
Label lblKey1 in=Frame5 at=240,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="1"
Label lblKey2 in=Frame5 at=750,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="2"
Label lblKey3 in=Frame5 at=1260,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="3"
Label lblKey4 in=Frame5 at=1770,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="4"
Label lblKey5 in=Frame5 at=2295,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="5"
Label lblKey6 in=Frame5 at=2805,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="6"
Label lblKey7 in=Frame5 at=3315,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="7"
Label lblKey8 in=Frame5 at=3825,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="8"
Label lblKey9 in=Frame5 at=4335,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="9"
Label lblKey10 in=Frame5 at=4845,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="10"
Label lblKey11 in=Frame5 at=5355,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="11"
Label lblKey12 in=Frame5 at=5880,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="12"
Label lblKeyq in=Frame5 at=6360,840,375,375 font=宋体,15,bold fore=&HFFFF back=&HFF align=center caption="主"
Label Label12 in=Frame5 at=240,1320,1035,255 fore=&HFFFF back=&HFF caption="主界面显示"
TextBox Text15 in=Frame5 at=1320,1200,2055,375 fore=&HFFFF back=&HFF disabled bind=Data3.比赛名称
TextBox Text8 in=Frame5 at=360,1680,1335,375 fore=&HFFFF back=&HFF disabled bind=Data1.版本
Label Label6 in=Frame5 at=720,2160,615,255 fore=&HFFFF back=&HFF caption="版本"
TextBox Text9 in=Frame5 at=2040,1680,1335,375 fore=&HFFFF back=&HFF disabled bind=Data1.更新
Label Label7 in=Frame5 at=2280,2160,975,255 fore=&HFFFF back=&HFF caption="更新日期"
TextBox Text6 in=Frame5 at=4560,2760,1095,375 font=宋体,15,bold fore=&HFFFF back=&HFF pw=* ime-off hidden
Button Command4 in=Frame5 at=5640,2760,1215,375 caption="返回主界面"
Timer Timer1 interval=10 on
)";

// The three codes of the dialog, compared exactly.
constexpr const char* kMasterCode = "mvto";
constexpr const char* kAccessCodeA = "kper";  // designated-group page
constexpr const char* kAccessCodeB = "wafe";  // buzzer-key page

// The key boxes of groups 1 to 12, then the host's.
constexpr std::array<const char*, 13> kKeyBoxes{"anniu1", "anniu2", "anniu3",  "anniu4",  "anniu5",  "anniu6", "anniu7",
                                                "anniu8", "anniu9", "anniu10", "anniu11", "anniu12", "anniu1q"};

}  // namespace

PasswordDialog::PasswordDialog(rt::App& app) : rt::Screen(app, "kling") {
  // The controls, the timer and the data sources are named in this text, so it has to run before
  // the lookups by name below.
  design(kDesign);

  // Works as a one-shot: the tick switches its own timer off first. Left on, it would fire again
  // every 10 ms and keep pulling the focus back to Text1 while the operator types in another box.
  timer("Timer1").onTick = [this] {
    timer("Timer1").setEnabled(false);
    setFocus(ctl("Text1"));
    showDataProblems();
  };
  ctl("Command1").onClick = [this] { checkOldPassword(); };
  ctl("Command2").onClick = [this] { storeNewPassword(); };
  // A click on the prompt caption brings up the access-code entry in the same place as the
  // password entry. The focus has to move with it, or typing would go on into the box underneath.
  ctl("lblPlatform").onClick = [this] {
    ctl("Text7").visible = true;
    ctl("Command6").visible = true;
    setFocus(ctl("Text7"));
  };
  ctl("Command6").onClick = [this] { openCodePage(); };
  ctl("Command3").onClick = [this] { storeDesignatedGroup(); };
  ctl("Label4").onClick = [this] {
    ctl("Text6").visible = true;
    setFocus(ctl("Text6"));
  };
  // Compared on each change of the text, so this box needs no confirm button: a partial entry does
  // nothing, and the keys unlock as soon as the whole text matches.
  ctl("Text6").onChange = [this] {
    if (ctl("Text6").text() == kMasterCode) unlockKeys();
  };
  ctl("Command4").onClick = [this] { storeKeys(); };
}

void PasswordDialog::load() {
  // Only the file is set here; the tables come from the design text. Data2 and Data3 both use
  // table shzh, one for the designated group and the other for the contest title.
  for (const char* d : {"Data1", "Data2", "a", "Data3"}) data(d).databaseName = app().path(data::kContestDb);
}

// Sets the text and the visibility together, so a call made after the trouble has passed also
// hides the line again.
void PasswordDialog::showDataProblems() {
  std::string text = dataProblem(*this);
  ctl("lblProblem").setText(text);
  ctl("lblProblem").visible = !text.empty();
}

// Ends in one of three ways: on to the new-password page, a message that the password cannot be
// read, or a message that it is wrong. The last two stay on this page and leave the entry in
// Text1.
void PasswordDialog::checkOldPassword() {
  const std::string& typed = ctl("Text1").text();
  // A stored password that could not be read is never taken for the empty one; the master code
  // does not depend on the database.
  rt::DataSource& pw = data("Data1");
  // Text3 is bound to Data1.p, so its text counts as the stored password only if the record has
  // been read.
  const bool storedKnown = pw.recordRead();
  if (typed == kMasterCode || (storedKnown && typed == ctl("Text3").text())) {
    // Frame2 and Frame3 have the same position and size, so one is hidden as the other is shown.
    ctl("Frame2").visible = false;
    ctl("Frame3").visible = true;
    setFocus(ctl("Text2"));
    return;
  }
  // Told apart from a wrong password, because typing it again would not help while the record is
  // unreadable; the problem line is refreshed to say what failed.
  if (!storedKnown) {
    ctl("L2").setText("口令无法读取！");
    showDataProblems();
    return;
  }
  ctl("L2").setText("密码错误！重新输入！");
}

void PasswordDialog::storeNewPassword() {
  // Assigning Text3 edits field p of the current record through its binding, so the source is put
  // on its first record beforehand.
  data("Data1").moveFirst();
  ctl("Text3").setText(ctl("Text2").text());
  // The console reads its records before the dialog unloads and stores the new password; its
  // gate re-reads the record before every check.
  backToConsole();
}

// A match replaces the password page with the page for that code. With any other entry Frame2
// stays, and hiding the code box and its button brings the password entry back into view without a
// message. Text7 keeps its text, so another click on the caption shows the earlier entry again.
void PasswordDialog::openCodePage() {
  const std::string& code = ctl("Text7").text();
  if (code == kAccessCodeA) {
    ctl("Frame2").visible = false;
    ctl("Frame4").visible = true;
  } else if (code == kAccessCodeB) {
    ctl("Frame2").visible = false;
    ctl("Frame5").visible = true;
  }
  ctl("Text7").visible = false;
  ctl("Command6").visible = false;
}

void PasswordDialog::storeDesignatedGroup() {
  // The second value is not kept without the first: if Text4 is empty and Text5 holds "3", both
  // are stored empty, while "q" and "3" are stored as typed.
  if (ctl("Text4").text().empty()) ctl("Text5").setText("");
  data("Data2").moveFirst();
  backToConsole();
}

// The boxes start out disabled in the design text, and nothing in this class disables them again,
// so they stay editable until the screen unloads.
void PasswordDialog::unlockKeys() {
  for (const char* box : kKeyBoxes) ctl(box).enabled = true;
  for (const char* box : {"Text8", "Text9", "Text15"}) ctl(box).enabled = true;
  // The code box is done with once it has matched, so it is hidden and the focus goes to the first
  // key box.
  ctl("Text6").visible = false;
  setFocus(ctl("anniu1"));
}

void PasswordDialog::storeKeys() {
  // Runs over all 13 boxes whether or not they were unlocked. Each holds at most one character, so
  // a key entered as "A" is stored as "a".
  for (const char* box : kKeyBoxes) ctl(box).setText(rt::asciiLower(ctl(box).text()));
  // Unloading stores the keys, the contest title and the version texts.
  backToConsole();
}

// Callers make this their last step, since the screen is on its way out afterwards. The console is
// shown before the unload, an order that storeNewPassword() takes into account.
void PasswordDialog::backToConsole() {
  app().show("zhujm");
  app().unload(name());
}

}  // namespace shell
