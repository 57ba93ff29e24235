#pragma once
// Level-up and daily-bonus awards on the slot screen, both shown through the award queue.
//
// AwardLevelUps(levelUpTimes) runs when the player returns to the slot screen with levels gained:
// every level's reward group is shown (from the current level down) in one award; on collection the
// machine's gate moves, at most once, to the highest gate the level reaches (_hookGateUpgrade with
// the gate index). The spins and coins are only shown: the common controller has already paid them
// into the local totals when the backend granted them with the level. A daily bonus is only shown here (the common controller credits it):
// DailyLoginRewardAnimationFinishEvent follows its collection, or comes at once when it was empty.
#include <vector>

#include "foundation/big_integer.h"
#include "foundation/hook_event.h"
#include "foundation/zb_event.h"

class AwardQueue;
class SlotMachineM;

class LevelUpAwards {
 public:
  LevelUpAwards(SlotMachineM& model, AwardQueue& awards) : _model(model), _awards(awards) {}

  // Coins, spins of a daily bonus that has been shown.
  static inline Zorbel::Base::ZbEvent<Zorbel::Base::BigInteger, int> DailyLoginRewardAnimationFinishEvent;

  // The unlock level of every gate, lowest gate first.
  std::vector<int> GateUnlockLevels;
  Zorbel::Base::HookEvent<int> _hookGateUpgrade;
  // A level-up reward has been collected (after any gate upgrade).
  Zorbel::Base::HookEvent<> _hookLevelUpRewardDone;

  void AwardLevelUps(int levelUpTimes);
  void OnDailyLoginClosed(const Zorbel::Base::BigInteger& coins, int spins);
  // The highest gate whose unlock level the player's level reaches (0 when none).
  int GateIndexForLevel() const;
  int GateIndex() const { return _gateIndex; }
  // Shows the gate of the player's level without an upgrade (the screen's start).
  void UpdateGate();

 private:
  SlotMachineM& _model;
  AwardQueue& _awards;
  int _gateIndex = 0;
};
