#pragma once
// Makes stored results that pay an exact payout ratio. A trial plays a real cascade forward on the board
// state: a start board (calm, or seeded with one match), then outcome after outcome of every match on the
// board, the explosions of the bombs the previous outcome formed and the collection of the visible bonus
// placeholders, until the board is calm. The symbols that fall in from above are chosen only when they are
// needed, steering towards more matches while the ratio is short and towards calm once it is reached; they
// are laid out above the start board, so the board string holds them from the start. Trials that miss the
// ratio are thrown away. Every result is replayed before it is returned.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "cascade/board_state.h"
#include "cascade/payout_rules.h"
#include "cascade/random_source.h"
#include "cascade/stored_result.h"

namespace Zorbel::Content {

enum class BombRule : int32_t { ANY = 0, REQUIRED = 1, FORBIDDEN = 2 };

struct ResultRequest {
  int64_t ratio = 0;
  int placeholders = 0;            // bonus placeholders `V` the result shows and collects (3 for a bonus result)
  BombRule bombs = BombRule::ANY;  // REQUIRED: at least one bomb forms and explodes; FORBIDDEN: none forms
};

class ResultGenerator {
 public:
  // `digits` are the normal symbols the boards use.
  ResultGenerator(BoardShape shape, std::vector<char> digits, PayoutRules rules, uint64_t seed);

  // One trial; nullopt when it missed the request.
  std::optional<StoredResult> TryGenerate(const ResultRequest& request);
  // Trials until one succeeds, at most `maxTrials`.
  std::optional<StoredResult> Generate(const ResultRequest& request, int maxTrials);

  int64_t Trials() const { return _trials; }

  // The most plain (digit) and special (bomb and bonus) symbols one board may hold: the slot screen's
  // symbol pools hold two boards while the reels brake, so longer boards are thrown away. Unlimited
  // until set.
  void LimitSymbols(int plain, int special) {
    _maxPlain = plain;
    _maxSpecial = special;
  }

 private:
  enum class Fill { Calm, Seek };

  // The runs of equal symbols that start next to a cell and lead away from it: left, right, below,
  // above (key 0 and length 0 off the board).
  struct NeighbourRuns {
    char key[4];
    int length[4];
  };

  // A digit for a cell: Seek prefers one that lines up three, Calm one that does not.
  char ChooseDigit(const std::vector<char>& grid, int column, int row, Fill fill);
  NeighbourRuns RunsAround(const std::vector<char>& grid, int column, int row) const;
  // The keys that, put between the runs, make a horizontal or vertical line of three or more (at most
  // four); answers how many were written to `keys`.
  static int LiningKeys(const NeighbourRuns& runs, char (&keys)[4]);
  // The start board of a trial (in _startGrid, valid until the next trial).
  const std::vector<char>& StartGrid(const ResultRequest& request);
  // Fills the gaps of the refill from above; each symbol lines up with `seekChance`.
  void AddIncomingSymbols(BoardState& state, double seekChance, int& laterPlaceholders);
  StoredResult LayOut(const BoardState& state, const std::vector<Outcome>& outcomes) const;

  BoardShape _shape;
  std::vector<char> _digits;
  PayoutRules _rules;
  RandomSource _random;
  int64_t _trials = 0;
  int _maxPlain = std::numeric_limits<int>::max();
  int _maxSpecial = std::numeric_limits<int>::max();
  // The board of the trial being played, reused from trial to trial.
  BoardState _state;
  // The outcomes of the trial being played, and the grids of StartGrid and AddIncomingSymbols, reused
  // from trial to trial.
  std::vector<Outcome> _outcomes;
  std::vector<char> _startGrid;
  std::vector<char> _incomingGrid;
  // ChooseDigit's marks of the keys that line up at the cell being chosen (all false between calls).
  std::array<bool, 256> _linesUp{};
  // Scratch lists of ChooseDigit, one place per digit.
  std::vector<char> _liningDigits;
  std::vector<char> _calmDigits;
};

}  // namespace Zorbel::Content
