/*
 * Keeps the symbols of a board in one stack per column and works out matches, the bombs they form
 * and what a bomb covers. A symbol is an index into one list that only grows until the board is
 * cleared, while the stacks hold the indices and decide the rows. Destroying only marks a symbol,
 * so cells stay put while an outcome is worked through; the refill then takes the marked ones out
 * and the rest drop. Finding matches and coverage changes nothing; the caller applies the result.
 */
#include "cascade/board_state.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace Zorbel::Content {

namespace {

// Room made up front for the runs of a board and the symbols of a group, so that the lists of a usual
// board (a few lines of three to five) are allocated once rather than grown.
constexpr std::size_t kRunsReserved = 8;
constexpr std::size_t kGroupSymbolsReserved = 5;

// A line of three or more equal digits: the cells start, start + step, ... in line order (cell index =
// row * width + column; step 1 along a row, the width up a column).
struct Run {
  int start;
  int step;
  int length;
  bool horizontal;

  int Cell(int i) const { return start + i * step; }
  // With width 5, a vertical run from cell 2 of length 3 holds cells 2, 7 and 12. Cell 8 is 6
  // away, not a multiple of 5, and cell 17 is 3 steps away, past the end.
  bool Covers(int cell) const {
    const int offset = cell - start;
    return offset >= 0 && offset % step == 0 && offset / step < length;
  }
};

}  // namespace

BoardState::BoardState(int width, int height)
    : _width(width),
      _height(height),
      _columns(static_cast<std::size_t>(width)),
      _history(static_cast<std::size_t>(width)) {}

// The outer vectors keep their size, since there must be one stack and one history per column.
// Identities start again at 0, so those from before the call no longer hold.
void BoardState::Clear() {
  _symbols.clear();
  for (auto& stack : _columns) {
    stack.clear();
  }
  for (auto& column : _history) {
    column.clear();
  }
}

int BoardState::AddSymbol(int column, char key) {
  const int id = SymbolCount();
  // The identity is the index this entry gets, and the depth is the history's size before the
  // symbol joins it. Both need to be read before the pushes.
  _symbols.push_back(Symbol{key, key, 0, true, column, static_cast<int>(_history[column].size())});
  _columns[column].push_back(id);
  _history[column].push_back(id);
  return id;
}

// The row is searched for rather than stored, because a refill moves every symbol above a gap. A
// destroyed symbol still has its row until then.
int BoardState::RowOf(int symbol) const {
  const auto& stack = _columns[_symbols[symbol].column];
  const auto it = std::find(stack.begin(), stack.end(), symbol);
  return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
}

bool BoardState::IsVisible(int symbol) const {
  const int row = RowOf(symbol);
  return row >= 0 && row < _height;
}

// Bombs and destroyed symbols give 0, which ends a run in the match search.
char BoardState::LivingDigit(int symbol) const {
  const Symbol& found = _symbols[symbol];
  return found.alive && IsDigitKey(found.key) ? found.key : 0;
}

