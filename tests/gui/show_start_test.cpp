// The start of a show through real widgets: the program as it starts, the splash, the console's
// buttons clicked with the mouse, the opening scoreboard.
#include <gtest/gtest.h>

#include "data/schema.h"
#include "gui/control_views.h"
#include "gui/gui.h"
#include "gui/sample_art.h"
#include "gui/screen_view.h"
#include "harness.h"
#include "platform/sqlite_store.h"
#include "platform/textfile.h"
#include "screens.h"
#include "show.h"
#include "support/temp_dir.h"

using guitest::clickWidget;
using guitest::Program;
using guitest::showing;

namespace {

TEST(ShowStart, TheOperatorOpensTheShowFromTheConsole) {
  guitest::qapp();
  TempDir dir;
  // As the program starts: content, sample pictures, every screen, the splash first.
  EXPECT_TRUE(data::bootstrapContent(dir.path()).problems.empty());
  EXPECT_TRUE(gui::writeSampleArt(dir.path()).problems.empty());
  platform::SqliteStoreFactory stores;
  std::vector<std::string> messages;
  rt::Services services;
  services.stores = &stores;
  services.fileExists = gui::withBuiltInArt([](const std::string& p) { return platform::fileExists(p); });
  services.messageBox = [&](const std::string&, const std::string& text, rt::MessageIcon) { messages.push_back(text); };
  rt::App app(std::move(services), dir.path());
  registerAllScreens(app);
  gui::Gui g(app);
  app.dispatch([&] { app.show("zzz"); });
  g.sync();
  ASSERT_TRUE(showing(g, "zzz"));

  // The splash hands over to the console after 14 seconds.
  g.advance(13900);
  EXPECT_TRUE(showing(g, "zzz"));
  g.advance(200);
  EXPECT_FALSE(showing(g, "zzz"));
  ASSERT_TRUE(showing(g, "zhujm"));

  // The notes panel covers the start button until it is put away.
  EXPECT_FALSE(clickWidget(g, "zhujm", "Command1"));
  ASSERT_TRUE(clickWidget(g, "zhujm", "Command14"));  // 知道了
  ASSERT_TRUE(clickWidget(g, "zhujm", "Command1"));   // 开始竞赛
  ASSERT_TRUE(clickWidget(g, "zhujm", "Command9"));   // 确  定, the default empty password
  g.sync();

  EXPECT_TRUE(showing(g, "chji1"));
  EXPECT_EQ(g.window("zhujm"), nullptr);
  EXPECT_FALSE(app.isLoaded("zhujm"));
  EXPECT_FALSE(app.ended());
  EXPECT_TRUE(messages.empty());
}

}  // namespace
