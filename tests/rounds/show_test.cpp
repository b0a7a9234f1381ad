// Whole shows: for every programme number, "确定" on each round screen leads to the next screen
// of that programme's sequence, which takes the place of the one before it.
#include <gtest/gtest.h>

#include <sstream>

#include "support/harness.h"

using testsupport::Db;
using testsupport::Harness;

namespace {

struct Programme {
  const char* number;
  const char* sequence;  // screens after the opening scoreboard, blank-separated
  const char* last;      // what the last screen's "确定" does: a screen, or "" for nothing to try
};

const Programme kProgrammes[] = {
    {"1", "bida1 qida1 bida2 qida2 bida3 fexian1", "chji5"},
    {"2", "bida1 qida1 bida2 qida2 bida3 qida3 fexian1", "chji5"},
    {"3", "bida1 qida1 bida2 qida2 bida3 gzh3 fexian1", "chji5"},
    {"4", "bida1 qida1 gzh1 bida2 qida2 gzh2 bida3 qida3 gzh3 fexian1", "chji5"},
    {"5", "bida1 qida1 bida2 qida2 xzi bida3 qida3 gzh3 fexian1", "chji5"},
    {"6", "bida1 qida1 xzi qida2 bida3 qida3 gzh3 fexian1", "chji5"},
    {"7", "bida1 qida1 bida2 qida2 bida3 xzi fexian1", "chji5"},
    {"8", "bida1 qida1 fexian1", "chji5"},
    {"9", "bida1 xzi bida2 qida1 bida3 sudati qjal fexian1", "chji5"},
    {"10", "bida1 bida2 bida3 xzi qida1 qida2 sudati qjal fexian1", "chji5"},
    {"11", "bida1 bida2 bida3 qida1 xzi qida2 fexian1", "chji5"},
    {"12", "bida1 bida2 bida3 xzi qida1 fexian1", "chji5"},
    {"13", "bida1 qida1 bida2 qjal bida3 qida3 xzi fexian1", "chji5"},
    {"14", "bida1 bida2 bida3 qjal xzi qida1 qida2", ""},
    {"15", "bida1 bida2 bida3 qjal xzi qida1 qida2 fexian1", "chji5"},
    {"16", "bida1 bida2 bida3 qjal xzi lunshu qida1 qida2 chji5", ""},
    {"17", "bida1 bida2 bida3 qjal xzi lunshu gzh1 qida1 qida2 gzh2 fexian1", "chji5"},
    {"18", "bida1 bida2 qida1 fexian1", "chji5"},
    {"19", "bida1 qida1 bida2 qida2 bida3 sudati fexian1", "chji5"},
};

std::vector<std::string> words(const char* s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

TEST(Show, EveryProgrammeLeadsThroughItsSequence) {
  for (const Programme& p : kProgrammes) {
    SCOPED_TRACE(std::string("programme ") + p.number);
    Harness h;
    h.setField(Db::Contest, "shzh", "程序选择", p.number);
    h.open("chji1");
    ASSERT_TRUE(h.menu("chji1", "关闭成绩显示"));
    auto seq = words(p.sequence);
    for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
      const std::string& cur = seq[i];
      const std::string& next = seq[i + 1];
      ASSERT_TRUE(h.shown(cur)) << cur;
      h.advance(10000);  // past every introduction
      ASSERT_TRUE(h.menu(cur, "顺序>确定")) << cur;
      EXPECT_TRUE(h.shown(next)) << cur << " -> " << next;
      if (next == "chji5") break;  // the final board lies over the show's last screen
      EXPECT_FALSE(h.loaded(cur)) << cur;
    }
    const std::string& end = seq.back();
    if (std::string(p.last) == "chji5") {
      h.advance(10000);
      ASSERT_TRUE(h.menu(end, "顺序>结束>确定")) << end;
      EXPECT_TRUE(h.shown("chji5"));
      for (const char* risk : {"fexian1", "fexian2", "fexian3"}) EXPECT_FALSE(h.loaded(risk));
    }
    if (std::string(p.number) == "14") {
      h.advance(1000);  // the layout pass runs just after the load
      rt::MenuItem* ok = h.screen("qida2").menuByPath("顺序>本场竞赛结束");
      ASSERT_NE(ok, nullptr);
      EXPECT_FALSE(ok->enabled);
    }
    EXPECT_FALSE(h.app().ended());
  }
}
