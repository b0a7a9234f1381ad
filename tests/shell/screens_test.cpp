// Every screen the show opens by name exists, loads on a fresh program folder and unloads again.
#include <gtest/gtest.h>

#include "support/harness.h"

TEST(Screens, EveryScreenOfTheShowLoadsAndUnloads) {
  const char* names[] = {"zzz",    "zhujm", "kling",  "piantou", "guyu",    "tchu",    "bida1",   "bida2",
                         "bida3",  "qida1", "qida2",  "qida3",   "fexian1", "fexian2", "fexian3", "xzi",
                         "sudati", "qjal",  "lunshu", "jst",     "gzh1",    "gzh2",    "gzh3",    "chji",
                         "chji1",  "chji5", "chji6",  "shezhi1", "shezhi2", "tiku2",   "tiku1"};
  testsupport::Harness h;
  h.open("zhujm");  // keeps the program alive while the others come and go
  for (const char* n : names) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(h.app().knows(n));
    if (std::string(n) == "zhujm") continue;
    h.open(n);
    EXPECT_TRUE(h.screen(n).problem.empty()) << h.screen(n).problem;
    h.advance(200);
    h.app().dispatch([&] { h.app().unload(n); });
    EXPECT_FALSE(h.loaded(n));
  }
  EXPECT_FALSE(h.app().ended());
}
