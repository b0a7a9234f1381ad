// The usage panels of the program's screens: a usage text longer than its box can be read to its
// end with the box's scroll bar.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "data/schema.h"
#include "gui/gui.h"
#include "gui/sample_art.h"
#include "harness.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "screens.h"
#include "support/temp_dir.h"

namespace {

rt::MenuItem* usageItem(const std::vector<std::unique_ptr<rt::MenuItem>>& items) {
  for (const auto& m : items) {
    if (m->caption == "使用说明") return m.get();
    if (rt::MenuItem* inner = usageItem(m->items)) return inner;
  }
  return nullptr;
}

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
    rt::Services services;
    services.stores = &stores;
    services.fileExists = [](const std::string& p) { return platform::fileExists(p); };
    services.messageBox = [](const std::string&, const std::string&, rt::MessageIcon) {};
    rt::App app(std::move(services), dir.path());
    registerAllScreens(app);
    gui::Gui g(app);
    app.dispatch([&] { app.show(name); });
    g.advance(9000);  // past the introductions
    rt::MenuItem* item = usageItem(app.find(name)->menus());
    ASSERT_NE(item, nullptr);
    g.chooseMenu(*g.window(name), item);
    auto* box = qobject_cast<QPlainTextEdit*>(g.widget(name, "tttt"));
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

}  // namespace
