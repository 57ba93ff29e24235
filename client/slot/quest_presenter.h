#pragma once
// The quest meter of the slot screen and the granting of completed quests. The meter reads
// "{points}/{requirement}" of the player's quest with the current quest's reward next to it (spins and
// coins, each shown only when the group has it). Quests completed in a spin are granted when the
// clearing sequence hands them over (_hookGiveQuestRewards): every quest, in order, fills the meter, is
// shown on the award panel through the award queue, and on collection adds its reward to the local
// totals (the backend stored it with the spin), leaves the completed list and raises
// QuestCompleteEvent. When the last one is collected the spin ends (_hookAllOutcomesPlayed) and the
// meter shows the player's new quest.
#include <string>

#include "foundation/big_integer.h"
#include "foundation/zb_event.h"

class AwardQueue;
class SlotMachineM;
class SlotMachineV;
class UIQuestPanel;

namespace Zorbel::Platform {
class Text;
}

class QuestPresenter {
 public:
  QuestPresenter(SlotMachineM& model, SlotMachineV& view, AwardQueue& awards);

  // Quest id, spins, coins of a granted quest.
  static inline Zorbel::Base::ZbEvent<int, int, Zorbel::Base::BigInteger> QuestCompleteEvent;

  Zorbel::Platform::Text* MeterText = nullptr;
  Zorbel::Platform::Text* RewardText = nullptr;
  // "+{amount}" of the granted group's last item.
  Zorbel::Platform::Text* SpinHighlightText = nullptr;
  UIQuestPanel* Panel = nullptr;

  // The meter and reward of the player's current quest.
  void UpdateCurrentQuestProgress();
  void GiveQuestRewards();
  // The quest points per bet unit of bonus types 1, 2 and 3 onto the panel.
  void ShowTriggerPoints();
  const std::string& ShownMeter() const { return _meter; }
  const std::string& ShownReward() const { return _reward; }

 private:
  void ShowMeter(int points, int requirement);
  void ShowReward(int spins, const Zorbel::Base::BigInteger& coins);
  void CollectFront();
  void ShowQuestFilled(int questId);

  SlotMachineM& _model;
  SlotMachineV& _view;
  AwardQueue& _awards;
  std::string _meter;
  std::string _reward;
};
