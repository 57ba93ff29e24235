/*
 * Plays one stored result on a BoardState and records faults for whatever doesn't fit, along with
 * the payout and symbol counts. Replay stacks the board, plays the outcomes in order and then
 * checks what is left over. Stored positions are tied to symbol ids once, at stacking, since
 * symbols move as the reels refill while their ids stay. The bomb queue and the combo count carry
 * over from one outcome to the next, so an outcome can't be played alone or out of order.
 */
#include "cascade/cascade_replay.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>

#include <fmt/format.h>

namespace Zorbel::Content {

namespace {

// Keeps references to its three inputs, so it must not outlive them. Run moves the report out, so
// one Replayer serves one replay.
class Replayer {
 public:
  Replayer(const StoredResult& result, const BoardShape& shape, const PayoutRules& rules)
      : _result(result), _shape(shape), _rules(rules), _state(shape.width, shape.height) {}

  ReplayReport Run() {
    // A stacking fault ends the run: no outcome is played, and the report holds only those faults
    // and the symbol counts.
    if (!Stack()) {
      return std::move(_report);
    }
    for (std::size_t k = 0; k < _result.outcomes.size(); ++k) {
      _outcome = k;
      PlayOutcome(_result.outcomes[k]);
    }
    Finish();
    return std::move(_report);
  }

 private:
  template <typename... Args>
  void Fault(fmt::format_string<Args...> format, Args&&... args) {
    _report.faults.push_back(fmt::format(format, std::forward<Args>(args)...));
  }

  template <typename... Args>
  void OutcomeFault(fmt::format_string<Args...> format, Args&&... args) {
    Fault("outcome {}: {}", _outcome, fmt::format(format, std::forward<Args>(args)...));
  }

  std::string Positions(std::vector<int> symbols) const {
    std::vector<int> positions;
    for (int id : symbols) {
      positions.push_back(_positionOf[id]);
    }
    std::sort(positions.begin(), positions.end());
    return PositionList(positions);
  }

  // Builds the reels from the board string and the padding.
  bool Stack() {
    // The padding continues the position numbering after the board string, so position i sits in
    // column i % width across both: with a width of 5, position 12 is in column 2.
    const std::string full = _result.board + _shape.padding;
    _symbolAt.assign(full.size(), -1);
    for (std::size_t i = 0; i < full.size(); ++i) {
      const char key = full[i];
      if (key == 'Z') {
        continue;
      }
      if (!IsDigitKey(key) && key != 'V') {
        Fault("position {} holds '{}': a board string holds digits, the placeholder V and Z only", i, key);
        continue;
      }
      _report.placeholders += key == 'V' ? 1 : 0;
      // This relies on AddSymbol numbering the symbols from 0 in the order they are added: one
      // entry per added symbol then keeps _positionOf indexed by id, and skipped cells must add to
      // neither.
      _symbolAt[i] = _state.AddSymbol(static_cast<int>(i % static_cast<std::size_t>(_shape.width)), key);
      _positionOf.push_back(static_cast<int>(i));
    }
    _report.symbols = _state.SymbolCount();
    for (int column = 0; column < _shape.width; ++column) {
      if (_state.SymbolsInColumn(column) < _shape.height) {
        Fault("column {} holds {} symbols, fewer than the {} visible ones", column, _state.SymbolsInColumn(column),
              _shape.height);
      }
    }
    return _report.faults.empty();
  }

  // The symbol a position names, when it may be played now.
  std::optional<int> Resolve(int position, std::string_view what) {
    // The order of the checks matters: the range comes before _symbolAt is read, and Z is ruled
    // out before the id reaches the board state.
    if (position < 0 || position >= static_cast<int>(_symbolAt.size())) {
      OutcomeFault("{} names position {}, outside the board", what, position);
      return std::nullopt;
    }
    const int id = _symbolAt[position];
    if (id < 0) {
      OutcomeFault("{} names position {}, which holds no symbol (Z)", what, position);
      return std::nullopt;
    }
    if (!_state.IsAlive(id)) {
      OutcomeFault("{} names position {}, which is already gone", what, position);
      return std::nullopt;
    }
    if (!_state.IsVisible(id)) {
      OutcomeFault("{} names position {}, which is not visible", what, position);
      return std::nullopt;
    }
    return id;
  }

  std::optional<std::vector<int>> ResolveAll(const std::vector<int>& positions, std::string_view what) {
    std::vector<int> ids;
    bool ok = true;
    // The loop goes on after a failure, so one pass reports all the bad positions of a list.
    for (int position : positions) {
      const auto id = Resolve(position, what);
      ok = ok && id.has_value();
      if (id) {
        if (std::find(ids.begin(), ids.end(), *id) != ids.end()) {
          OutcomeFault("{} names position {} twice", what, position);
          ok = false;
        }
        ids.push_back(*id);
      }
    }
    return ok ? std::optional(ids) : std::nullopt;
  }

