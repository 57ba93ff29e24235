/*
 * Replays stored spin results and checks both sides of the replay: a sound result must come
 * through without faults and with the right sums, and a broken one must yield the fault text that
 * names the damage. The hand-made cases start from LineOfThree or spell out a board of their own.
 * The later suites load the game content, generate results and replay them, so generator and
 * replay have to agree on the rules.
 */
#include <gtest/gtest.h>

#include "cascade/cascade_replay.h"
#include "cascade/result_generator.h"
#include "cascade/spin_library.h"
#include "tests/tools/tools_test_support.h"

namespace Zorbel::Content {
namespace {

using Testing::Rows;

// The string is the padding: one more symbol on top of each column, above whatever the board
// string holds there. It counts as part of the column when gaps are filled.
const BoardShape SHAPE{5, 5, "26415"};
// The first table goes by combo, the second by match length, and a match pays the product. The
// first match of a spin, with three symbols, pays 1.0 x 1.0 = 1.
const PayoutRules RULES({{1, 1.0f}, {2, 1.0f}, {3, 1.5f}}, {{3, 1.0f}, {4, 1.5f}, {5, 2.0f}});

// A line of three 1s at the bottom; three symbols wait above columns 0 to 2 and fall in calmly.
StoredResult LineOfThree() {
  // The bottom row comes first, so positions 0, 1 and 2 are the 111 of "11123", and "012ZZ" lies
  // above the five visible rows.
  return {Rows({"11123", "45645", "23012", "56354", "30421", "012ZZ"}), {Outcome{{{0, 1, 2}}, {}, {}, {}}}};
}

bool HasFault(const ReplayReport& report, const std::string& text) {
  for (const auto& fault : report.faults) {
    if (fault.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string AllFaults(const ReplayReport& report) {
  std::string text;
  for (const auto& fault : report.faults) {
    text += fault + "\n";
  }
  return text;
}

TEST(CascadeReplay, PlaysAMatchAndTheRefill) {
  const auto report = Replay(LineOfThree(), SHAPE, RULES);
  EXPECT_TRUE(report.Ok()) << AllFaults(report);
  EXPECT_EQ(report.ratio, 1);
  EXPECT_EQ(report.matches, 1);
  EXPECT_EQ(report.symbols, 33) << "28 symbols of the string and 5 of the padding";
}

TEST(CascadeReplay, ThePaddingFallsIntoView) {
  // Without waiting symbols the padding fills the three gaps; the board stays calm.
  auto result = LineOfThree();
  // Cuts off the sixth row. Columns 0, 1 and 2 then take 2, 6 and 4 from the padding, and the top
  // row reads 2 6 4 2 1, which holds no match.
  result.board.resize(25);
  const auto report = Replay(result, SHAPE, RULES);
  EXPECT_TRUE(report.Ok()) << AllFaults(report);
}

TEST(CascadeReplay, ComboRunsOverTheWholeSpin) {
  // Two lines of three in one outcome: combo 1 and 2 pay 1 each; the third match of a spin would pay 1.5 x 1.
  StoredResult result{Rows({"11123", "45645", "23012", "56354", "30111", "012ZZ", "ZZ634"}),
                      {Outcome{{{0, 1, 2}, {22, 23, 24}}, {}, {}, {}}}};
  // Column 2 loses two symbols, at positions 2 and 22, and has two waiting in the string, at 27
  // and 32, so its gaps close without the padding.
  const auto report = Replay(result, SHAPE, RULES);
  EXPECT_TRUE(report.Ok()) << AllFaults(report);
  EXPECT_EQ(report.ratio, 2);
}

struct FaultCase {
  const char* name;
  StoredResult result;
  const char* fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Takes the result by value, so each case edits a copy of its own and no change leaks into another
// case.
StoredResult Changed(StoredResult result, const std::function<void(StoredResult&)>& change) {
  change(result);
  return result;
}

class ReplayFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ReplayFaults, AreFound) {
  const auto report = Replay(GetParam().result, SHAPE, RULES);
  // Looks for one text among all the faults, because a single change may break several rules. The
  // bomb {1, 'B'} on a line of three serves two cases below: once for its shape, once for never
  // exploding.
  EXPECT_TRUE(HasFault(report, GetParam().fault)) << AllFaults(report);
}

// Two cases rest on counting a column together with its padding. In ShortColumnAtStart column 4
// has three digits in the string and one of padding, which makes 4 for 5 rows. In ColumnRunsDry
// column 0 starts with 5 + 1 symbols and loses the matched 1 and the collected V, which again
// leaves 4 for 5 rows.
INSTANTIATE_TEST_SUITE_P(
    CascadeReplay, ReplayFaults,
    testing::Values(
        FaultCase{"PositionWithoutSymbol",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            // Position 29 is the last Z of "012ZZ": inside the string, but an
                            // empty cell.
                            r.outcomes[0].matches[0] = {0, 1, 29};
                          }),
                  "which holds no symbol (Z)"},
        FaultCase{"PositionNotVisible",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            // Position 25 holds the 0 that waits above column 0. It is a real
                            // symbol, but it stands one row above the visible ones.
                            r.outcomes[0].matches[0] = {0, 1, 25};
                          }),
                  "which is not visible"},
        FaultCase{"PositionOutsideTheBoard",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            r.outcomes[0].matches[0] = {0, 1, 99};
                          }),
                  "outside the board"},
        FaultCase{"UnequalSymbols",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            // Position 5 holds a 4, so the match would consist of 1, 1 and 4.
                            r.outcomes[0].matches[0] = {0, 1, 5};
                          }),
                  "is not a match of equal symbols"},
        FaultCase{"UnplayedMatch", Changed(LineOfThree(), [](auto& r) { r.outcomes.clear(); }),
                  "ends with a match at positions 0,1,2"},
        FaultCase{"ExplosionWithoutBomb", Changed(LineOfThree(), [](auto& r) { r.outcomes[0].explosions = {{3}}; }),
                  "more explosions than bombs formed"},
        FaultCase{"BombFromALineOfThree",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            r.outcomes[0].bombs = {{1, 'B'}};
                          }),
                  "its shape forms none"},
        FaultCase{"BombsOutOfTextOrder",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            // Bombs are listed in the order of their positions as text, where "10"
                            // comes before "2". Numeric order is the fault here.
                            r.outcomes[0].bombs = {{2, 'B'}, {10, 'B'}};
                          }),
                  "bomb at position 10 is listed after 2"},
        FaultCase{"BombNeverExplodes",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            // The only outcome forms this bomb, so there is no later outcome in
                            // which it could explode.
                            r.outcomes[0].bombs = {{1, 'B'}};
                          }),
                  "never explode"},
        FaultCase{"FourCollections",
                  StoredResult{Rows({"11123", "45645", "23012", "56354", "VVVV1", "012ZZ"}),
                               {Outcome{{{0, 1, 2}}, {}, {}, {20, 21, 22, 23}}}},
                  "takes a fourth bonus symbol"},
        FaultCase{
            "ColumnRunsDry",
            StoredResult{Rows({"11123", "V5645", "23012", "56354", "30421"}), {Outcome{{{0, 1, 2}}, {}, {}, {5}}}},
            "column 0 runs out of symbols"},
        FaultCase{"ShortColumnAtStart",
                  StoredResult{Rows({"11123", "45645", "23012", "5635Z", "3042Z"}), {Outcome{{{0, 1, 2}}, {}, {}, {}}}},
                  "column 4 holds 4 symbols"},
        FaultCase{"UncollectedPlaceholder",
                  StoredResult{Rows({"11123", "45645", "23012", "56354", "3042V"}), {Outcome{{{0, 1, 2}}, {}, {}, {}}}},
                  "holds 1 bonus placeholder(s) but collects 0"},
        FaultCase{"BombOnTheBoardString", Changed(LineOfThree(), [](auto& r) { r.board[9] = 'A'; }),
                  "holds digits, the placeholder V and Z only"},
        FaultCase{"LineOfFourWithoutItsBomb",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            r.board.resize(25);
                            // The bottom row becomes 1 1 1 1 3, a line of four, which must form a
                            // bomb.
                            r.board[3] = '1';
                            r.outcomes[0].matches[0] = {0, 1, 2, 3};
                          }),
                  "forms no bomb, but its shape forms 'B'"},
        FaultCase{"BombOnAnotherCellOfItsMatch",
                  Changed(LineOfThree(),
                          [](auto& r) {
                            r.board.resize(25);
                            r.board[3] = '1';
                            r.outcomes[0].matches[0] = {0, 1, 2, 3};
                            // Position 0 belongs to the match, but a line of four forms its bomb
                            // on the second cell, here position 1.
                            r.outcomes[0].bombs = {{0, 'B'}};
                          }),
                  "forms its bomb at position 0, but its shape forms it at position 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A generated result with a bomb, to break in the ways the explosion rules catch.
class GeneratedBomb : public testing::Test {
 protected:
  // A fatal failure in here keeps the test body from running, so the tests may index _formed + 1
  // and take the front of its explosions without checking again.
  void SetUp() override {
    const auto content = LoadGeneratorContent(Testing::ContentDir());
    _shape = content.shape;
    ResultGenerator generator(content.shape, content.digits, content.rules, 7);
    auto result = generator.Generate({4, 0, BombRule::REQUIRED}, 100000);
    ASSERT_TRUE(result.has_value());
    _result = *result;
    _rules = std::make_unique<PayoutRules>(content.rules);
    // Finds the first outcome that forms a bomb. The explosion belongs to the outcome after it,
    // which is why _formed + 1 has to exist as well.
    for (std::size_t k = 0; k < _result.outcomes.size(); ++k) {
      if (!_result.outcomes[k].bombs.empty()) {
        _formed = k;
        break;
      }
    }
    ASSERT_LT(_formed + 1, _result.outcomes.size());
    ASSERT_FALSE(_result.outcomes[_formed + 1].explosions.empty()) << "a bomb explodes in the outcome after it formed";
  }

  ReplayReport Play(const StoredResult& result) const { return Replay(result, _shape, *_rules); }

  BoardShape _shape;
  StoredResult _result;
  // Stays empty until SetUp has loaded the content. Play dereferences it, so Play may be called
  // only after that.
  std::unique_ptr<PayoutRules> _rules;
  std::size_t _formed = 0;
};

TEST_F(GeneratedBomb, PlaysAsMade) {
  const auto report = Play(_result);
  EXPECT_TRUE(report.Ok()) << AllFaults(report);
  EXPECT_EQ(report.ratio, 4);
  EXPECT_GT(report.bombsFormed, 0);
  EXPECT_EQ(report.explosions, report.bombsFormed);
}

// Each step damages a fresh copy of _result, so an expected fault cannot come from the step
// before.
TEST_F(GeneratedBomb, BrokenExplosionsAreFound) {
  auto noExplosion = _result;
  noExplosion.outcomes[_formed + 1].explosions.clear();
  EXPECT_TRUE(HasFault(Play(noExplosion), "never explode"));

  auto wrongKey = _result;
  auto& bomb = wrongKey.outcomes[_formed].bombs.front();
  // Gives a different key in every case: 'A' becomes 'B', and anything else becomes 'A'.
  bomb.second = bomb.second == 'A' ? 'B' : 'A';
  EXPECT_TRUE(HasFault(Play(wrongKey), "but its shape forms"));

  auto shortCover = _result;
  // The bomb and its key stay as they were. Only the last covered position goes, so the listed
  // area is one symbol short.
  shortCover.outcomes[_formed + 1].explosions.front().pop_back();
  EXPECT_TRUE(HasFault(Play(shortCover), "but the bomb covers"));

  auto unformed = _result;
  // The explosion in the next outcome stays in place and may cause further faults; the check looks
  // only for the one about the missing bomb.
  unformed.outcomes[_formed].bombs.clear();
  EXPECT_TRUE(HasFault(Play(unformed), "forms no bomb, but its shape forms"));
}

struct RequestCase {
  const char* name;
  ResultRequest request;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class GeneratedResults : public testing::TestWithParam<RequestCase> {};

TEST_P(GeneratedResults, ReplayToTheRequestedRatio) {
  const auto content = LoadGeneratorContent(Testing::ContentDir());
  ResultGenerator generator(content.shape, content.digits, content.rules, 11);
  const auto& request = GetParam().request;
  // All three results come from the same generator, so Generate has to keep its promise on
  // repeated calls too.
  for (int i = 0; i < 3; ++i) {
    const auto result = generator.Generate(request, 200000);
    ASSERT_TRUE(result.has_value());
    const auto report = Replay(*result, content.shape, content.rules);
    EXPECT_TRUE(report.Ok()) << AllFaults(report);
    EXPECT_EQ(report.ratio, request.ratio);
    // Compares the collected symbols and the placeholders separately, because a placeholder left
    // on the board would make the two counts differ.
    EXPECT_EQ(report.collected, request.placeholders);
    EXPECT_EQ(report.placeholders, request.placeholders);
    // BombRule::ANY promises nothing about bombs, so neither branch applies to it.
    if (request.bombs == BombRule::REQUIRED) {
      EXPECT_GT(report.bombsFormed, 0);
    }
    if (request.bombs == BombRule::FORBIDDEN) {
      EXPECT_EQ(report.bombsFormed, 0);
    }
  }
}

// A request gives the ratio, the number of placeholders and the bomb rule. NearWin asks for 2
// placeholders at ratio 0, so collecting them must not pay anything by itself.
INSTANTIATE_TEST_SUITE_P(CascadeReplay, GeneratedResults,
                         testing::Values(RequestCase{"Calm", {0, 0, BombRule::ANY}},
                                         RequestCase{"NearWin", {0, 2, BombRule::ANY}},
                                         RequestCase{"SmallWin", {1, 0, BombRule::ANY}},
                                         RequestCase{"BonusWin", {5, 3, BombRule::ANY}},
                                         RequestCase{"WinWithBomb", {3, 0, BombRule::REQUIRED}},
                                         RequestCase{"WinWithoutBomb", {3, 0, BombRule::FORBIDDEN}},
                                         RequestCase{"BigWin", {50, 0, BombRule::ANY}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Zorbel::Content
