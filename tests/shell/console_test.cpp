// Start-up splash and main console: hand-over, password gate, notes panel, title colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/harness.h"
#include "support/sqlite_peer.h"

using testsupport::Db;
using testsupport::Harness;

namespace {

struct Console : ::testing::Test {
  Harness h;
  // Opens the console and puts the notes panel away.
  rt::Screen& console() {
    h.open("zhujm");
    EXPECT_TRUE(h.click("zhujm", "Command14"));
    return h.screen("zhujm");
  }
};

}  // namespace

TEST(Splash, HandsOverToTheConsoleAt14Seconds) {
  Harness h;
  h.start();
  rt::Control& player = h.ctl("zzz", "ShockwaveFlash1");
  EXPECT_TRUE(player.playing());
  EXPECT_EQ(player.movie(), h.contentPath("\\动画录像图片存放处\\片头背景动画\\片头.swf"));
  h.type("x");  // keys and clicks do not end the splash early
  h.advance(13999);
  EXPECT_TRUE(h.shown("zzz"));
  EXPECT_FALSE(h.loaded("zhujm"));
  h.advance(1);
  EXPECT_FALSE(h.loaded("zzz"));
  EXPECT_TRUE(h.shown("zhujm"));
  EXPECT_FALSE(h.app().ended());
}

TEST_F(Console, NotesPanelCoversTheConsole) {
  h.open("zhujm");
  EXPECT_FALSE(h.click("zhujm", "Command1"));
  EXPECT_TRUE(h.click("zhujm", "Command14"));
  EXPECT_TRUE(h.click("zhujm", "Command1"));
}

TEST_F(Console, EmptyPasswordShowsTheHintAndOpensWithAnEmptyBox) {
  console();
  ASSERT_TRUE(h.click("zhujm", "Command1"));
  EXPECT_TRUE(h.ctl("zhujm", "Label2").visible);
  EXPECT_EQ(h.ctl("zhujm", "Label2").text(), "默认口令为空,点击确定即可");
  EXPECT_TRUE(h.ctl("zhujm", "Text5").visible);
  EXPECT_EQ(h.screen("zhujm").focus(), &h.ctl("zhujm", "Text5"));
  ASSERT_TRUE(h.click("zhujm", "Command9"));
  EXPECT_TRUE(h.shown("chji1"));
  EXPECT_FALSE(h.loaded("zhujm"));
}

TEST_F(Console, ConfirmTakesAPressAnywhereOnItsFaceWhileTheHintShows) {
  // The hint lies over the top of the button row; a label never takes a press from a button.
  struct Case {
    const char* gate;
    const char* confirm;
    const char* target;
  } cases[] = {
      {"Command1", "Command9", "chji1"}, {"Command7", "Command2", "shezhi1"}, {"Command6", "Command3", "tiku2"}};
  for (const Case& c : cases) {
    rt::Screen& s = console();
    ASSERT_TRUE(h.click("zhujm", c.gate));
    ASSERT_TRUE(s.ctl("Label2").visible);
    const rt::Control& b = s.ctl(c.confirm);
    const double l = b.screenLeft(), t = b.screenTop();
    // Its neighbours, designed before it, overlap its sides by one pixel.
    for (double y = t; y < t + b.height; y += 15)
      for (double x = l + 15; x < l + b.width - 15; x += 15)
        ASSERT_EQ(s.controlAt(x, y), &b) << c.confirm << " at " << x << "," << y;
    // A press on the top edge, where the hint overlaps the face, opens the target.
    ASSERT_TRUE(h.clickAt("zhujm", l + b.width / 2, t + 15));
    EXPECT_TRUE(h.shown(c.target)) << c.confirm;
    h.app().dispatch([&] {
      h.app().unload(c.target);
      h.app().show("kling");
    });
  }
}

