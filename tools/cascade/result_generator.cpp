/*
 * Makes stored results to order by trial and error: it plays a random cascade and keeps it only if
 * it meets the request. A trial fills a start grid, then alternates between playing what the board
 * shows and dropping in new symbols, which are steered to line up while the ratio is short and to
 * stay apart once it is met. Outcomes are recorded as symbol ids and laid out as positions at the
 * end, when the height of the board string is known; Replay then checks the result. Trials share
 * the working grids, the board and one random sequence.
 */
#include "cascade/result_generator.h"

#include <algorithm>
#include <array>

#include "cascade/cascade_replay.h"

namespace Zorbel::Content {

namespace {

// The limit is tested before the check for a board at rest, so a result has at most 59 outcomes.
constexpr int MAX_OUTCOMES = 60;
constexpr double LATE_PLACEHOLDER_CHANCE = 0.3;

struct Offset {
  int dx;
  int dy;
};

// The seed match of a paying start board, in one of its orientations.
std::vector<Offset> SeedShape(RandomSource& random, BombRule bombs) {
  const int sx = random.Chance(0.5) ? 1 : -1;
  const int sy = random.Chance(0.5) ? 1 : -1;
  const bool horizontal = random.Chance(0.5);
  auto line = [&](int length) {
    std::vector<Offset> cells;
    for (int i = 0; i < length; ++i) {
      cells.push_back(horizontal ? Offset{i, 0} : Offset{0, i});
    }
    return cells;
  };
  // Weights: line of 3, line of 4, L, T, line of 5.
  const bool onlyLines = bombs == BombRule::FORBIDDEN;
  // Unrestricted, the weights add up to 21, so a line of 3 has 12 chances in 21. REQUIRED drops it
  // and leaves 9; FORBIDDEN leaves nothing else.
  const std::array<int, 5> weights = {bombs == BombRule::REQUIRED ? 0 : 12, onlyLines ? 0 : 4, onlyLines ? 0 : 2,
                                      onlyLines ? 0 : 2, onlyLines ? 0 : 1};
  int pick = random.Index(static_cast<std::size_t>(weights[0] + weights[1] + weights[2] + weights[3] + weights[4]));
  int shape = 0;
  // Walks the weights until pick falls inside one: 13 passes the 12 and leaves 1, which is below
  // 4, so the shape is a line of 4. A weight of 0 is always passed over.
  while (pick >= weights[shape]) {
    pick -= weights[shape];
    ++shape;
  }
  switch (shape) {
    case 0:
      return line(3);
    case 1:
      return line(4);
    case 2:
      return {{0, 0}, {sx, 0}, {2 * sx, 0}, {0, sy}, {0, 2 * sy}};
    case 3:
      return horizontal ? std::vector<Offset>{{-1, 0}, {0, 0}, {1, 0}, {0, sy}, {0, 2 * sy}}
                        : std::vector<Offset>{{0, -1}, {0, 0}, {0, 1}, {sx, 0}, {2 * sx, 0}};
    default:
      return line(5);
  }
}

// How strongly the symbols falling in line up while the ratio is still short.
double SeekChance(int64_t remaining) { return std::clamp(0.2 + 0.04 * static_cast<double>(remaining), 0.2, 0.85); }

// The bonus placeholders on the visible grid, in board order.
std::vector<int> VisiblePlaceholders(const BoardState& state) {
  std::vector<int> placeholders;
  for (int row = 0; row < state.Height(); ++row) {
    for (int column = 0; column < state.Width(); ++column) {
      const int id = state.At(column, row);
      if (id >= 0 && state.Key(id) == 'V') {
        placeholders.push_back(id);
      }
    }
  }
  return placeholders;
}

// Sets a bomb off: it clears the digits it covers and itself. Returns what it covers.
std::vector<int> Explode(BoardState& state, int bomb) {
  // Covered bonus symbols and other bombs stay on the board but remain in the returned list,
  // because the replay compares an explosion with the full coverage.
  auto covered = state.ExplosionCoverage(bomb);
  for (int id : covered) {
    if (IsDigitKey(state.Key(id))) {
      state.Destroy(id);
    }
  }
  state.Destroy(bomb);
  return covered;
}

}  // namespace

// Members are set up in the order the class declares them. _state and the two digit lists read
// _shape and _digits, since the parameters have been moved from, so those two must be declared
// first.
ResultGenerator::ResultGenerator(BoardShape shape, std::vector<char> digits, PayoutRules rules, uint64_t seed)
    : _shape(std::move(shape)),
      _digits(std::move(digits)),
      _rules(std::move(rules)),
      _random(seed),
      _state(_shape.width, _shape.height),
      _liningDigits(_digits.size()),
      _calmDigits(_digits.size()) {}

// For each direction, finds the key next to the cell and how many equal keys run on from there. A
// direction with no cell keeps key 0 and length 0; cells not yet filled also hold 0 and are
// counted like any other key.
ResultGenerator::NeighbourRuns ResultGenerator::RunsAround(const std::vector<char>& grid, int column, int row) const {
  const int width = _shape.width;
  const int height = _shape.height;
  // Per direction: the step through the grid and how many cells lie that way before the edge.
  const int steps[4] = {-1, 1, -width, width};
  const int room[4] = {column, width - 1 - column, row, height - 1 - row};
  const char* const cell = grid.data() + row * width + column;
  NeighbourRuns runs{};
  for (int direction = 0; direction < 4; ++direction) {
    // In column 0, one step back would be the end of the previous row, or lie outside the grid.
    if (room[direction] == 0) continue;
    const int step = steps[direction];
    const char key = cell[step];
    int length = 1;
    while (length < room[direction] && cell[(length + 1) * step] == key) ++length;
    runs.key[direction] = key;
    runs.length[direction] = length;
  }
  return runs;
}

// Writes at most two keys per axis, so four places are enough; a key that lines up on both axes
// appears twice. With a single 5 on the left and on the right, 1 + 1 + 1 makes three, so 5 lines
// up. A single 5 and a single 6 there give only two each.
int ResultGenerator::LiningKeys(const NeighbourRuns& runs, char (&keys)[4]) {
  int count = 0;
  // A key lines up when, put on the cell, it makes three with the runs on either side that hold it.
  for (int first : {0, 2}) {
    const int second = first + 1;
    if (runs.key[first] == runs.key[second]) {
      if (1 + runs.length[first] + runs.length[second] >= 3) keys[count++] = runs.key[first];
    } else {
      if (1 + runs.length[first] >= 3) keys[count++] = runs.key[first];
      if (1 + runs.length[second] >= 3) keys[count++] = runs.key[second];
    }
  }
  return count;
}

// A Seek cell takes a digit that lines up if there is one and otherwise a calm one. Calm avoids
// making three in a row as long as some digit allows it; if every digit lines up, any of them may
// be drawn.
char ResultGenerator::ChooseDigit(const std::vector<char>& grid, int column, int row, Fill fill) {
  // The two candidate lists have room for every digit and are kept between calls: a cell is chosen
  // hundreds of times per result. The cell's neighbourhood gives the few keys that line up there, marked
  // in a table for the digits to look up; each digit is written to both lists while only the one it
  // belongs to grows (no branch to mispredict).
  char* const lining = _liningDigits.data();
  char* const calm = _calmDigits.data();
  std::size_t liningCount = 0;
  std::size_t calmCount = 0;
  char liningKeys[4];
  const int liningKeyCount = LiningKeys(RunsAround(grid, column, row), liningKeys);
  for (int i = 0; i < liningKeyCount; ++i) _linesUp[static_cast<unsigned char>(liningKeys[i])] = true;
  for (char digit : _digits) {
    const bool linesUp = _linesUp[static_cast<unsigned char>(digit)];
    lining[liningCount] = digit;
    calm[calmCount] = digit;
    liningCount += linesUp ? 1 : 0;
    calmCount += linesUp ? 0 : 1;
  }
  // The table outlives the call, so the marks set above are taken back; one left behind would
  // misplace that digit for the next cell.
  for (int i = 0; i < liningKeyCount; ++i) _linesUp[static_cast<unsigned char>(liningKeys[i])] = false;
  if (fill == Fill::Seek && liningCount > 0) {
    return lining[_random.Index(liningCount)];
  }
  if (calmCount > 0) {
    return calm[_random.Index(calmCount)];
  }
  return _digits[_random.Index(_digits.size())];
}

// Returns _startGrid itself, which the next call overwrites. A 0 marks a free cell until the last
// pass, so placeholders go in first, the seed match only on free cells, and calm digits into what
// remains.
const std::vector<char>& ResultGenerator::StartGrid(const ResultRequest& request) {
  const int width = _shape.width;
  const int height = _shape.height;
  std::vector<char>& grid = _startGrid;
  grid.assign(static_cast<std::size_t>(width * height), 0);
  // A request for 3 placeholders starts with 1, 2 or 3 on the grid; the rest fall in later.
  const int startPlaceholders =
      request.placeholders == 0 ? 0 : 1 + _random.Index(static_cast<std::size_t>(request.placeholders));
  for (int placed = 0; placed < startPlaceholders;) {
    const int cell = _random.Index(grid.size());
    if (grid[cell] == 0) {
      grid[cell] = 'V';
      ++placed;
    }
  }
  if (request.ratio > 0) {
    const auto shape = SeedShape(_random, request.bombs);
    const char digit = _digits[_random.Index(_digits.size())];
    // If 50 draws find no place, the grid goes without a seed match and the checks in TryGenerate
    // decide whether the trial is of use.
    for (int attempt = 0; attempt < 50; ++attempt) {
      const int column = _random.Index(static_cast<std::size_t>(width));
      const int row = _random.Index(static_cast<std::size_t>(height));
      const bool fits = std::all_of(shape.begin(), shape.end(), [&](const Offset& o) {
        const int c = column + o.dx;
        const int r = row + o.dy;
        return c >= 0 && c < width && r >= 0 && r < height && grid[r * width + c] == 0;
      });
      if (fits) {
        for (const auto& o : shape) {
          grid[(row + o.dy) * width + column + o.dx] = digit;
        }
        break;
      }
    }
  }
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      if (grid[row * width + column] == 0) {
        grid[row * width + column] = ChooseDigit(grid, column, row, Fill::Calm);
      }
    }
  }
  return grid;
}

