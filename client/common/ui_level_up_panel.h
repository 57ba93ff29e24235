#pragma once
// The level-up panel's reward list: entries (picture and amount) are made from a template under the
// entry parent at the start position and fly one after the other to the panel's slots.
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace Zorbel::Platform

class UINumberShortener;

// One entry of the list.
class UIReward : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::Text* _amountText = nullptr;
  UINumberShortener* _shortenedAmount = nullptr;
  Zorbel::Platform::Image* _icon = nullptr;
  // Shown when the entry arrives at its slot.
  Zorbel::Platform::GameObject* _glow = nullptr;
  float _flyTime = 0.35f;

  void SetUpReward(const Zorbel::Platform::Sprite* picture, const std::string& text, bool shortenNumber);
  void FlyTo(Zorbel::Platform::Vector2 position);
  bool IsFlying() const { return _flying; }

 protected:
  void Update() override;

 private:
  Zorbel::Platform::Vector2 _from{};
  Zorbel::Platform::Vector2 _to{};
  float _elapsed = 0.0f;
  bool _flying = false;
};

class UILevelUpPanel : public Zorbel::Platform::Component {
 public:
  // Builds a new entry under the given parent (the content's template).
  std::function<UIReward&(Zorbel::Platform::GameObject& parent)> _rewardTemplate;
  float _rewardFlyInIntervals = 0.2f;
  Zorbel::Platform::GameObject* _entryParent = nullptr;
  Zorbel::Platform::Vector2 _entryStartPosition{};
  // The slots' objects (shown as their entries arrive) and positions.
  std::vector<Zorbel::Platform::GameObject*> _rewardSlots;

  void ClearRewards();
  void AddReward(const Zorbel::Platform::Sprite* picture, const std::string& text, bool shortenNumber);
  Zorbel::Platform::FrameRoutine RewardFlyIn();
  const std::vector<UIReward*>& Entries() const { return _entries; }

 private:
  std::vector<UIReward*> _entries;
};
