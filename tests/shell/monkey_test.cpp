// Every control and every menu item of every screen, clicked or chosen in turn with keys (Tab
// among them) typed and time passing in between: nothing may throw (a handler naming a control
// the screen lacks would end the real program) and nothing may end the program but its exits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const char* kScreens[] = {"zhujm", "kling",  "piantou", "guyu",    "tchu",    "bida1",   "bida2", "bida3",
                          "qida1", "qida2",  "qida3",   "fexian1", "fexian2", "fexian3", "xzi",   "sudati",
                          "qjal",  "lunshu", "jst",     "gzh1",    "gzh2",    "gzh3",    "chji",  "chji1",
                          "chji5", "chji6",  "shezhi1", "tiku2",   "tiku1"};

void collect(const rt::MenuItem& m, const std::string& prefix, std::vector<std::string>& out) {
  std::string path = prefix.empty() ? m.caption : prefix + ">" + m.caption;
  out.push_back(path);
  for (auto& c : m.items) collect(*c, path, out);
}

// Opens the screen on a fresh program folder, with the console loaded underneath so that
// closing the screen does not end the program.
std::unique_ptr<testsupport::Harness> fresh(const std::string& screen) {
  auto h = std::make_unique<testsupport::Harness>();
  h->open("zhujm");
  h->open(screen);
  h->advance(8000);  // past the introductions
  return h;
}

}  // namespace

TEST(Monkey, EveryControlAndMenuOfEveryScreenIsSafe) {
  // The program's exits: the console's two exit buttons and the exit dialog's 确定.
  const std::set<std::string> exits = {"click zhujm.Command4", "click zhujm.Command10", "click tchu.Command1"};
  for (const char* name : kScreens) {
    SCOPED_TRACE(name);
    auto h = fresh(name);
    std::vector<std::string> controls, menus;
    for (auto& c : h->screen(name).controls()) controls.push_back(c->name());
    for (auto& m : h->screen(name).menus()) collect(*m, "", menus);
    int clicked = 0;
    auto again = [&] {
      if (h->app().ended() || !h->loaded(name)) h = fresh(name);
    };
    // Runs one event; an event that ends the program must be one of its exits.
    auto event = [&](const std::string& what, const std::function<void()>& f) {
      const bool running = !h->app().ended();
      f();
      if (running && h->app().ended()) {
        EXPECT_TRUE(exits.count(what)) << what << " ended the program";
      }
    };
    for (const std::string& c : controls) {
      SCOPED_TRACE(c);
      try {
        again();
        rt::Control* ctl = h->screen(name).find(c);
        if (!ctl) continue;
        event("click " + std::string(name) + "." + c, [&] { clicked += h->app().click(*ctl) ? 1 : 0; });
        event("typing after " + c, [&] {
          h->type("1a/");
          h->key('\b');
          h->key(rt::key::Tab);
          h->type("2");
        });
        event("time after " + c, [&] { h->advance(120); });
      } catch (const std::exception& e) {
        ADD_FAILURE() << "click " << c << " threw: " << e.what();
        h = fresh(name);
      }
    }
    for (const std::string& m : menus) {
      SCOPED_TRACE(m);
      try {
        again();
        event("menu " + m, [&] { h->menu(name, m); });
        event("time after " + m, [&] { h->advance(1200); });
      } catch (const std::exception& e) {
        ADD_FAILURE() << "menu " << m << " threw: " << e.what();
        h = fresh(name);
      }
    }
    EXPECT_GT(clicked, 0);  // the walk reached the screen's controls
  }
}