// Fills the cells still empty after the refill. Each chosen key goes into the grid at once, so
// later cells take it into account, and laterPlaceholders is counted down for the caller.
void ResultGenerator::AddIncomingSymbols(BoardState& state, double seekChance, int& laterPlaceholders) {
  const int width = _shape.width;
  const int height = _shape.height;
  std::vector<char>& grid = _incomingGrid;
  grid.assign(static_cast<std::size_t>(width * height), 0);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const int id = state.At(column, row);
      grid[row * width + column] = id >= 0 ? state.Key(id) : 0;
    }
  }
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      if (state.At(column, row) >= 0) {
        continue;
      }
      char key;
      if (laterPlaceholders > 0 && _random.Chance(LATE_PLACEHOLDER_CHANCE)) {
        key = 'V';
        --laterPlaceholders;
      } else {
        key = ChooseDigit(grid, column, row, _random.Chance(seekChance) ? Fill::Seek : Fill::Calm);
      }
      grid[row * width + column] = key;
      state.AddSymbol(column, key);
    }
  }
}

// The tallest column sets the number of rows, and places without a symbol stay Z. With five
// columns that received 7, 9, 8, 7 and 7 symbols, the board has 9 rows and 45 cells, 7 of them Z.
StoredResult ResultGenerator::LayOut(const BoardState& state, const std::vector<Outcome>& outcomes) const {
  const int width = _shape.width;
  std::size_t rows = 0;
  for (int column = 0; column < width; ++column) {
    rows = std::max(rows, state.ColumnHistory(column).size());
  }
  StoredResult result{std::string(rows * static_cast<std::size_t>(width), 'Z'), {}};
  for (int id = 0; id < state.SymbolCount(); ++id) {
    // The first key, not the current one: a symbol that became a bomb must go in as the digit it
    // was.
    result.board[static_cast<std::size_t>(state.LaidOutPosition(id))] = state.InitialKey(id);
  }
  auto toPositions = [&](const std::vector<int>& ids) {
    std::vector<int> positions;
    for (int id : ids) {
      positions.push_back(state.LaidOutPosition(id));
    }
    return positions;
  };
  for (const auto& outcome : outcomes) {
    Outcome laidOut;
    for (const auto& match : outcome.matches) {
      laidOut.matches.push_back(toPositions(match));
    }
    for (const auto& [id, key] : outcome.bombs) {
      laidOut.bombs.emplace_back(state.LaidOutPosition(id), key);
    }
    for (const auto& explosion : outcome.explosions) {
      laidOut.explosions.push_back(toPositions(explosion));
    }
    laidOut.collection = toPositions(outcome.collection);
    result.outcomes.push_back(std::move(laidOut));
  }
  return result;
}

