/*
 * Formats quest numbers into the panel's texts; each text is optional, and a missing one is
 * skipped.
 */
#include "slot/ui_quest_panel.h"

#include "platform/ui/text.h"

void UIQuestPanel::SetTriggerQuestPoints(int halfQPoints, int fullQPoints, int symbolQPoints) {
  if (_triggerPointsText == nullptr) return;
  _triggerPointsText->SetText("MINI GAME x" + std::to_string(halfQPoints) + "   FREE SPINS x" +
                              std::to_string(fullQPoints) + "   QUEST x" + std::to_string(symbolQPoints));
}

void UIQuestPanel::SetNextReward(int spins, const Zorbel::Base::BigInteger& coins) {
  // The " + " is added only when spins were written before the coins; with neither reward the text
  // becomes empty.
  std::string reward;
  if (spins > 0) reward = std::to_string(spins) + " SPINS";
  if (coins > 0) reward += (reward.empty() ? "" : " + ") + coins.ToGroupedString() + " COINS";
  if (_rewardText) _rewardText->SetText(reward);
}

void UIQuestPanel::SetPlayerQuestPoint(int questPoints) {
  // Points and requirement arrive separately, so each is kept and the line is redrawn from both;
  // until a requirement comes it ends in "/0".
  _points = questPoints;
  ShowProgress();
}

void UIQuestPanel::SetQuestPointRequirement(int requirement) {
  _requirement = requirement;
  ShowProgress();
  if (_questInstructionText) _questInstructionText->SetText("Collect " + std::to_string(requirement) + " quest points");
}

void UIQuestPanel::ShowProgress() {
  if (_questProgressText) _questProgressText->SetText(std::to_string(_points) + "/" + std::to_string(_requirement));
}
