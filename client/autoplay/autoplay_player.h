#pragma once
// The autoplay player: plays the whole game for a span of game time as a person would, through the
// pointer input only (see PlayerHand). From the login scene it waits for the main scene, closes the
// daily popup and then, by seeded random choice, spins (changing the bet, auto spin, the mini game and
// its doubling advert), watches adverts, claims the daily bonus, opens the settings, switches to the
// park and buys, drags, merges, sells and unlocks there; and it plays the awkward timings a person
// hits: spinning within the park's batching window, an advert or the daily bonus with building
// actions still queued, taps during the screen switch, two fingers at once. Every game minute it
// prints a progress line; at the end it lets the game come to rest, prints a summary and checks the
// client against the backend (see CheckAgreement). Last, it starts one more spin and quits the game
// while its cascade plays (the next start must show the backend's state).
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "autoplay/agreement_check.h"
#include "autoplay/common_moves.h"
#include "autoplay/park_moves.h"
#include "autoplay/play_record.h"
#include "autoplay/player_hand.h"
#include "autoplay/slot_moves.h"

namespace GameScenes {
struct SharedAssets;
}

namespace Autoplay {

struct AutoplaySettings {
  double seconds = 120.0;
  uint32_t seed = 1;
  // Where the progress lines and the summary go (one call per line).
  std::function<void(const std::string& line)> print;
  // End by quitting the game in the middle of a spin's cascade, after the check.
  bool quitMidCascade = true;
};

class AutoplayPlayer {
 public:
  // `frame` runs one frame of the game (the caller's frame loop); the login scene must be loaded.
  AutoplayPlayer(Zorbel::Platform::Engine& engine, GameScenes::SharedAssets& assets, AutoplaySettings settings,
                 PlayerHand::Advance frame);

  // Plays, checks and answers the exit code: 0 when client and backend agree, 1 when they differ,
  // the game was not reached or the backend did not answer.
  int Play();
  const PlayRecord& record() const { return _record; }
  const Agreement& agreement() const { return _agreement; }

 private:
  bool Frame();
  bool ReachTheGame();
  void SlotTurn();
  void ParkTurn();
  // A park move, then at once one of: switch and spin, an advert, the daily bonus.
  void ParkMoveThenLeave(int roll);
  void ComeToRest();
  void QuitMidCascade();
  int Roll() { return std::uniform_int_distribution<int>(0, 99)(_random); }

  Zorbel::Platform::Engine& _engine;
  GameScenes::SharedAssets& _assets;
  AutoplaySettings _settings;
  PlayerHand::Advance _frame;
  std::mt19937 _random;
  PlayRecord _record;
  PlayerHand _hand;
  CommonMoves _common;
  SlotMoves _slot;
  ParkMoves _park;
  int _minutesShown = 0;
  Agreement _agreement;
};

}  // namespace Autoplay
