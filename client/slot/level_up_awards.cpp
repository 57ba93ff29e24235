/*
 * Turns gained levels and daily bonuses into award queue entries whose collection callbacks raise
 * the follow-up events.
 */
#include "slot/level_up_awards.h"

#include "slot/award_queue.h"
#include "slot/reward_groups.h"
#include "slot/slot_machine_m.h"

void LevelUpAwards::AwardLevelUps(int levelUpTimes) {
  if (levelUpTimes <= 0) return;
  const GroupReward reward = RewardGroups::LevelUpReward(_model, _model.PlayerLevel->Value(), levelUpTimes);
  // The backend has paid the rewards with the XP that reached the level (the common layer credits
  // them then); the award only shows them.
  _awards.Enqueue({reward.Spins, reward.Coins,
                   [this] {
                     // Compared on collection, not on queuing; the index is stored before the hook
                     // so that listeners reading GateIndex() get the new gate.
                     if (const int gate = GateIndexForLevel(); gate != _gateIndex) {
                       _gateIndex = gate;
                       _hookGateUpgrade.Invoke(gate);
                     }
                     _hookLevelUpRewardDone.Invoke();
                   },
                   false, "LEVEL UP REWARD"});
}

void LevelUpAwards::OnDailyLoginClosed(const Zorbel::Base::BigInteger& coins, int spins) {
  if (spins <= 0 && coins <= 0) {
    DailyLoginRewardAnimationFinishEvent.Invoke(coins, spins);
    return;
  }
  // The callback keeps its own copy of coins, since it runs after this call has returned.
  _awards.Enqueue({spins, coins, [coins, spins] { DailyLoginRewardAnimationFinishEvent.Invoke(coins, spins); }, false,
                   "DAILY BONUS"});
}

int LevelUpAwards::GateIndexForLevel() const {
  int gate = 0;
  // The last match wins: with unlock levels 1, 10, 25 and player level 12 the result is 1.
  for (std::size_t i = 0; i < GateUnlockLevels.size(); ++i) {
    if (GateUnlockLevels[i] <= _model.PlayerLevel->Value()) gate = static_cast<int>(i);
  }
  return gate;
}

// Without this, the next award would announce a gate the player had already reached.
void LevelUpAwards::UpdateGate() { _gateIndex = GateIndexForLevel(); }
