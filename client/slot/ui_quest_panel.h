#pragma once
// The quest details panel: the player's points of the requirement, the next reward (spins and coins,
// each only when the group has it), the instruction naming the requirement, and the quest points that
// the three bonus collections (mini game, free spins, quest points) give per bet unit, as "x{n}".
#include <string>

#include "foundation/big_integer.h"
#include "platform/component.h"

namespace Zorbel::Platform {
class Text;
}

class UIQuestPanel : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::Text* _questProgressText = nullptr;
  Zorbel::Platform::Text* _rewardText = nullptr;
  Zorbel::Platform::Text* _questInstructionText = nullptr;
  Zorbel::Platform::Text* _triggerPointsText = nullptr;

  void SetTriggerQuestPoints(int halfQPoints, int fullQPoints, int symbolQPoints);
  void SetNextReward(int spins, const Zorbel::Base::BigInteger& coins);
  void SetPlayerQuestPoint(int questPoints);
  void SetQuestPointRequirement(int requirement);

 private:
  void ShowProgress();
  int _points = 0;
  int _requirement = 0;
};
