#pragma once
// What one autoplay run did and saw, for its progress lines and its closing summary: the spins it
// played, the coins the player's total gained and lost (won and spent), the moves it made by kind, and
// the game errors raised. Observe() reads the game's shared state once per frame; nothing here acts.
#include <map>
#include <string>
#include <vector>

#include "foundation/big_integer.h"
#include "online/game_error.h"

namespace GameScenes {
struct SharedAssets;
}

namespace Autoplay {

class PlayRecord {
 public:
  explicit PlayRecord(GameScenes::SharedAssets& assets);
  ~PlayRecord();
  PlayRecord(const PlayRecord&) = delete;
  PlayRecord& operator=(const PlayRecord&) = delete;

  // Once per frame: follows the coin total and counts a spin each time the slot machine leaves rest.
  void Observe(bool slotAtRest);
  // A move made, by its name ("buy", "merge", ...).
  void Count(const std::string& move) { ++_moves[move]; }
  void SetBuildingLevels(std::map<int, int> countsByLevel) { _buildingLevels = std::move(countsByLevel); }

  int Spins() const { return _spins; }
  int Moves(const std::string& move) const;
  const std::vector<std::string>& Errors() const { return _errors; }

  // "minute 3: level 4, xp 120, coins 1450, spins 31, 57 spins played, 6 buildings, 0 errors".
  std::string ProgressLine(int minute) const;
  // Several lines: spins, coins won and spent, level, buildings by level, moves, errors seen.
  std::string Summary() const;

 private:
  void OnError(const Zorbel::Online::ErrorType& type);

  GameScenes::SharedAssets& _assets;
  Zorbel::Data::OnNotify<Zorbel::Online::ErrorType> _errorListener;
  Zorbel::Base::BigInteger _coinsWon, _coinsSpent;
  std::string _lastCoins;
  bool _wasAtRest = true;
  int _spins = 0;
  std::map<std::string, int> _moves;
  std::map<int, int> _buildingLevels;
  std::vector<std::string> _errors;
};

}  // namespace Autoplay
