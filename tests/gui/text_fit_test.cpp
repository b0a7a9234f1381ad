// Texts of the program's screens against their boxes: a usage text longer than its box can be read
// to its end with the box's scroll bar; the first-start judges' names fit their labels.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "data/schema.h"
#include "gui/gui.h"
#include "gui/sample_art.h"
#include "gui/text.h"
#include "harness.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "screens.h"
#include "support/temp_dir.h"

namespace {

rt::MenuItem* itemCaptioned(const std::vector<std::unique_ptr<rt::MenuItem>>& items, const std::string& caption) {
  for (const auto& m : items) {
    if (m->caption == caption) return m.get();
    if (rt::MenuItem* inner = itemCaptioned(m->items, caption)) return inner;
  }
  return nullptr;
}

// One screen of the program on a program folder, shown through real widgets, with one of its
// menu items chosen.
struct Shown {
  std::unique_ptr<rt::App> app;
  std::unique_ptr<gui::Gui> gui;
};

Shown showWithMenu(const std::string& dir, platform::SqliteStoreFactory& stores, const std::string& name,
                   const std::string& caption) {
  rt::Services services;
  services.stores = &stores;
  services.fileExists = [](const std::string& p) { return platform::fileExists(p); };
  services.messageBox = [](const std::string&, const std::string&, rt::MessageIcon) {};
  Shown s{std::make_unique<rt::App>(std::move(services), dir), nullptr};
  registerAllScreens(*s.app);
  s.gui = std::make_unique<gui::Gui>(*s.app);
  s.app->dispatch([&] { s.app->show(name); });
  s.gui->advance(9000);  // past the introductions
  rt::MenuItem* item = itemCaptioned(s.app->find(name)->menus(), caption);
  EXPECT_NE(item, nullptr) << caption;
  if (item) s.gui->chooseMenu(*s.gui->window(name), item);
  return s;
}

}  // namespace

TEST(UsageText, ALongUsageTextScrollsToItsEnd) {
  guitest::qapp();
  TempDir dir;
  ASSERT_TRUE(data::bootstrapContent(dir.path()).problems.empty());
  platform::SqliteStoreFactory stores;
  std::vector<std::string> overflowing;
  for (const char* name :
       {"bida1",  "bida2",   "bida3",   "qida1",   "qida2", "qida3", "jst",   "xzi",     "sudati", "qjal",
        "lunshu", "fexian1", "fexian2", "fexian3", "chji",  "chji1", "chji5", "shezhi1", "tiku2",  "tiku1"}) {
    SCOPED_TRACE(name);
    Shown shown = showWithMenu(dir.path(), stores, name, "使用说明");
    auto* box = qobject_cast<QPlainTextEdit*>(shown.gui->widget(name, "tttt"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    QScrollBar* bar = box->verticalScrollBar();
    // The text's height against the box's, measured as the box lays it out.
    const bool longer =
        box->document()->size().height() * QFontMetricsF(box->font()).lineSpacing() > box->viewport()->height();
    if (!longer) continue;
    overflowing.push_back(name);
    EXPECT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    EXPECT_LE(box->cursorRect(end).bottom(), box->viewport()->height());  // the last line in sight
  }
  // The first required round's thirteen notes are longer than its box.
  EXPECT_NE(std::find(overflowing.begin(), overflowing.end(), "bida1"), overflowing.end());
}

TEST(SampleJudges, NamesFitTheirLabelsOnTheOpeningBoard) {
  guitest::qapp();
  TempDir dir;
  ASSERT_TRUE(data::bootstrapContent(dir.path()).problems.empty());
  platform::SqliteStoreFactory stores;
  Shown shown = showWithMenu(dir.path(), stores, "chji1", "评委介绍");
  for (int j = 1; j <= 6; ++j) {
    const std::string name = "lp" + std::to_string(j);
    auto* label = qobject_cast<QLabel*>(shown.gui->widget("chji1", name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_FALSE(label->text().isEmpty()) << name;
    const QSizeF need = gui::captionSize(label->text(), label->font(), 0, false);
    EXPECT_LE(need.width(), label->width()) << name << ": " << label->text().toStdString();
    EXPECT_LE(need.height(), label->height()) << name;
  }
}
