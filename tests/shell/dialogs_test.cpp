// About box and exit dialog: modeless over their caller, whose timers keep running, one of each.
#include <gtest/gtest.h>

#include <fstream>

#include "support/harness.h"

using testsupport::Db;
using testsupport::Harness;

namespace {

// Each test gets its own harness, and the helpers share it. console() must run before
// expectConsoleUntouched(), which checks the state that console() leaves behind.
struct Dialogs : ::testing::Test {
  Harness h;
  // The console with its notes put away and its gate armed, as a caller with state and timers.
  void console() {
    // The order matters: the notes panel covers the gate buttons until Command14 puts it away, and
    // Command7 must be pressed before typing so that the keys land in Text5.
    h.open("zhujm");
    h.click("zhujm", "Command14");
    h.click("zhujm", "Command7");
    h.type("ab");
  }
  // Shows the dialog from inside a dispatched event, naming the caller, without depending on a
  // console button that leads to it.
  void openOver(const std::string& dialog, const std::string& caller) {
    h.app().dispatch([&] { h.app().show(dialog, caller); });
  }
  // The caller went on: its colour cycle turned and its gate is as it was.
  void expectConsoleUntouched() {
    EXPECT_TRUE(h.shown("zhujm"));
    // A pressed gate button stays hidden, so a visible Command7 would mean the gate had been
    // reset. The "ab" must match what console() typed.
    EXPECT_FALSE(h.ctl("zhujm", "Command7").visible);
    EXPECT_EQ(h.ctl("zhujm", "Text5").text(), "ab");
  }
};

}  // namespace

TEST_F(Dialogs, AboutBoxShowsTheStoredVersionTexts) {
  h.setField(Db::Contest, "p", "版本", "2.5");
  h.setField(Db::Contest, "p", "更新", "2024-05-01");
  console();
  ASSERT_TRUE(h.click("zhujm", "Label1"));
  rt::Screen& about = h.screen("guyu");
  EXPECT_EQ(about.caption, "关于岚拓竞赛程序");
  EXPECT_EQ(about.owner, "zhujm");
  EXPECT_EQ(about.startPosition, rt::StartPosition::Manual);
  EXPECT_EQ(about.windowLeft, 2340);
  EXPECT_EQ(about.windowTop, 1935);
  EXPECT_EQ(about.ctl("lblVersion").text(), "2.5");
  EXPECT_EQ(about.ctl("Label4").text(), "2024-05-01");
  // Not refreshed while open; the next opening reads them again.
  h.setField(Db::Contest, "p", "版本", "2.6");
  // Two seconds pass so that a timer-driven refresh would have had time to show 2.6.
  h.advance(2000);
  EXPECT_EQ(about.ctl("lblVersion").text(), "2.5");
  // Closing unloads the box, so the click on the logo below loads a new one, which reads 2.6.
  ASSERT_TRUE(h.click("guyu", "cmdOK"));
  EXPECT_FALSE(h.loaded("guyu"));
  h.click("zhujm", "imgLogo");
  EXPECT_EQ(h.ctl("guyu", "lblVersion").text(), "2.6");
  EXPECT_FALSE(h.ctl("guyu", "lblProblem").visible);
}

TEST_F(Dialogs, AboutBoxClosesByButtonEnterEscOrCloseBoxAndLeavesTheCallerRunning) {
  console();
  const std::function<void()> closers[] = {
      [&] { h.click("guyu", "cmdOK"); },
      [&] { h.key('\r', "guyu"); },
      [&] { h.key(0x1b, "guyu"); },
      [&] { h.app().closeWindow("guyu"); },
  };
  for (const auto& close : closers) {
    h.click("zhujm", "lblProductName");
    ASSERT_TRUE(h.shown("guyu"));
    EXPECT_EQ(h.shownScreens().front(), "guyu");
    // The title changes colour every 150 ms and neighbouring colours in the cycle differ, so one
    // step is enough to tell a running timer from a stopped one.
    const rt::Colour before = h.ctl("zhujm", "lblProductName").fore;
    h.advance(150);
    EXPECT_NE(h.ctl("zhujm", "lblProductName").fore, before);  // the colour cycle runs under it
    close();
    EXPECT_FALSE(h.loaded("guyu"));
    expectConsoleUntouched();
  }
}

TEST_F(Dialogs, OpeningAnOpenDialogBringsTheSameOneToTheFront) {
  console();
  for (const char* dialog : {"guyu", "tchu"}) {
    SCOPED_TRACE(dialog);
    // Nothing closes the about box after the first turn, so the exit dialog is tested with it
    // still open.
    openOver(dialog, "zhujm");
    // The address is kept to show that the second opening reuses the loaded screen instead of
    // building another.
    rt::Screen* first = &h.screen(dialog);
    h.click("zhujm", "Text5");  // the console comes to the front
    EXPECT_EQ(h.shownScreens().front(), "zhujm");
    openOver(dialog, "zhujm");
    EXPECT_EQ(&h.screen(dialog), first);
    EXPECT_EQ(h.shownScreens().front(), dialog);
  }
}

TEST_F(Dialogs, ExitDialogCancelLeavesEverythingAsItWas) {
  console();
  // The first turn cancels with the button, the second with the close box. Each must unload the
  // dialog, so the next turn opens it anew.
  for (int way = 0; way < 2; ++way) {
    openOver("tchu", "zhujm");
    rt::Screen& exitDialog = h.screen("tchu");
    EXPECT_EQ(exitDialog.caption, "退出");
    EXPECT_EQ(exitDialog.style, rt::WindowStyle::ToolWindow);
    EXPECT_EQ(exitDialog.ctl("Label1").text(), "确定退出？");
    h.advance(300);
    if (way == 0)
      ASSERT_TRUE(h.click("tchu", "Command2"));
    else
      h.app().closeWindow("tchu");
    EXPECT_FALSE(h.loaded("tchu"));
    EXPECT_FALSE(h.app().ended());
    expectConsoleUntouched();
  }
}

TEST_F(Dialogs, ExitDialogConfirmEndsTheProgramAtOnce) {
  console();
  openOver("tchu", "zhujm");
  ASSERT_TRUE(h.click("tchu", "Command1"));
  EXPECT_TRUE(h.app().ended());
  EXPECT_TRUE(h.loaded("zhujm"));  // no screen unloaded
}

TEST(AboutBoxFaults, UnreadableDatabaseGetsACaption) {
  // The first turn overwrites the database file with text that is no database; the second keeps it
  // readable but leaves table p without rows. Both must end in the same caption and an empty
  // version.
  for (bool garbage : {true, false}) {
    Harness h;
    if (garbage)
      std::ofstream(h.dbPath(Db::Contest), std::ios::trunc) << "Standard Jet DB garbage bytes";
    else
      h.exec(Db::Contest, "DELETE FROM p");
    h.open("guyu");
    h.advance(1);
    EXPECT_TRUE(h.ctl("guyu", "lblProblem").visible) << garbage;
    EXPECT_EQ(h.ctl("guyu", "lblVersion").text(), "");
    // Enter must still close the box after a failed read, so the operator is not stuck in it.
    h.key('\r');
    EXPECT_FALSE(h.loaded("guyu"));
  }
}
