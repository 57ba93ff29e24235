#pragma once
// The daily login popup: the seven days of the bonus week with their rewards and statuses, the
// week's progress bar, and the claim of today's reward. A tap anywhere closes it and hands the
// granted coins and spins on (DailyLoginCloseEvent), whether or not the claim animation has
// finished. The popup closes once: taps during its fade-out change nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/daily_login_data.h"
#include "foundation/big_integer.h"
#include "foundation/zb_event.h"
#include "platform/component.h"
#include "platform/ui/pointer_events.h"
#include "tasks/zb_task.h"

class PanelFade;

namespace Zorbel::Platform {
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace Zorbel::Platform

namespace Zorbel::Task {
class ITaskFactory;
}

// One day's tile.
class DailyRewardItemHandler : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::Text* _dayText = nullptr;
  // Reward slots in order: amount texts and their pictures.
  std::vector<Zorbel::Platform::Text*> _rewardAmountTexts;
  std::vector<Zorbel::Platform::Image*> _rewardImages;
  const Zorbel::Platform::Sprite* _coinSprite = nullptr;
  const Zorbel::Platform::Sprite* _spinSprite = nullptr;
  Zorbel::Platform::GameObject* _aboutToClaimImage = nullptr;
  Zorbel::Platform::GameObject* _claimedImage = nullptr;
  Zorbel::Platform::Image* _tickImage = nullptr;
  // The claim's star burst, shown while today's tile is claimed.
  Zorbel::Platform::Image* _starBurst = nullptr;
  float _claimAnimationTime = 0.8f;

  void Init(const DailyRewardItemData& data);
  std::shared_ptr<Zorbel::Task::ZbTask<bool>> PlayClaimAnimation();
  const DailyRewardItemData& Data() const { return _data; }

 private:
  Zorbel::Task::ZbAsync<bool> ClaimAnimation(Zorbel::Task::CancelTokenPtr token);

  DailyRewardItemData _data;
};

class DailyLoginPopup : public Zorbel::Platform::Component, public Zorbel::Platform::IPointerClickHandler {
 public:
  // The granted coins and spins, fired once per opening when the popup is tapped closed.
  static Zorbel::Base::ZbEvent<Zorbel::Base::BigInteger, int> DailyLoginCloseEvent;

  Zorbel::Platform::Image* _progressBar = nullptr;
  std::array<DailyRewardItemHandler*, DailyLoginPopupData::DAYS_PER_WEEK> ItemHandlers{};
  PanelFade* _fade = nullptr;
  // Optional intro played after the fade-in.
  Zorbel::Task::ITaskFactory* _introAnimation = nullptr;
  // The bar's pending-milestone pictures (the first is never pending).
  std::vector<Zorbel::Platform::GameObject*> _pendingImages;
  // Claimed tiles are drawn from the back layer while the popup is open.
  Zorbel::Platform::Transform* _backTransform = nullptr;
  Zorbel::Platform::Transform* _frontTransform = nullptr;

  void Open(const DailyLoginPopupData& data);
  void OnPointerClick(Zorbel::Platform::PointerEventData& e) override;
  bool IsOpen() const { return _isOpen; }
  const DailyLoginPopupData& Data() const { return _data; }

 private:
  Zorbel::Task::ZbAsync<bool> IntroAnimation(Zorbel::Task::CancelTokenPtr token);
  void SetProgress();
  void Close();

  DailyLoginPopupData _data;
  std::shared_ptr<Zorbel::Task::ZbTask<bool>> _currentTask;
  bool _isOpen = false;
  bool _isClosing = false;
};