std::vector<MatchGroup> BoardState::FindMatches() const {
  // The living digits of the visible grid (0 elsewhere), read once column by column (on the stack for
  // boards up to 8 x 8).
  const int cells = _width * _height;
  constexpr int kCellsOnStack = 64;
  std::array<char, kCellsOnStack> digitsOnStack;
  std::vector<char> digitsOnHeap(static_cast<std::size_t>(cells > kCellsOnStack ? cells : 0));
  char* const digits = cells > kCellsOnStack ? digitsOnHeap.data() : digitsOnStack.data();
  for (int column = 0; column < _width; ++column) {
    const auto& stack = _columns[column];
    const int filled = std::min(_height, static_cast<int>(stack.size()));
    for (int row = 0; row < _height; ++row) {
      digits[row * _width + column] = row < filled ? LivingDigit(stack[row]) : 0;
    }
  }

  std::vector<Run> runs;
  auto scan = [&](bool horizontal) {
    const int lines = horizontal ? _height : _width;
    const int length = horizontal ? _width : _height;
    for (int line = 0; line < lines; ++line) {
      int start = 0;
      while (start < length) {
        // Reads cell i of the current line, so one loop serves both rows and columns.
        auto digitAt = [&](int i) { return horizontal ? digits[line * _width + i] : digits[i * _width + line]; };
        const char digit = digitAt(start);
        int end = start + 1;
        while (digit != 0 && end < length && digitAt(end) == digit) {
          ++end;
        }
        if (digit != 0 && end - start >= 3) {
          const int first = horizontal ? line * _width + start : start * _width + line;
          if (runs.empty()) runs.reserve(kRunsReserved);
          runs.push_back(Run{first, horizontal ? 1 : _width, end - start, horizontal});
        }
        // Continuing after the whole stretch makes each run as long as possible and reports it
        // once: 1 1 1 1 2 gives one run of four, not two of three.
        start = end;
      }
    }
  };
  scan(true);
  scan(false);
  if (runs.empty()) {
    return {};
  }

  // One scratch block for the cells' union-find parents, their groups (-1: in no run) and the groups
  // of the roots.
  std::vector<int> scratch(static_cast<std::size_t>(3 * cells), -1);
  int* const parentOf = scratch.data();
  int* const groupOfCell = scratch.data() + cells;
  int* const groupOfRoot = scratch.data() + 2 * cells;
  std::iota(parentOf, parentOf + cells, 0);
  auto findRoot = [&](int cell) {
    while (parentOf[cell] != cell) {
      // Pointing a cell at its grandparent while walking up shortens the path for later searches.
      parentOf[cell] = parentOf[parentOf[cell]];
      cell = parentOf[cell];
    }
    return cell;
  };
  for (const auto& run : runs) {
    for (int i = 0; i < run.length; ++i) {
      groupOfCell[run.Cell(i)] = 0;  // in a run; numbered below
      // Runs join only through a shared cell. With width 5, cells 0, 1, 2 and cells 2, 7, 12
      // become one group of five symbols, while equal runs in neighbouring rows with no vertical
      // run between them stay two groups.
      parentOf[findRoot(run.Cell(i))] = findRoot(run.start);
    }
  }

  // Groups in order of their first cell (row-major from the bottom); a root's group is kept on its
  // cell until every cell is numbered.
  std::vector<MatchGroup> groups;
  groups.reserve(runs.size());  // every group holds at least one run
  // Going through the cells in ascending order numbers the groups by their lowest cell and fills
  // each symbol list by row, then column, without sorting.
  for (int cell = 0; cell < cells; ++cell) {
    if (groupOfCell[cell] < 0) {
      continue;
    }
    const int root = findRoot(cell);
    if (groupOfRoot[root] < 0) {
      groupOfRoot[root] = static_cast<int>(groups.size());
      groups.emplace_back().symbols.reserve(kGroupSymbolsReserved);
    }
    groupOfCell[cell] = groupOfRoot[root];
    groups[groupOfRoot[root]].symbols.push_back(At(cell % _width, cell / _width));
  }

  for (std::size_t g = 0; g < groups.size(); ++g) {
    auto& group = groups[g];
    group.digit = _symbols[group.symbols.front()].key;
    const int index = static_cast<int>(g);
    auto inGroup = [&](const Run& run) { return groupOfCell[run.start] == index; };

    const Run* longest = nullptr;
    bool horizontal = false;
    bool vertical = false;
    for (const auto& run : runs) {
      if (!inGroup(run)) {
        continue;
      }
      // The strict comparison keeps the first of equally long runs. Rows were scanned before
      // columns, so a horizontal run wins a tie.
      if (longest == nullptr || run.length > longest->length) {
        longest = &run;
      }
      (run.horizontal ? horizontal : vertical) = true;
    }
    auto onLine = [&](int cell, bool across) {
      return std::any_of(runs.begin(), runs.end(),
                         [&](const Run& run) { return run.horizontal == across && inGroup(run) && run.Covers(cell); });
    };
    int bombCell = -1;
    // The order of the cases decides: a line of five makes a C even if another line crosses it,
    // and a crossing makes an A even if one line has four. The middle of a run of five is its
    // index 2, of a run of six its index 3.
    if (longest->length >= 5) {
      group.bombKey = 'C';
      bombCell = longest->Cell(longest->length / 2);
    } else if (horizontal && vertical) {
      group.bombKey = 'A';
      // The search goes upwards from cell 0, so with several crossings the lowest row wins, then
      // the leftmost column.
      for (int cell = 0; cell < cells; ++cell) {
        if (groupOfCell[cell] == index && onLine(cell, true) && onLine(cell, false)) {
          bombCell = cell;
          break;
        }
      }
    } else if (longest->length == 4) {
      group.bombKey = 'B';
      bombCell = longest->Cell(1);
    }
    if (bombCell >= 0) {
      group.bombSymbol = At(bombCell % _width, bombCell / _width);
    }
  }
  return groups;
}

