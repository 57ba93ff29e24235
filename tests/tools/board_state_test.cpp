/*
 * Builds small 5 x 5 boards from strings and checks how they match, explode and refill. Position p
 * in a string means column p % 5 and row p / 5, with row 0 at the bottom. Stack turns the string
 * into a board whose symbol ids follow the order of adding, so on a full board ids and positions
 * are equal and the tables can name symbols by position.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "cascade/board_state.h"

namespace Zorbel::Content {
namespace {

// A 5 x 5 board without any line of equal digits: every row and every column holds five different digits.
const std::string FILLER =
    "23456"
    "34562"
    "45623"
    "56234"
    "62345";

// A Z uses up no id. In FILLER + "9ZZZZ" + "8ZZZZ" the 9 gets id 25 and the 8 gets id 26, although
// the 8 stands at position 30.
BoardState Stack(const std::string& board) {
  BoardState state(5, 5);
  for (std::size_t i = 0; i < board.size(); ++i) {
    if (board[i] != 'Z') {
      state.AddSymbol(static_cast<int>(i % 5), board[i]);
    }
  }
  return state;
}

// The filler with the digit 1 at the given positions (and any other keys set after).
std::string WithOnes(std::vector<int> ones, std::vector<std::pair<int, char>> others = {}) {
  std::string board = FILLER;
  for (int p : ones) {
    board[p] = '1';
  }
  // Applied last, so a key given here replaces a 1 at the same position.
  for (auto [p, key] : others) {
    board[p] = key;
  }
  return board;
}

// The three lists run in parallel: entry g of each describes group g. A bomb key of 0 with
// position -1 means that the shape forms no bomb.
struct MatchCase {
  const char* name;
  std::string board;
  std::vector<std::vector<int>> groups;  // positions, ordered by row then column
  std::vector<char> bombs;
  std::vector<int> bombAt;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class MatchShapes : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchShapes, FormTheirBombs) {
  const auto& c = GetParam();
  const auto state = Stack(c.board);
  const auto groups = state.FindMatches();
  // Has to end the test on a mismatch, because the loop uses the number of found groups to index
  // the expected lists.
  ASSERT_EQ(groups.size(), c.groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(groups[g].symbols, c.groups[g]);
    EXPECT_EQ(groups[g].bombKey, c.bombs[g]);
    EXPECT_EQ(groups[g].bombSymbol, c.bombAt[g]);
  }
}

// A line of four forms its bomb on the second cell (12 of 7, 12, 17, 22), a line of five on the
// middle one, an L or T where its arms meet. In the last case the V at 2 splits the row into 1 1 V
// 1, which leaves no run of three.
INSTANTIATE_TEST_SUITE_P(
    BoardState, MatchShapes,
    testing::Values(
        MatchCase{"LineOfThree", WithOnes({0, 1, 2}), {{0, 1, 2}}, {0}, {-1}},
        MatchCase{"VerticalLineOfFour", WithOnes({7, 12, 17, 22}), {{7, 12, 17, 22}}, {'B'}, {12}},
        MatchCase{"LShape", WithOnes({0, 1, 2, 5, 10}), {{0, 1, 2, 5, 10}}, {'A'}, {0}},
        MatchCase{"TShape", WithOnes({11, 12, 13, 17, 22}), {{11, 12, 13, 17, 22}}, {'A'}, {12}},
        MatchCase{"LineOfFive", WithOnes({20, 21, 22, 23, 24}), {{20, 21, 22, 23, 24}}, {'C'}, {22}},
        MatchCase{
            "TwoMatchesInBoardOrder", WithOnes({20, 21, 22, 0, 1, 2}), {{0, 1, 2}, {20, 21, 22}}, {0, 0}, {-1, -1}},
        MatchCase{"TwoInARowIsNoMatch", WithOnes({0, 1}), {}, {}, {}},
        MatchCase{"BonusSymbolBreaksTheLine", WithOnes({0, 1, 3}, {{2, 'V'}}), {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardState, OnlyTheVisibleCellsMatch) {
  // Column 0 holds three 1s, but the top one waits above the visible rows.
  auto state = Stack(WithOnes({15, 20}) + "1ZZZZ");
  EXPECT_TRUE(state.FindMatches().empty());
  // Id 0 is the bottom of column 0. Once the refill removes it, 15, 20 and 25 drop to rows 2, 3
  // and 4, which are all visible.
  state.Destroy(0);
  EXPECT_TRUE(state.FindMatches().empty()) << "a destroyed symbol keeps its cell until the refill";
  state.Refill();
  ASSERT_EQ(state.FindMatches().size(), 1u);
  EXPECT_EQ(state.FindMatches()[0].symbols, (std::vector<int>{15, 20, 25}));
}

struct CoverageCase {
  const char* name;
  std::string board;
  int bomb;
  char key;
  char colour;
  std::vector<int> destroyed;
  std::vector<int> covered;  // ordered by row then column
};

void PrintTo(const CoverageCase& c, std::ostream* os) { *os << c.name; }

class BombCoverage : public testing::TestWithParam<CoverageCase> {};

TEST_P(BombCoverage, CoversTheLivingSymbolsOfItsArea) {
  const auto& c = GetParam();
  auto state = Stack(c.board);
  state.FormBomb(c.bomb, c.key, c.colour);
  for (int id : c.destroyed) {
    state.Destroy(id);
  }
  EXPECT_EQ(state.ExplosionCoverage(c.bomb), c.covered);
}

// Bomb 12 stands in column 2, row 2. In the colour case the digit 3 stands at 1, 5, 14, 18 and 22;
// 12 is covered as well, although the filler has a 6 there, because the bomb's own cell counts.
INSTANTIATE_TEST_SUITE_P(
    BoardState, BombCoverage,
    testing::Values(CoverageCase{"AreaInTheMiddleWithABonusSymbol",
                                 WithOnes({}, {{7, 'V'}}),
                                 12,
                                 'A',
                                 '6',
                                 {},
                                 {6, 7, 8, 11, 12, 13, 16, 17, 18}},
                    CoverageCase{"AreaInTheCorner", FILLER, 0, 'A', '2', {}, {0, 1, 5, 6}},
                    CoverageCase{
                        "AreaSkipsSymbolsAlreadyGone", FILLER, 12, 'A', '6', {6, 18}, {7, 8, 11, 12, 13, 16, 17}},
                    CoverageCase{"CrossRowAndColumn", FILLER, 12, 'B', '6', {}, {2, 7, 10, 11, 12, 13, 14, 17, 22}},
                    CoverageCase{"ColourTakesItsDigitEverywhere", FILLER, 12, 'C', '3', {}, {1, 5, 12, 14, 18, 22}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardState, RefillDropsTheGoneAndKeepsIdentities) {
  auto state = Stack(FILLER + "9ZZZZ" + "8ZZZZ");
  state.Destroy(0);
  state.Destroy(5);
  EXPECT_EQ(state.At(0, 0), 0);
  // With 0 and 5 gone, 10, 15, 20, 25 and 26 close up into rows 0 to 4. The gone symbols lose
  // their row but stay in the column history.
  state.Refill();
  EXPECT_EQ(state.At(0, 0), 10);
  EXPECT_EQ(state.At(0, 3), 25);
  EXPECT_EQ(state.At(0, 4), 26);
  EXPECT_EQ(state.RowOf(0), -1);
  EXPECT_TRUE(state.IsVisible(26));
  EXPECT_FALSE(state.IsVisible(0));
  EXPECT_EQ(state.At(1, 0), 1) << "other columns do not move";
  EXPECT_EQ(state.ColumnHistory(0), (std::vector<int>{0, 5, 10, 15, 20, 25, 26}));
}

}  // namespace
}  // namespace Zorbel::Content
