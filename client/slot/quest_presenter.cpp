/*
 * Writes the quest meter and reward texts and passes completed quests to the award queue.
 * GiveQuestRewards enqueues one award per entry of CompletedQuests; the collection callback of
 * each award ends in CollectFront, which drops the list's front entry and shows the next quest or
 * ends the spin. This works only while the queue and the list hold the same quests in the same
 * order. The tables are read through a selected row, so each SetRow has to come before the values
 * that depend on it.
 */
#include "slot/quest_presenter.h"

#include "platform/ui/text.h"
#include "slot/award_queue.h"
#include "slot/reward_groups.h"
#include "slot/slot_machine_m.h"
#include "slot/slot_machine_v.h"
#include "slot/slot_tutorial_hooks.h"
#include "slot/ui_quest_panel.h"

QuestPresenter::QuestPresenter(SlotMachineM& model, SlotMachineV& view, AwardQueue& awards)
    : _model(model), _view(view), _awards(awards) {
  // Having this listener also moves the end of the spin here: ClearSpinBoard returns right after
  // raising the hook.
  _view._hookGiveQuestRewards.AddListener([this] { GiveQuestRewards(); });
}

void QuestPresenter::UpdateCurrentQuestProgress() {
  _model.QuestReqTable->SetRow(std::to_string(_model.PlayerQuestId->Value()));
  const int requirement = _model.QuestRequirement->Value();
  const GroupReward reward = RewardGroups::QuestReward(_model, _model.QuestRewardGroup->Value());
  ShowMeter(_model.PlayerQuestPoints->Value(), requirement);
  ShowReward(reward.Spins, reward.Coins);
}

void QuestPresenter::GiveQuestRewards() {
  // Every quest is queued at once: the queue shows them in order and each is collected exactly once.
  for (int questId : _model.CompletedQuests) {
    _model.QuestReqTable->SetRow(std::to_string(questId));
    const GroupReward reward = RewardGroups::QuestReward(_model, _model.QuestRewardGroup->Value());
    Award award{reward.Spins, reward.Coins, {}};
    // The reward is captured by value, because the callback runs on collection, when the loop's
    // locals are gone and the table's row has moved on.
    award.OnCollected = [this, questId, reward] {
      MirrorGrantedTotals(_model, reward.Spins, reward.Coins);
      QuestCompleteEvent.Invoke(questId, reward.Spins, reward.Coins);
      CollectFront();
    };
    award.TapToCollect = true;
    award.Title = "QUEST COMPLETE!";
    _awards.Enqueue(std::move(award));
  }
  // The first quest fills the meter now; each later one when its predecessor is collected.
  if (!_model.CompletedQuests.empty()) ShowQuestFilled(_model.CompletedQuests.front());
}

void QuestPresenter::ShowQuestFilled(int questId) {
  _model.QuestReqTable->SetRow(std::to_string(questId));
  const int requirement = _model.QuestRequirement->Value();
  const GroupReward reward = RewardGroups::QuestReward(_model, _model.QuestRewardGroup->Value());
  ShowMeter(requirement, requirement);
  ShowReward(reward.Spins, reward.Coins);
  if (SpinHighlightText) SpinHighlightText->SetText("+" + reward.LastItemAmount);
}

void QuestPresenter::CollectFront() {
  // The front entry is dropped without comparing ids, so there must be exactly one collection per
  // listed quest.
  _model.CompletedQuests.erase(_model.CompletedQuests.begin());
  if (!_model.CompletedQuests.empty()) {
    ShowQuestFilled(_model.CompletedQuests.front());
    return;
  }
  if (SpinHighlightText) SpinHighlightText->SetText("");
  UpdateCurrentQuestProgress();
  _view._hookAllOutcomesPlayed.Invoke();
  SlotTutorialHooks::Current().Fire("SpinFinishedEvent");
}

void QuestPresenter::ShowMeter(int points, int requirement) {
  _meter = std::to_string(points) + "/" + std::to_string(requirement);
  if (MeterText) MeterText->SetText(_meter);
  if (Panel) {
    Panel->SetQuestPointRequirement(requirement);
    Panel->SetPlayerQuestPoint(points);
  }
}

void QuestPresenter::ShowTriggerPoints() {
  if (Panel == nullptr) return;
  int points[3] = {};
  for (int type = 1; type <= 3; ++type) {
    _model.QuestPointsTable->SetRow(std::to_string(type));
    points[type - 1] = _model.QuestTriggerPoints->Value();
  }
  Panel->SetTriggerQuestPoints(points[0], points[1], points[2]);
}

void QuestPresenter::ShowReward(int spins, const Zorbel::Base::BigInteger& coins) {
  _reward.clear();
  if (spins > 0) _reward = std::to_string(spins) + " SPINS";
  // 5 spins and 300 coins read "5 SPINS + 300 COINS"; with neither, the text is empty.
  if (coins > 0) _reward += (_reward.empty() ? "" : " + ") + coins.ToGroupedString() + " COINS";
  if (RewardText) RewardText->SetText(_reward);
  if (Panel) Panel->SetNextReward(spins, coins);
}