std::optional<StoredResult> ResultGenerator::TryGenerate(const ResultRequest& request) {
  ++_trials;
  const int width = _shape.width;
  const int height = _shape.height;
  BoardState& state = _state;
  state.Clear();
  const auto& grid = StartGrid(request);
  int laterPlaceholders = request.placeholders - static_cast<int>(std::count(grid.begin(), grid.end(), 'V'));
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      state.AddSymbol(column, grid[row * width + column]);
    }
  }

  int64_t ratio = 0;
  int comboCount = 0;
  int collected = 0;
  bool anyBomb = false;
  std::vector<int> pendingBombs;  // formed in the previous outcome; they explode in this one
  std::vector<Outcome>& outcomes = _outcomes;  // in symbol identities until laid out
  outcomes.clear();
  for (int step = 0;; ++step) {
    if (step == MAX_OUTCOMES) {
      return std::nullopt;
    }
    auto groups = state.FindMatches();
    const auto placeholders = VisiblePlaceholders(state);
    if (groups.empty() && pendingBombs.empty() && placeholders.empty()) {
      break;
    }

    Outcome outcome;
    std::vector<int> formed;
    for (auto& group : groups) {
      const auto factor = _rules.Factor(++comboCount, static_cast<int>(group.symbols.size()));
      if (!factor) {
        return std::nullopt;
      }
      ratio += *factor;
      for (int id : group.symbols) {
        if (id != group.bombSymbol) {
          state.Destroy(id);
        }
      }
      outcome.matches.push_back(std::move(group.symbols));
      if (group.bombKey != 0) {
        if (request.bombs == BombRule::FORBIDDEN) {
          return std::nullopt;
        }
        outcome.bombs.emplace_back(group.bombSymbol, group.bombKey);
        state.FormBomb(group.bombSymbol, group.bombKey, group.digit);
        formed.push_back(group.bombSymbol);
        anyBomb = true;
      }
    }
    if (ratio > request.ratio) {
      return std::nullopt;
    }
    // Bombs are listed in the order of their position text, so that reading an outcome's bombs in
    // document order or sorted by position gives the same queue; the explosions follow that order.
    auto byPositionText = [&](int a, int b) {
      return std::to_string(state.LaidOutPosition(a)) < std::to_string(state.LaidOutPosition(b));
    };
    // Both lists get the same order, because the replay pairs explosions with listed bombs by
    // their place alone.
    std::sort(formed.begin(), formed.end(), byPositionText);
    std::sort(outcome.bombs.begin(), outcome.bombs.end(),
              [&](const auto& a, const auto& b) { return byPositionText(a.first, b.first); });
    // Matches, then explosions, then collection, as the replay plays them; in another order a
    // bomb's coverage could differ from what the replay finds.
    for (int bomb : pendingBombs) {
      outcome.explosions.push_back(Explode(state, bomb));
    }
    pendingBombs = std::move(formed);
    // These were found before the explosions, which spare bonus symbols, so they are still on the
    // board.
    for (int id : placeholders) {
      outcome.collection.push_back(id);
      state.Destroy(id);
      ++collected;
    }
    outcomes.push_back(std::move(outcome));

    state.Refill();
    // SeekChance gives 0.6 when 10 is missing and stays at 0.85 from 17 on. Once the ratio is met,
    // 0.0 makes every incoming digit a calm one.
    AddIncomingSymbols(state, ratio < request.ratio ? SeekChance(request.ratio - ratio) : 0.0, laterPlaceholders);
  }
  if (ratio != request.ratio || collected != request.placeholders ||
      (request.bombs == BombRule::REQUIRED && !anyBomb)) {
    return std::nullopt;
  }
  auto result = LayOut(state, outcomes);
  // The replay adds the padding, which the cascade above never had, so it can find matches and
  // symbols unknown here. The limits take all symbols but placeholders as plain, and bombs plus
  // placeholders as special.
  const auto report = Replay(result, _shape, _rules);
  if (!report.Ok() || report.ratio != request.ratio || report.symbols - report.placeholders > _maxPlain ||
      report.specialSymbols > _maxSpecial) {
    return std::nullopt;
  }
  return result;
}

// Each trial draws on from where the last one left the random sequence, so retries differ, and a
// result also depends on the calls made before it.
std::optional<StoredResult> ResultGenerator::Generate(const ResultRequest& request, int maxTrials) {
  for (int trial = 0; trial < maxTrials; ++trial) {
    if (auto result = TryGenerate(request)) {
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace Zorbel::Content