TEST_F(Console, OnlyTheExactPasswordOpens) {
  h.setField(Db::Contest, "p", "p", "Abc");
  struct Case {
    const char* typed;
    bool opens;
  } cases[] = {{"abc", false}, {" Abc", false}, {"Abc ", false}, {"", false}, {"Abc", true}};
  for (auto& c : cases) {
    console();
    h.click("zhujm", "Command7");
    EXPECT_FALSE(h.ctl("zhujm", "Label2").visible) << c.typed;
    h.type(c.typed);
    h.click("zhujm", "Command2");
    EXPECT_EQ(h.loaded("shezhi1"), c.opens) << c.typed;
    if (!c.opens) {
      EXPECT_EQ(h.ctl("zhujm", "l9").text(), "口令错误！");
      EXPECT_EQ(h.ctl("zhujm", "Text5").text(), c.typed);  // the typed text stays
      h.app().dispatch([&] {
        h.app().unload("zhujm");
        h.app().show("kling");
      });
    }
    h.app().dispatch([&] { h.app().unload("shezhi1"); });
  }
}

TEST_F(Console, SwitchingGatesUncoversOneConfirmAndKeepsTheTypedText) {
  console();
  h.click("zhujm", "Command7");
  h.type("xy");
  h.click("zhujm", "Command2");  // wrong password
  h.click("zhujm", "Command1");
  auto& s = h.screen("zhujm");
  EXPECT_FALSE(s.ctl("Command1").visible);
  EXPECT_TRUE(s.ctl("Command7").visible);  // covers its confirm again
  EXPECT_TRUE(s.ctl("Command6").visible);
  auto atCentreOf = [&](const char* name) {
    rt::Control& c = s.ctl(name);
    return s.controlAt(c.screenLeft() + c.width / 2, c.screenTop() + c.height / 2 + 100);
  };
  EXPECT_EQ(atCentreOf("Command9"), &s.ctl("Command9"));
  EXPECT_EQ(atCentreOf("Command2"), &s.ctl("Command7"));
  EXPECT_EQ(atCentreOf("Command3"), &s.ctl("Command6"));
  EXPECT_EQ(s.ctl("Text5").text(), "xy");
  EXPECT_EQ(s.ctl("l9").text(), "口令错误！");  // a later gate button does not bring back the prompt
}

TEST_F(Console, NotesFlagDecidesThePanel) {
  struct Case {
    const char* flag;
    bool shownAfterLoad;
    const char* storedAfterAck;
  } cases[] = {{"1", true, "2"}, {"2", false, "2"}, {"", true, ""}, {"3", true, "3"}};
  for (auto& c : cases) {
    h.setField(Db::Contest, "p", "提醒1", c.flag);
    h.open("zhujm");
    EXPECT_TRUE(h.ctl("zhujm", "Frame2").visible);
    h.advance(12);
    EXPECT_EQ(h.ctl("zhujm", "Frame2").visible, c.shownAfterLoad) << c.flag;
    if (c.shownAfterLoad) {
      ASSERT_TRUE(h.click("zhujm", "Command14"));
      EXPECT_FALSE(h.ctl("zhujm", "Frame2").visible);
    }
    h.advance(600);  // the colour cycle stores the flag
    EXPECT_EQ(h.field(Db::Contest, "p", "提醒1"), c.storedAfterAck) << c.flag;
    h.app().dispatch([&] {
      h.app().show("kling");
      h.app().unload("zhujm");
    });
  }
}

TEST_F(Console, ExitStoresTheAcknowledgedFlagFirst) {
  console();
  EXPECT_FALSE(h.click("zhujm", "Command14"));  // the panel is gone
  h.click("zhujm", "Command4");                 // within 600 ms of the acknowledgement
  EXPECT_TRUE(h.app().ended());
  EXPECT_EQ(h.field(Db::Contest, "p", "提醒1"), "2");
}

TEST_F(Console, TitleColoursCycleAndFollowTheDatabase) {
  auto& s = console();
  rt::Control& title = s.ctl("lblProductName");
  EXPECT_EQ(title.fore, 0xFFFFu);
  const rt::Colour expected[] = {0xFFC0FF, 0xFFC0C0, 0xC0FFFF, 0xC0E0FF, 0xFFC0FF};
  h.setField(Db::Contest, "shzh", "比赛名称", "新标题");
  for (rt::Colour c : expected) {
    h.advance(150);
    EXPECT_EQ(title.fore, c);
  }
  EXPECT_EQ(title.text(), "新标题");
}