  void PlayOutcome(const Outcome& outcome) {
    // The matches are taken once, before anything is played, because playing a match destroys
    // symbols and would change what a later search finds.
    const auto groups = _state.FindMatches();
    std::vector<bool> played(groups.size(), false);

    // The view queues every listed bomb before it plays the matches.
    std::vector<std::pair<int, char>> bombs;
    for (const auto& [position, key] : outcome.bombs) {
      if (!IsBombKey(key)) {
        OutcomeFault("bomb at position {} has the key '{}', not A, B or C", position, key);
        continue;
      }
      bombs.emplace_back(position, key);
      // A position past the end of the board, or on Z, still takes a place in the queue, as -1, so
      // the explosions after it keep pairing with their own bombs. PlayExplosion reports it when
      // its turn comes.
      _bombQueue.push_back(position < static_cast<int>(_symbolAt.size()) ? _symbolAt[position] : -1);
    }
    std::vector<bool> bombUsed(bombs.size(), false);
    for (std::size_t b = 1; b < bombs.size(); ++b) {
      // Compared as text, not as numbers: "10" comes before "9", so bombs at 9 and 10 must be
      // listed as 10, 9.
      if (std::to_string(bombs[b].first) < std::to_string(bombs[b - 1].first)) {
        OutcomeFault(
            "bomb at position {} is listed after {}: bombs go in the order of their position text, so that "
            "the explosions pair with the same bombs however the bombs are read",
            bombs[b].first, bombs[b - 1].first);
      }
    }

    for (std::size_t j = 0; j < outcome.matches.size(); ++j) {
      PlayMatch(outcome.matches[j], j, groups, played, bombs, bombUsed);
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (!played[g]) {
        OutcomeFault("the board shows a match at positions {} that is not played", Positions(groups[g].symbols));
      }
    }
    for (std::size_t b = 0; b < bombs.size(); ++b) {
      if (!bombUsed[b]) {
        OutcomeFault("bomb at position {} forms outside every match of its outcome", bombs[b].first);
      }
    }
    // Explosions follow the matches and collection follows both. The refill must come last, since
    // it changes which symbols are visible and every position above is checked for that.
    for (std::size_t j = 0; j < outcome.explosions.size(); ++j) {
      PlayExplosion(outcome.explosions[j], j);
    }
    PlayCollection(outcome.collection);

    _state.Refill();
    for (int column = 0; column < _shape.width; ++column) {
      if (_state.SymbolsInColumn(column) < _shape.height) {
        OutcomeFault("column {} runs out of symbols in the refill", column);
      }
    }
  }

  void PlayMatch(const std::vector<int>& positions, std::size_t j, const std::vector<MatchGroup>& groups,
                 std::vector<bool>& played, const std::vector<std::pair<int, char>>& bombs,
                 std::vector<bool>& bombUsed) {
    // Counted before the positions are checked, so a faulty match still uses up its combo number
    // and the later ones are paid at theirs. The count runs through the whole spin and isn't reset
    // between outcomes.
    ++_comboCount;
    ++_report.matches;
    const auto what = fmt::format("match {}", j);
    const auto ids = ResolveAll(positions, what);
    if (!ids) {
      return;
    }
    // Both sides are sorted, so the order in which a match lists its positions doesn't matter.
    std::vector<int> sorted = *ids;
    std::sort(sorted.begin(), sorted.end());
    std::optional<std::size_t> group;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      auto symbols = groups[g].symbols;
      std::sort(symbols.begin(), symbols.end());
      if (symbols == sorted) {
        group = g;
      }
    }
    if (!group) {
      OutcomeFault("{} at positions {} is not a match of equal symbols on the board", what, Positions(*ids));
    } else if (played[*group]) {
      OutcomeFault("{} plays positions {} a second time", what, Positions(*ids));
    } else {
      played[*group] = true;
    }

    std::optional<std::size_t> bomb;
    // Only a bomb on one of this match's positions belongs to it. Those positions have passed
    // ResolveAll, so the _symbolAt lookups for the chosen bomb below are in range.
    for (std::size_t b = 0; b < bombs.size(); ++b) {
      const int position = bombs[b].first;
      if (std::find(positions.begin(), positions.end(), position) == positions.end()) {
        continue;
      }
      if (bomb) {
        OutcomeFault("{} forms a second bomb at position {}", what, position);
      } else {
        bomb = b;
      }
      // A second bomb is marked too, so that PlayOutcome doesn't report it again as lying outside
      // every match.
      bombUsed[b] = true;
    }
    if (group) {
      const char expected = groups[*group].bombKey;
      if (bomb && expected == 0) {
        OutcomeFault("{} of {} symbols forms a bomb, but its shape forms none", what, positions.size());
      } else if (bomb && bombs[*bomb].second != expected) {
        OutcomeFault("{} forms the bomb '{}', but its shape forms '{}'", what, bombs[*bomb].second, expected);
      } else if (!bomb && expected != 0) {
        OutcomeFault("{} forms no bomb, but its shape forms '{}'", what, expected);
      } else if (bomb && _symbolAt[bombs[*bomb].first] != groups[*group].bombSymbol) {
        // Where the bomb stands decides what its explosion covers.
        OutcomeFault("{} forms its bomb at position {}, but its shape forms it at position {}", what,
                     bombs[*bomb].first, _positionOf[groups[*group].bombSymbol]);
      }
    }

