#pragma once
// The autoplay player's moves on the slot screen: a spin at a bet it picks with the bet button, auto
// spin (the spin button held for the lock time, then a touch to stop it), and what a spin asks of the
// player on the way: the mini game's cannons and its result panel (continue, or the doubling advert)
// and the award panels. The slot machine's model is only read.
#include <random>

#include "autoplay/common_moves.h"
#include "autoplay/play_record.h"
#include "autoplay/player_hand.h"

class SlotMachineM;

namespace Autoplay {

class SlotMoves {
 public:
  SlotMoves(PlayerHand& hand, CommonMoves& common, PlayRecord& record, std::mt19937& random)
      : _hand(hand), _common(common), _record(record), _random(random) {}

  SlotMachineM* Model() const;
  bool AtRest() const;
  bool CanSpin() const;
  // Picks a bet with the bet button now and then, taps SPIN and plays the spin out.
  bool Spin();
  // Taps SPIN (first lowering the bet to what the spins allow); whether a spin started.
  bool Start();
  // SPIN and the bet button (SPIN again while there is none) pressed by two fingers at once, the second
  // released first; plays the spin out.
  bool TwoFingerSpin();
  // Holds SPIN into auto spin, lets `spins` spins run and stops it with a touch.
  bool AutoSpin(int spins);
  // Runs frames until the machine is at rest, playing a mini game and closing award panels on the way.
  bool PlayOut(float seconds = 90.0f);
  // One frame's worth of what a running spin asks of the player.
  void Tend();

 private:
  void ChangeBet();
  void TendMiniGame();

  PlayerHand& _hand;
  CommonMoves& _common;
  PlayRecord& _record;
  std::mt19937& _random;
};

}  // namespace Autoplay