TEST_F(Console, AboutBoxLeavesTheConsoleRunning) {
  auto& s = console();
  h.click("zhujm", "Command7");
  h.click("zhujm", "lblProductName");
  EXPECT_TRUE(h.shown("guyu"));
  EXPECT_TRUE(h.loaded("zhujm"));
  h.advance(150);
  EXPECT_EQ(s.ctl("lblProductName").fore, 0xFFC0FFu);
  EXPECT_FALSE(s.ctl("Command7").visible);
}

TEST(ConsoleFaults, UnreadableDatabaseGetsACaptionAndTheGateRefuses) {
  for (int variant = 0; variant < 2; ++variant) {
    Harness h;
    if (variant == 0) {
      std::ofstream(h.dbPath(Db::Contest), std::ios::trunc) << "Standard Jet DB garbage bytes";
    } else {
      h.exec(Db::Contest, "DELETE FROM p");
    }
    h.open("zhujm");
    h.advance(700);
    h.click("zhujm", "Command14");
    EXPECT_TRUE(h.ctl("zhujm", "lblProblem").visible) << variant;
    h.click("zhujm", "Command1");
    EXPECT_FALSE(h.ctl("zhujm", "Label2").visible) << variant;  // no hint of an empty password
    h.click("zhujm", "Command9");                               // empty box must not pass an unreadable password
    EXPECT_FALSE(h.loaded("chji1")) << variant;
    EXPECT_EQ(h.ctl("zhujm", "l9").text(), "口令读不出");
    EXPECT_FALSE(h.app().ended());
  }
}

// Another program holds the contest database's write lock (the sqlite3 shell in a transaction, a
// database browser's unsaved edit), taken before the start or once the console is up: the console
// reads on, as a reader may, and the show starts. The notes flag the console could not store waits,
// journalled, the line saying what waits and why, and is stored once the lock goes.
TEST(ConsoleFaults, AnotherProgramsWriteLockDoesNotStopTheStart) {
  for (bool beforeTheStart : {true, false}) {
    SCOPED_TRACE(beforeTheStart ? "locked before the start" : "locked once the console is up");
    Harness h;
    testsupport::SqlitePeer peer(h.dbPath(Db::Contest));
    ASSERT_TRUE(peer.running());
    auto lock = [&] { EXPECT_EQ(peer.run("BEGIN IMMEDIATE;"), ""); };
    if (beforeTheStart) lock();
    h.start();
    h.advance(14000);
    ASSERT_TRUE(h.shown("zhujm"));
    if (!beforeTheStart) lock();
    ASSERT_TRUE(h.click("zhujm", "Command14"));  // 知道了: the flag "2" to store
    h.advance(600);                              // the colour cycle's store meets the lock
    const rt::Control& line = h.ctl("zhujm", "lblProblem");
    EXPECT_TRUE(line.visible);
    EXPECT_EQ(line.text(), "尚未存入数据库（数据库正被另一个程序锁定），每秒重试：主界面须知的提醒：2");
    EXPECT_TRUE(std::filesystem::exists(h.dbPath(Db::Contest) + ".unsaved"));

    ASSERT_TRUE(h.click("zhujm", "Command1"));
    EXPECT_TRUE(h.ctl("zhujm", "Label2").visible) << "the stored (empty) password was not read";
    ASSERT_TRUE(h.click("zhujm", "Command9"));
    EXPECT_TRUE(h.shown("chji1")) << h.ctl("zhujm", "l9").text();
    EXPECT_EQ(h.field(Db::Contest, "p", "提醒1"), "1");

    EXPECT_EQ(peer.run("COMMIT;"), "");
    h.advance(1000);
    EXPECT_EQ(h.field(Db::Contest, "p", "提醒1"), "2");
    EXPECT_EQ(h.app().unsavedCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(h.dbPath(Db::Contest) + ".unsaved"));
  }
}