    const auto factor = _rules.Factor(_comboCount, static_cast<int>(positions.size()));
    if (!factor) {
      OutcomeFault("{} has no payout row for combo {} and {} symbols", what, _comboCount, positions.size());
    } else {
      _report.ratio += *factor;
    }

    // Read now, because FormBomb below replaces the key of the symbol that becomes the bomb.
    const char digit = _state.Key(ids->front());
    for (int id : *ids) {
      if (_state.Key(id) != digit || !IsDigitKey(_state.Key(id))) {
        OutcomeFault("{} joins different symbols", what);
        break;
      }
    }
    // No symbol has the id -1, so a match without a bomb destroys all its symbols. Otherwise the
    // bomb's symbol stays on the board under its new key.
    const int bombSymbol = bomb ? _symbolAt[bombs[*bomb].first] : -1;
    for (int id : *ids) {
      if (id == bombSymbol) {
        _state.FormBomb(id, bombs[*bomb].second, digit);
        ++_report.bombsFormed;
      } else {
        _state.Destroy(id);
      }
    }
  }

  void PlayExplosion(const std::vector<int>& positions, std::size_t j) {
    ++_report.explosions;
    const auto what = fmt::format("explosion {}", j);
    if (_bombQueue.empty()) {
      OutcomeFault("{} has no bomb left: more explosions than bombs formed", what);
      return;
    }
    // The stored explosions don't name their bomb, so each takes the oldest one in the queue, even
    // if that bomb then proves unusable.
    const int bomb = _bombQueue.front();
    _bombQueue.pop_front();
    if (bomb < 0 || !_state.IsAlive(bomb) || !IsBombKey(_state.Key(bomb))) {
      OutcomeFault("{} belongs to a bomb that never formed or is already gone", what);
      return;
    }
    const auto ids = ResolveAll(positions, what);
    if (!ids) {
      return;
    }
    auto given = *ids;
    // The coverage is taken from the board as it stands after this outcome's matches and earlier
    // explosions, so it must be read before anything here is destroyed.
    auto covered = _state.ExplosionCoverage(bomb);
    std::sort(given.begin(), given.end());
    std::sort(covered.begin(), covered.end());
    if (given != covered) {
      OutcomeFault("{} of the '{}' bomb at position {} lists {}, but the bomb covers {}", what, _state.Key(bomb),
                   _positionOf[bomb], Positions(given), Positions(covered));
    }
    // The stored list is what gets cleared, even where it differs from the coverage. Bonus symbols
    // and other bombs in it survive, left for the collection and for their own explosions.
    for (int id : given) {
      if (IsDigitKey(_state.Key(id)) || id == bomb) {
        _state.Destroy(id);
      }
    }
    _state.Destroy(bomb);
  }

  void PlayCollection(const std::vector<int>& positions) {
    for (int position : positions) {
      const auto id = Resolve(position, "collection");
      if (!id) {
        continue;
      }
      if (_state.Key(*id) != 'V') {
        OutcomeFault("collection names position {}, which holds '{}', not a bonus symbol", position, _state.Key(*id));
        continue;
      }
      // Counted first, so the third symbol passes and the fourth is a fault, though it is still
      // counted and destroyed.
      if (++_report.collected > 3) {
        OutcomeFault("collection takes a fourth bonus symbol (position {}); a spin has three slots", position);
      }
      _state.Destroy(*id);
    }
  }

  void Finish() {
    if (!_bombQueue.empty()) {
      Fault("{} bomb(s) formed but never explode (they would explode in the next spin)", _bombQueue.size());
    }
    // The last refill may have lined up new symbols, which would need one more outcome. With no
    // outcomes at all, this checks the starting board.
    for (const auto& group : _state.FindMatches()) {
      Fault("the board ends with a match at positions {} that is not played", Positions(group.symbols));
    }
    if (_report.collected != _report.placeholders) {
      Fault("the board holds {} bonus placeholder(s) but collects {}", _report.placeholders, _report.collected);
    }
    _report.specialSymbols = _report.bombsFormed + _report.placeholders;
  }

  const StoredResult& _result;
  const BoardShape& _shape;
  const PayoutRules& _rules;
  BoardState _state;
  ReplayReport _report;
  std::vector<int> _symbolAt;    // position -> symbol, -1 for Z
  std::vector<int> _positionOf;  // symbol -> position
  std::deque<int> _bombQueue;    // bombs listed and not yet exploded, oldest first
  int _comboCount = 0;
  std::size_t _outcome = 0;
};

}  // namespace

ReplayReport Replay(const StoredResult& result, const BoardShape& shape, const PayoutRules& rules) {
  return Replayer(result, shape, rules).Run();
}

}  // namespace Zorbel::Content