std::vector<int> BoardState::ExplosionCoverage(int bomb) const {
  std::vector<int> covered;
  const int column = ColumnOf(bomb);
  const int row = RowOf(bomb);
  // Cells outside the grid give -1 and are skipped, which clips the area at the edges: an A in a
  // corner of a 5 x 5 board covers at most 4 cells.
  auto take = [&](int c, int r) {
    const int id = At(c, r);
    if (id >= 0 && _symbols[id].alive) {
      covered.push_back(id);
    }
  };
  switch (Key(bomb)) {
    case 'A':
      for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
          take(c, r);
        }
      }
      break;
    case 'B':
      for (int c = 0; c < _width; ++c) {
        take(c, row);
      }
      for (int r = 0; r < _height; ++r) {
        // The bomb's own row is already taken, so skipping it keeps the bomb from being listed
        // twice.
        if (r != row) {
          take(column, r);
        }
      }
      break;
    case 'C':
      for (int r = 0; r < _height; ++r) {
        for (int c = 0; c < _width; ++c) {
          const int id = At(c, r);
          // The bomb is recognised by its identity, because its key is now a letter and no longer
          // the digit kept as its colour.
          if (id == bomb || (id >= 0 && _symbols[id].alive && _symbols[id].key == Colour(bomb))) {
            covered.push_back(id);
          }
        }
      }
      break;
    default:
      break;
  }
  // The cross bomb collects its row before its column, so only sorting gives the promised order.
  SortByCell(covered);
  return covered;
}

// The symbol stays in its stack, so rows and cell look-ups remain valid until the refill.
void BoardState::Destroy(int symbol) { _symbols[symbol].alive = false; }

// The symbol keeps its identity, place and initial key. Whether it is alive is not touched either:
// one destroyed beforehand stays destroyed and drops out at the next refill.
void BoardState::FormBomb(int symbol, char bombKey, char colour) {
  _symbols[symbol].key = bombKey;
  _symbols[symbol].colour = colour;
}

void BoardState::Refill() {
  for (auto& stack : _columns) {
    // The order of the remaining symbols is kept, and those waiting above the grid may become
    // visible. The symbol list and the histories stay whole, so old identities can still be read.
    std::erase_if(stack, [&](int id) { return !_symbols[id].alive; });
  }
}

void BoardState::SortByCell(std::vector<int>& symbols) const {
  // Rows come from the current stacks, so the order holds only until the next refill; symbols
  // already dropped have row -1 and sort first.
  std::sort(symbols.begin(), symbols.end(), [&](int a, int b) {
    const int rowA = RowOf(a);
    const int rowB = RowOf(b);
    return rowA != rowB ? rowA < rowB : ColumnOf(a) < ColumnOf(b);
  });
}

}  // namespace Zorbel::Content
