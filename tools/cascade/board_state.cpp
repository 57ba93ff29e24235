#include "cascade/board_state.h"

#include <algorithm>
#include <numeric>

namespace Zorbel::Content {

namespace {

struct Run {
  std::vector<int> cells;  // cell index = row * width + column, in line order
  bool horizontal;
};

int FindRoot(std::vector<int>& parent, int cell) {
  while (parent[cell] != cell) {
    parent[cell] = parent[parent[cell]];
    cell = parent[cell];
  }
  return cell;
}

}  // namespace

BoardState::BoardState(int width, int height)
    : _width(width),
      _height(height),
      _columns(static_cast<std::size_t>(width)),
      _history(static_cast<std::size_t>(width)) {}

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
  _symbols.push_back(Symbol{key, key, 0, true, column, static_cast<int>(_history[column].size())});
  _columns[column].push_back(id);
  _history[column].push_back(id);
  return id;
}

int BoardState::RowOf(int symbol) const {
  const auto& stack = _columns[_symbols[symbol].column];
  const auto it = std::find(stack.begin(), stack.end(), symbol);
  return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
}

bool BoardState::IsVisible(int symbol) const {
  const int row = RowOf(symbol);
  return row >= 0 && row < _height;
}

int BoardState::At(int column, int row) const {
  if (column < 0 || column >= _width || row < 0 || row >= _height) {
    return -1;
  }
  const auto& stack = _columns[column];
  return row < static_cast<int>(stack.size()) ? stack[row] : -1;
}

char BoardState::DigitAt(int column, int row) const {
  const int id = At(column, row);
  if (id < 0 || !_symbols[id].alive || !IsDigitKey(_symbols[id].key)) {
    return 0;
  }
  return _symbols[id].key;
}

std::vector<MatchGroup> BoardState::FindMatches() const {
  std::vector<Run> runs;
  auto scan = [&](bool horizontal) {
    const int lines = horizontal ? _height : _width;
    const int length = horizontal ? _width : _height;
    for (int line = 0; line < lines; ++line) {
      int start = 0;
      while (start < length) {
        auto cellAt = [&](int i) { return horizontal ? line * _width + i : i * _width + line; };
        auto digitAt = [&](int i) { return horizontal ? DigitAt(i, line) : DigitAt(line, i); };
        const char digit = digitAt(start);
        int end = start + 1;
        while (digit != 0 && end < length && digitAt(end) == digit) {
          ++end;
        }
        if (digit != 0 && end - start >= 3) {
          Run run{{}, horizontal};
          for (int i = start; i < end; ++i) {
            run.cells.push_back(cellAt(i));
          }
          runs.push_back(std::move(run));
        }
        start = end;
      }
    }
  };
  scan(true);
  scan(false);
  if (runs.empty()) {
    return {};
  }

  const int cells = _width * _height;
  std::vector<int> parent(static_cast<std::size_t>(cells));
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> inRun(static_cast<std::size_t>(cells), false);
  for (const auto& run : runs) {
    for (int cell : run.cells) {
      inRun[cell] = true;
      parent[FindRoot(parent, cell)] = FindRoot(parent, run.cells.front());
    }
  }

  // Groups in order of their first cell (row-major from the bottom).
  std::vector<int> groupOfRoot(static_cast<std::size_t>(cells), -1);
  std::vector<std::vector<int>> groupCells;
  for (int cell = 0; cell < cells; ++cell) {
    if (!inRun[cell]) {
      continue;
    }
    const int root = FindRoot(parent, cell);
    if (groupOfRoot[root] < 0) {
      groupOfRoot[root] = static_cast<int>(groupCells.size());
      groupCells.emplace_back();
    }
    groupCells[groupOfRoot[root]].push_back(cell);
  }

  std::vector<MatchGroup> groups(groupCells.size());
  for (std::size_t g = 0; g < groupCells.size(); ++g) {
    auto& group = groups[g];
    for (int cell : groupCells[g]) {
      group.symbols.push_back(At(cell % _width, cell / _width));
    }
    group.digit = _symbols[group.symbols.front()].key;

    const Run* longest = nullptr;
    bool horizontal = false;
    bool vertical = false;
    std::vector<int> horizontalCells;
    std::vector<int> verticalCells;
    for (const auto& run : runs) {
      if (groupOfRoot[FindRoot(parent, run.cells.front())] != static_cast<int>(g)) {
        continue;
      }
      if (longest == nullptr || run.cells.size() > longest->cells.size()) {
        longest = &run;
      }
      (run.horizontal ? horizontal : vertical) = true;
      auto& target = run.horizontal ? horizontalCells : verticalCells;
      target.insert(target.end(), run.cells.begin(), run.cells.end());
    }
    int bombCell = -1;
    if (longest->cells.size() >= 5) {
      group.bombKey = 'C';
      bombCell = longest->cells[longest->cells.size() / 2];
    } else if (horizontal && vertical) {
      group.bombKey = 'A';
      for (int cell : groupCells[g]) {
        if (std::find(horizontalCells.begin(), horizontalCells.end(), cell) != horizontalCells.end() &&
            std::find(verticalCells.begin(), verticalCells.end(), cell) != verticalCells.end()) {
          bombCell = cell;
          break;
        }
      }
    } else if (longest->cells.size() == 4) {
      group.bombKey = 'B';
      bombCell = longest->cells[1];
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
        if (r != row) {
          take(column, r);
        }
      }
      break;
    case 'C':
      for (int r = 0; r < _height; ++r) {
        for (int c = 0; c < _width; ++c) {
          const int id = At(c, r);
          if (id == bomb || (id >= 0 && _symbols[id].alive && _symbols[id].key == Colour(bomb))) {
            covered.push_back(id);
          }
        }
      }
      break;
    default:
      break;
  }
  SortByCell(covered);
  return covered;
}

void BoardState::Destroy(int symbol) { _symbols[symbol].alive = false; }

void BoardState::FormBomb(int symbol, char bombKey, char colour) {
  _symbols[symbol].key = bombKey;
  _symbols[symbol].colour = colour;
}

void BoardState::Refill() {
  for (auto& stack : _columns) {
    std::erase_if(stack, [&](int id) { return !_symbols[id].alive; });
  }
}

void BoardState::SortByCell(std::vector<int>& symbols) const {
  std::sort(symbols.begin(), symbols.end(), [&](int a, int b) {
    const int rowA = RowOf(a);
    const int rowB = RowOf(b);
    return rowA != rowB ? rowA < rowB : ColumnOf(a) < ColumnOf(b);
  });
}

}  // namespace Zorbel::Content
