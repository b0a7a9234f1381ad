// Password dialog: the old-password check, the new password, the access codes, the
// designated-group page and the buzzer-key page with its master-code unlock.
#include <gtest/gtest.h>

#include <fstream>

#include "data/paths.h"
#include "support/harness.h"

using testsupport::Db;
using testsupport::Harness;

namespace {

const char* const kKeyBoxes[] = {"anniu1", "anniu2", "anniu3",  "anniu4",  "anniu5",  "anniu6", "anniu7",
                                 "anniu8", "anniu9", "anniu10", "anniu11", "anniu12", "anniu1q"};

std::string keyField(int i) { return i < 12 ? data::buzzerKeyField(i + 1) : "qqn"; }

struct PasswordDialog : ::testing::Test {
  Harness h;
  // Opens the dialog as the console does and lets the focus timer run.
  rt::Screen& dialog() {
    h.open("kling");
    h.advance(10);
    return h.screen("kling");
  }
  // The access-code box, a code and its button.
  void accessCode(const char* code) {
    ASSERT_TRUE(h.click("kling", "lblPlatform"));
    h.type(code);
    ASSERT_TRUE(h.click("kling", "Command6"));
  }
  bool shownPage(const char* frame) { return h.ctl("kling", frame).visible; }
  bool backAtConsole() { return h.shown("zhujm") && !h.loaded("kling") && !h.app().ended(); }
};

}  // namespace

TEST_F(PasswordDialog, FocusGoesToTheOldPasswordBoxAfter10ms) {
  h.open("kling");
  h.type("x");  // nothing has the focus yet
  EXPECT_EQ(h.ctl("kling", "Text1").text(), "");
  h.advance(10);
  EXPECT_EQ(h.screen("kling").focus(), &h.ctl("kling", "Text1"));
  h.type("ab");
  EXPECT_EQ(h.ctl("kling", "Text1").text(), "ab");
  EXPECT_EQ(h.ctl("kling", "Text1").passwordChar, "*");
}

TEST_F(PasswordDialog, OldPasswordCheck) {
  struct Case {
    const char* stored;
    const char* typed;
    bool passes;
  } cases[] = {
      {"", "", true},         {"", "x", false},       {"Abc", "Abc", true},
      {"Abc", "abc", false},  {"Abc", "Abc ", false}, {"Abc", "mvto", true},
      {"Abc", "MVTO", false}, {"Abc", "kper", false},  // an access code typed here is an ordinary attempt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
    h.setField(Db::Contest, "p", "p", c.stored);
    rt::Screen& s = dialog();
    h.type(c.typed);
    ASSERT_TRUE(h.click("kling", "Command1"));
    EXPECT_EQ(shownPage("Frame3"), c.passes);
    EXPECT_EQ(shownPage("Frame2"), !c.passes);
    if (c.passes) {
      EXPECT_EQ(s.focus(), &s.ctl("Text2"));
    } else {
      EXPECT_EQ(s.ctl("L2").text(), "密码错误！重新输入！");
      EXPECT_EQ(s.ctl("Text1").text(), c.typed);
      EXPECT_TRUE(h.click("kling", "Command1"));  // any number of tries
    }
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("kling");
    });
  }
}

TEST_F(PasswordDialog, NewPasswordIsStoredAsTheDialogUnloadsAfterTheConsoleLoaded) {
  h.setField(Db::Contest, "p", "p", "old");
  dialog();
  h.type("old");
  h.click("kling", "Command1");
  h.type("New");
  ASSERT_TRUE(h.click("kling", "Command2"));
  EXPECT_TRUE(backAtConsole());
  EXPECT_EQ(h.field(Db::Contest, "p", "p"), "New");
  // The console read its record before the dialog stored the new password.
  EXPECT_EQ(h.ctl("zhujm", "Text6").text(), "old");
  // Its gate re-reads the record: the new password opens it.
  h.click("zhujm", "Command14");
  h.click("zhujm", "Command7");
  h.type("New");
  h.click("zhujm", "Command2");
  EXPECT_TRUE(h.shown("shezhi1"));
}

TEST_F(PasswordDialog, EmptyNewPasswordMeansNoPassword) {
  h.setField(Db::Contest, "p", "p", "old");
  dialog();
  h.type("mvto");
  h.click("kling", "Command1");
  h.click("kling", "Command2");
  EXPECT_TRUE(backAtConsole());
  EXPECT_EQ(h.field(Db::Contest, "p", "p"), "");
  h.click("zhujm", "Command14");
  h.click("zhujm", "Command1");
  EXPECT_EQ(h.ctl("zhujm", "Label2").text(), "默认口令为空,点击确定即可");
  EXPECT_TRUE(h.ctl("zhujm", "Label2").visible);
}

