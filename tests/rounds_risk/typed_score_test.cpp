// A score typed into an unlocked score box and then left at once for another screen (a stake
// switch, programme 8's return to a later round, an exit that shows the next screen before it
// unloads the risk screens, the extra questions' way to the final scoreboard) is stored before the next screen reads,
// so the next screen builds on it and the screen left never writes it later over what was judged meanwhile.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/paths.h"
#include "risk_fixture.h"
#include "support/harness.h"
#include "support/write_lock.h"

namespace {

using testsupport::Db;
using testsupport::Harness;

std::string score(Harness& h, int g) { return h.field(Db::Contest, "01", data::scoreField(g)); }

// The operator unlocks the score boxes, clicks group 2's box, wipes it and types `value`.
void typeScore(Harness& h, const std::string& screen, const std::string& value) {
  ASSERT_TRUE(h.menu(screen, "管理>成绩锁定>解除"));
  ASSERT_TRUE(h.click(screen, "tt2"));
  for (int i = 0; i < 3; ++i) h.key('\b');
  h.type(value);
  ASSERT_EQ(h.ctl(screen, "tt2").text(), value);
}

struct Leaving {
  const char* what;
  const char* programme;
  // Menu choices on fexian1 that lead to the screen where the score is typed.
  std::vector<std::pair<std::string, std::string>> before;
  const char* from;
  const char* route;  // the menu that leaves `from` at once
  const char* to;
  int stake;  // what a correct answer on `to` adds
};

void PrintTo(const Leaving& l, std::ostream* os) { *os << l.what; }

class TypedScoreTest : public ::testing::TestWithParam<Leaving> {
 protected:
  Harness h;
  void SetUp() override {
    h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
    h.setField(Db::Contest, "shzh", "程序选择", GetParam().programme);
    risktest::fillRiskBank(h);
    h.open("fexian1");
    h.advance(7100);  // the introduction is over
    for (auto& [screen, route] : GetParam().before) ASSERT_TRUE(h.menu(screen, route));
  }
};

TEST_P(TypedScoreTest, TheNextScreenBuildsOnTheTypedScoreAndNothingOverwritesItsJudgement) {
  const Leaving& p = GetParam();
  typeScore(h, p.from, "150");
  ASSERT_TRUE(h.menu(p.from, p.route));
  ASSERT_TRUE(h.shown(p.to));
  EXPECT_EQ(score(h, 2), "150");
  EXPECT_EQ(h.ctl(p.to, "tt2").text(), "150");

  // Judged half a second later (once its introduction is over on a screen that has one).
  h.advance(500);
  for (int waited = 0; waited < 10000 && !h.click(p.to, "La2"); waited += 100) h.advance(100);
  ASSERT_TRUE(h.click(p.to, "jjf2"));
  const std::string judged = std::to_string(150 + p.stake);
  EXPECT_EQ(score(h, 2), judged);
  h.advance(3000);  // every loaded screen's save tick has run
  EXPECT_EQ(score(h, 2), judged);
  EXPECT_EQ(h.ctl(p.to, "tt2").text(), judged);
  if (h.loaded(p.from)) {
    EXPECT_EQ(h.ctl(p.from, "tt2").text(), judged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, TypedScoreTest,
    ::testing::Values(Leaving{"TenToTwenty", "1", {}, "fexian1", "选择分数>二十分风险题", "fexian2", 20},
                      Leaving{"TenToThirty", "1", {}, "fexian1", "选择分数>三十分风险题", "fexian3", 30},
                      Leaving{"TwentyToTen",
                              "1",
                              {{"fexian1", "选择分数>二十分风险题"}},
                              "fexian2",
                              "选择分数>十分风险题",
                              "fexian1",
                              10},
                      Leaving{"ThirtyToTwenty",
                              "1",
                              {{"fexian1", "选择分数>三十分风险题"}},
                              "fexian3",
                              "选择分数>二十分风险题",
                              "fexian2",
                              20},
                      Leaving{"ProgrammeEightToRoundTwo", "8", {}, "fexian1", "第2轮>确定(程序8专用)", "bida2", 10},
                      Leaving{"ProgrammeEightToRoundThree", "8", {}, "fexian1", "第3轮>确定(程序8专用)", "bida3", 10},
                      Leaving{"ToTheExtraQuestions", "1", {}, "fexian1", "顺序>加赛题>确定", "jst", 2}),
    [](const auto& info) { return std::string(info.param.what); });

// With another program holding the database's write lock, the typed score cannot be stored when
// the screen is left: the next screen still builds on it, and once the lock is gone the judged
// score is what stays.
TEST(TypedScoreLocked, ATypedScoreThatCannotBeStoredYetIsStillTheBaseOfTheNextJudgement) {
  Harness h;
  h.setField(Db::Contest, "shzh", "必答题随机", "不随机");
  risktest::fillRiskBank(h);
  h.open("fexian1");
  h.advance(7100);
  typeScore(h, "fexian1", "150");
  {
    testsupport::WriteLock lock(h.dbPath(Db::Contest), testsupport::WriteLock::Writer);
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(h.menu("fexian1", "选择分数>二十分风险题"));
    EXPECT_EQ(h.ctl("fexian2", "tt2").text(), "150");
    ASSERT_TRUE(h.click("fexian2", "La2"));
    ASSERT_TRUE(h.click("fexian2", "jjf2"));
    EXPECT_EQ(h.ctl("fexian2", "tt2").text(), "170");
    h.advance(2500);
    EXPECT_EQ(score(h, 2), "100");  // nothing could be stored
  }
  h.advance(3000);
  EXPECT_EQ(score(h, 2), "170");
  EXPECT_EQ(h.ctl("fexian1", "tt2").text(), "170");
  EXPECT_EQ(h.ctl("fexian2", "tt2").text(), "170");
}

}  // namespace
