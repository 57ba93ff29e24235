#pragma once
// The board of the slot machine as its reels hold it: one stack of symbols per column, lowest first. The
// lowest `height` symbols of a column are visible; the others wait above and fall into the gaps when the
// symbols below are gone. A symbol keeps its identity wherever it falls. Destroyed symbols keep their place
// until the refill between outcomes, exactly as the reels keep cleared symbols until they drop.
//
// Match rules (the stored results follow them and the checker enforces them): a match is a group of
// visible, equal digits joined by horizontal or vertical lines of three or more, all of one group counted
// once. A group with a line of five or more forms a colour bomb `C` (on the middle of its longest line), a
// group with both a horizontal and a vertical line forms an area bomb `A` (on a crossing cell), a line of
// four forms a cross bomb `B` (on its second cell); a line of three forms no bomb. An area bomb covers the
// visible symbols of the 3 x 3 cells around it, a cross bomb those of its row and its column, a colour bomb
// every visible symbol of the digit whose match formed it; each covers itself.

#include <string>
#include <vector>

namespace Zorbel::Content {

struct BoardShape {
  int width = 5;
  int height = 5;
  std::string padding = "26415";
};

inline bool IsDigitKey(char key) { return key >= '0' && key <= '9'; }
inline bool IsBombKey(char key) { return key == 'A' || key == 'B' || key == 'C'; }

// A match found on the board: its symbols (ordered by row, then column) and the bomb its shape forms.
struct MatchGroup {
  std::vector<int> symbols;
  char digit = 0;
  char bombKey = 0;  // 'A', 'B', 'C' or 0 for none
  int bombSymbol = -1;
};

class BoardState {
 public:
  BoardState(int width, int height);

  // Empties the board for a new start, keeping the memory it holds (a generator replays thousands of
  // boards on one state).
  void Clear();

  int Width() const { return _width; }
  int Height() const { return _height; }

  // Puts a new symbol on top of a column; returns its identity (0, 1, 2, ... in order of creation).
  int AddSymbol(int column, char key);

  int SymbolCount() const { return static_cast<int>(_symbols.size()); }
  char Key(int symbol) const { return _symbols[symbol].key; }
  char InitialKey(int symbol) const { return _symbols[symbol].initialKey; }
  // The digit of the match that formed a bomb.
  char Colour(int symbol) const { return _symbols[symbol].colour; }
  bool IsAlive(int symbol) const { return _symbols[symbol].alive; }
  int ColumnOf(int symbol) const { return _symbols[symbol].column; }
  // Place in its column, 0 at the bottom; -1 once the symbol has dropped out at a refill.
  int RowOf(int symbol) const;
  bool IsVisible(int symbol) const;
  // The symbol at a cell of the visible grid (alive or destroyed since the last refill), or -1. Defined
  // here so that the generator's and the replay's many look-ups are inlined.
  int At(int column, int row) const {
    if (column < 0 || column >= _width || row < 0 || row >= _height) {
      return -1;
    }
    const auto& stack = _columns[column];
    return row < static_cast<int>(stack.size()) ? stack[row] : -1;
  }

  // Every match on the visible grid, ordered by its first symbol.
  std::vector<MatchGroup> FindMatches() const;
  // The living symbols a bomb covers where it stands now, ordered by row, then column.
  std::vector<int> ExplosionCoverage(int bomb) const;

  void Destroy(int symbol);
  void FormBomb(int symbol, char bombKey, char colour);
  // Drops the destroyed symbols out of their columns; the ones above fall into the gaps.
  void Refill();

  int SymbolsInColumn(int column) const { return static_cast<int>(_columns[column].size()); }
  // Every symbol ever put into a column, lowest first: the column as the board string lays it out.
  const std::vector<int>& ColumnHistory(int column) const { return _history[column]; }
  // The position the board string gives a symbol when it lays the columns out row by row without gaps
  // below (the generator's layout; a replayed board keys its symbols by position itself).
  int LaidOutPosition(int symbol) const { return _symbols[symbol].depth * _width + _symbols[symbol].column; }

  // Orders symbols by their cell: row first (from the bottom), then column.
  void SortByCell(std::vector<int>& symbols) const;

 private:
  struct Symbol {
    char key;
    char initialKey;
    char colour;
    bool alive;
    int column;
    int depth;  // place in the column's history
  };

  // The key of a symbol that is alive and a digit, or 0.
  char LivingDigit(int symbol) const;

  int _width;
  int _height;
  std::vector<Symbol> _symbols;
  std::vector<std::vector<int>> _columns;
  std::vector<std::vector<int>> _history;
};

}  // namespace Zorbel::Content