TEST_F(PasswordDialog, AccessCodeBoxLiesOverThePasswordBox) {
  dialog();
  EXPECT_FALSE(h.ctl("kling", "Text7").visible);
  ASSERT_TRUE(h.click("kling", "lblPlatform"));
  EXPECT_EQ(h.screen("kling").focus(), &h.ctl("kling", "Text7"));
  EXPECT_FALSE(h.click("kling", "Text1"));  // covered
  EXPECT_FALSE(h.click("kling", "Command1"));
  EXPECT_EQ(h.ctl("kling", "Text7").passwordChar, "*");

  struct Case {
    const char* code;
    const char* page;
  } cases[] = {{"kper", "Frame4"}, {"wafe", "Frame5"}, {"KPER", "Frame2"}, {"", "Frame2"}, {"wafex", "Frame2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    dialog();
    accessCode(c.code);
    for (const char* page : {"Frame2", "Frame3", "Frame4", "Frame5"})
      EXPECT_EQ(shownPage(page), std::string(page) == c.page) << page;
    EXPECT_FALSE(h.ctl("kling", "Text7").visible);
    EXPECT_FALSE(h.ctl("kling", "Command6").visible);
    if (std::string(c.page) == "Frame2") {
      EXPECT_EQ(h.ctl("kling", "L2").text(), "");  // no message
      EXPECT_EQ(h.ctl("kling", "Text7").text(), c.code);
      EXPECT_TRUE(h.click("kling", "Text1"));  // uncovered again
    }
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("kling");
    });
  }
}

TEST_F(PasswordDialog, DesignatedGroupPageClearsTheGroupWhenTheSwitchIsEmpty) {
  struct Case {
    const char* zb;
    const char* group;
    const char* storedGroup;
  } cases[] = {{"", "3", ""}, {"1", "3", "3"}, {" ", "Ab", "Ab"}, {"是", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.zb + "]");
    h.setField(Db::Contest, "shzh", "ZB", "old");
    h.setField(Db::Contest, "shzh", "ZB小组", "9");
    dialog();
    accessCode("kper");
    EXPECT_EQ(h.ctl("kling", "Text4").text(), "old");
    EXPECT_EQ(h.ctl("kling", "Text5").text(), "9");
    h.click("kling", "Text4");
    for (int i = 0; i < 3; ++i) h.key('\b');
    h.type(c.zb);
    h.click("kling", "Text5");
    h.key('\b');
    h.type(c.group);
    ASSERT_TRUE(h.click("kling", "Command3"));
    EXPECT_TRUE(backAtConsole());
    EXPECT_EQ(h.field(Db::Contest, "shzh", "ZB"), c.zb);
    EXPECT_EQ(h.field(Db::Contest, "shzh", "ZB小组"), c.storedGroup);
  }
}

TEST_F(PasswordDialog, LockedKeyPageStillStoresEveryKeyInLowerCase) {
  h.setField(Db::Contest, "anniu1", "an", "A");
  h.setField(Db::Contest, "anniu1", "ln", "Z");
  h.setField(Db::Contest, "anniu1", "qqn", "H");
  dialog();
  accessCode("wafe");
  for (const char* box : kKeyBoxes) {
    EXPECT_FALSE(h.ctl("kling", box).enabled) << box;
    EXPECT_EQ(h.ctl("kling", box).maxLength, 1) << box;
  }
  for (const char* box : {"Text8", "Text9", "Text15"}) EXPECT_FALSE(h.click("kling", box)) << box;
  EXPECT_FALSE(h.ctl("kling", "Text6").visible);
  ASSERT_TRUE(h.click("kling", "Command4"));
  EXPECT_TRUE(backAtConsole());
  EXPECT_EQ(h.field(Db::Contest, "anniu1", "an"), "a");
  EXPECT_EQ(h.field(Db::Contest, "anniu1", "ln"), "z");
  EXPECT_EQ(h.field(Db::Contest, "anniu1", "qqn"), "h");
  EXPECT_EQ(h.field(Db::Contest, "anniu1", "bn"), "2");  // the first-start keys stay as they were
}

TEST_F(PasswordDialog, KeyPageBoxesLieWhollyInFrontOfTheLabelsThatTouchThem) {
  // The page title reaches into the top of the key boxes and the key numbers into the top of the
  // title box: every corner of every box must still be the box's own, or its edge is cut off.
  dialog();
  accessCode("wafe");
  rt::Screen& s = h.screen("kling");
  std::vector<std::string> boxes(std::begin(kKeyBoxes), std::end(kKeyBoxes));
  for (const char* other : {"Text15", "Text8", "Text9", "Command4"}) boxes.push_back(other);
  for (const std::string& name : boxes) {
    const rt::Control& c = s.ctl(name);
    const double l = c.screenLeft(), t = c.screenTop(), r = l + c.width - 1, b = t + c.height - 1;
    const double corners[][2] = {{l + 1, t + 1}, {r, t + 1}, {l + 1, b}, {r, b}};
    for (const auto& p : corners) EXPECT_EQ(s.controlAt(p[0], p[1]), &c) << name << " at " << p[0] << "," << p[1];
  }
}

