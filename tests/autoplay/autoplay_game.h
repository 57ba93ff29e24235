#pragma once
// One autoplay run of the whole game for a test: the real scenes on a hand-stepped clock (frames of
// 1/60 s) with the trigger contacts on, against the embedded backend (or the SDK a test puts in
// place before Play), played by the autoplay player from the login. Its lines are kept.
#include <string>
#include <vector>

#include "autoplay/autoplay_player.h"
#include "tests/support/whole_game.h"

namespace autoplay_test {

class AutoplayGame : public test_support::WholeGame {
 public:
  explicit AutoplayGame(const test_support::WholeGameSettings& settings);
  // Plays `seconds` of game time with the player's `seed`; answers the player's exit code.
  int Play(double seconds, uint32_t seed, bool quitMidCascade = true);
  const Autoplay::PlayRecord& record() const { return _player->record(); }
  const Autoplay::Agreement& agreement() const { return _player->agreement(); }
  const std::vector<std::string>& lines() const { return _lines; }
  std::string Output() const;

 private:
  std::unique_ptr<Autoplay::AutoplayPlayer> _player;
  std::vector<std::string> _lines;
};

}  // namespace autoplay_test