TEST_F(PasswordDialog, MasterCodeUnlocksOnTheKeystrokeThatCompletesIt) {
  dialog();
  accessCode("wafe");
  ASSERT_TRUE(h.click("kling", "Label4"));
  rt::Screen& s = h.screen("kling");
  EXPECT_EQ(s.focus(), &s.ctl("Text6"));
  EXPECT_EQ(s.ctl("Text6").passwordChar, "*");
  h.type("xmvto");  // the code with a character before it
  EXPECT_FALSE(s.ctl("anniu1").enabled);
  EXPECT_TRUE(s.ctl("Text6").visible);
  h.key(rt::key::Home);
  h.key(rt::key::Right);
  h.key('\b');  // deleting the first character leaves the whole code
  EXPECT_TRUE(s.ctl("anniu1").enabled);
  EXPECT_FALSE(s.ctl("Text6").visible);
  EXPECT_EQ(s.focus(), &s.ctl("anniu1"));
  for (const char* box : kKeyBoxes) EXPECT_TRUE(s.ctl(box).enabled) << box;
  for (const char* box : {"Text8", "Text9", "Text15"}) EXPECT_TRUE(s.ctl(box).enabled) << box;

  // Typed keys, upper case included; a key box takes one character.
  const char* typed[] = {"\bQR", "\bw", "\bE", "\b;", "\bt", "\bY", "\bu", "\bI", "\bo", "\bP", "\b[", "\bA", "\bM"};
  for (int i = 0; i < 13; ++i) {
    ASSERT_TRUE(h.click("kling", kKeyBoxes[i]));
    h.type(typed[i]);
  }
  EXPECT_EQ(s.ctl("anniu1").text(), "Q");
  h.click("kling", "Text15");
  h.type("!");
  h.click("kling", "Text8");
  h.type("b");
  ASSERT_TRUE(h.click("kling", "Command4"));
  EXPECT_TRUE(backAtConsole());
  const char* stored[] = {"q", "w", "e", ";", "t", "y", "u", "i", "o", "p", "[", "a", "m"};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(h.field(Db::Contest, "anniu1", keyField(i)), stored[i]) << keyField(i);
  const std::string title = h.field(Db::Contest, "shzh", "比赛名称");
  EXPECT_EQ(title.substr(title.size() - 1), "!");
  EXPECT_EQ(h.field(Db::Contest, "p", "版本"), "1.0b");
  // The console shows the new title from the first tick of its colour cycle.
  h.advance(150);
  EXPECT_EQ(h.ctl("zhujm", "lblProductName").text(), title);
}

TEST_F(PasswordDialog, MasterCodeTypedLetterByLetterUnlocksAtTheLastLetter) {
  dialog();
  accessCode("wafe");
  h.click("kling", "Label4");
  h.type("mvt");
  EXPECT_FALSE(h.ctl("kling", "anniu1").enabled);
  h.type("o");
  EXPECT_TRUE(h.ctl("kling", "anniu1").enabled);
}

TEST_F(PasswordDialog, HasNoWayOutButItsPages) {
  h.setField(Db::Contest, "p", "p", "secret");
  dialog();
  h.app().closeWindow("kling");
  h.key(0x1b);
  h.key('\r');
  EXPECT_TRUE(h.shown("kling"));
  EXPECT_FALSE(h.app().ended());
  EXPECT_TRUE(h.screen("kling").cancelButton.empty());
}

TEST(PasswordDialogFaults, UnreadableOrRecordlessDatabaseShowsACaptionAndNeverEnds) {
  struct Case {
    const char* what;
    const char* sql;  // null: the database file is garbage
    bool passwordReadable;
  } cases[] = {
      {"garbage file", nullptr, false},
      {"no password record", "DELETE FROM p", false},
      {"no key record", "DELETE FROM anniu1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    if (c.sql)
      h.exec(Db::Contest, c.sql);
    else
      std::ofstream(h.dbPath(Db::Contest), std::ios::trunc) << "Standard Jet DB garbage bytes";
    h.open("kling");
    h.advance(10);
    EXPECT_TRUE(h.ctl("kling", "lblProblem").visible);
    EXPECT_FALSE(h.ctl("kling", "lblProblem").text().empty());
    // An empty box does not match a password that could not be read.
    h.click("kling", "Command1");
    EXPECT_EQ(h.ctl("kling", "Frame3").visible, c.passwordReadable);
    if (!c.passwordReadable) {
      EXPECT_EQ(h.ctl("kling", "L2").text(), "口令无法读取！");
    }
    // The key page still opens, and its way back returns to the console.
    h.app().dispatch([&] {
      h.app().unload("kling");
      h.app().show("kling");
    });
    h.advance(10);
    h.click("kling", "lblPlatform");
    h.type("wafe");
    h.click("kling", "Command6");
    h.click("kling", "Label4");
    h.type("mvto");
    h.type("X");
    ASSERT_TRUE(h.click("kling", "Command4"));
    EXPECT_TRUE(h.shown("zhujm"));
    EXPECT_FALSE(h.app().ended());
  }
}
