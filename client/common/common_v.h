#pragma once
// The common view: the top bar (coins shortened and counted, level, experience bar with the flying
// experience icon), the cloud transition between the slot screen and the park screen (one
// transition per change of the shown screen), vertical swipes with a threshold scaled to the screen
// height, the experience gain and level-up presentation with its reward panel, the advert buttons'
// amounts, the error panel, the daily login popup and the settings panel. Hook events connect it to
// the content (camera moves, panels, sounds).
//
// While a transition runs the shown screen does not change; the controller refuses switch requests
// until it is over (IsSwitching), so the model's CurrentView always names the screen shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/main_view.h"
#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "foundation/zb_event.h"
#include "online/game_error.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

class CloudCover;
class Common;
class CommonM;
class DailyLoginPopup;
class UILevelUpPanel;
class UINumberShortener;
class UISettingPanel;
class UISlider;
struct DailyLoginPopupData;

namespace Zorbel::Audio {
class AudioTask;
}
namespace Zorbel::Online {
class UIErrorPanel;
}
namespace Zorbel::Platform {
class GameObject;
class RectTransform;
class SkeletonData;
class Sprite;
class Text;
class Transform;
}  // namespace Zorbel::Platform

class CommonV : public Zorbel::MVC::BaseView {
 public:
  static bool SceneReady;
  static Zorbel::Base::ZbEvent<std::string, std::string, std::string> LevelUpEvent;

  UISettingPanel* _settingPanel = nullptr;
  Zorbel::Platform::Text* _adsPanelCoinText = nullptr;
  Zorbel::Platform::Text* _adsPanelSpinText = nullptr;
  Zorbel::Platform::Text* _adsButtonCoinText = nullptr;
  Zorbel::Platform::Text* _adsButtonSpinText = nullptr;
  UINumberShortener* _coinText = nullptr;
  Zorbel::Platform::Text* _levelText = nullptr;
  Zorbel::Platform::Text* _levelPanelText = nullptr;
  UILevelUpPanel* _levelUpPanel = nullptr;
  UISlider* _xpSlider = nullptr;
  // The experience icon flies from where it starts to the bar.
  Zorbel::Platform::RectTransform* _xpIcon = nullptr;
  Zorbel::Platform::Vector2 _xpIconTarget{};
  float _xpIconFlyTime = 0.6f;
  Zorbel::Platform::Vector3 _slotCameraPosition{};
  Zorbel::Platform::Vector3 _parkCameraPosition{};
  Zorbel::Platform::Vector3 _miniGameCameraPosition{};
  Zorbel::Platform::Transform* _mainCamera = nullptr;
  // What shows only on the slot screen and only on the park (each screen's root and its UI group);
  // switching activates one list and deactivates the other.
  std::vector<Zorbel::Platform::GameObject*> _slotUI;
  std::vector<Zorbel::Platform::GameObject*> _parkUI;
  Zorbel::Platform::Text* _xpGainText = nullptr;
  // The transition cloud: its skeleton gives the "close" and "open" lengths; the cover hides the
  // screen while the cloud is closed.
  std::shared_ptr<const Zorbel::Platform::SkeletonData> _transitionCloud;
  CloudCover* _cloudCover = nullptr;
  std::vector<Zorbel::Platform::GameObject*> _levelUpAlerts;
  // The common buttons (adverts, switch, daily, settings) and what stands in their places: off the
  // screen while the mini game shows, then back as they were (a button still locked stays hidden).
  std::vector<Zorbel::Platform::GameObject*> _menuButtons;
  std::vector<Zorbel::Platform::GameObject*> _menuButtonsHidden;
  DailyLoginPopup* _dailyLoginPopup = nullptr;
  Zorbel::Online::UIErrorPanel* _errorPanel = nullptr;
  // Pictures of the level-up rewards.
  const Zorbel::Platform::Sprite* _spinPicture = nullptr;
  const Zorbel::Platform::Sprite* _coinPicture = nullptr;
  const Zorbel::Platform::Sprite* _landPicture = nullptr;
  // The picture of a building type's placeholder ("<type>_0").
  std::function<const Zorbel::Platform::Sprite*(const std::string& itemId)> _buildingPicture;
  float _swipeThreshold = 150.0f;
  float _swipeTime = 0.5f;

  Zorbel::Base::HookEvent<> _hookUIReady;
  Zorbel::Base::HookEvent<> _hookPlayerLevelUp;
  Zorbel::Base::HookEvent<> _hookRestartButtonPressed;
  Zorbel::Base::HookEvent<> _hookOnErrorDetected;
  Zorbel::Base::HookEvent<> _hookSwipeUp;
  Zorbel::Base::HookEvent<> _hookSwipeDown;
  Zorbel::Base::HookEvent<> _hookXpIncreased;
  Zorbel::Base::HookEvent<> _hookXpIncreasedEnd;
  Zorbel::Base::HookEvent<> _hookLevelUp;
  Zorbel::Base::HookEvent<int> _hookGateHasReward;
  Zorbel::Base::HookEvent<> _hookViewStartSwitching;
  Zorbel::Base::HookEvent<> _hookViewSwitched;
  Zorbel::Base::HookEvent<> _hookShowShop;
  Zorbel::Base::HookEvent<> _hookMenuOpen;

  // Fired on entering the slot screen outside the tutorial, and by the menu's daily button.
  Zorbel::Base::ZbEvent<> LoginEvent;

  void ViewReady(const std::string& view);
  void UpdateXP(bool showText);
  void UIMenuDaily() { LoginEvent.Invoke(); }
  void UIMenuButtonPressed();
  void UnblockPress(bool isDown) { _swipeBlocked = !isDown; }
  void RestartGamePressed();
  void UIUpdateCoin();
  void UpdateAdsRewardAmount();

  bool IsSwitching() const { return _isSwitching; }
  MainView ShownView() const { return _shownView; }
  float ScaledSwipeThreshold() const { return _scaledSwipeThreshold; }
  // "{0} Spins" above 1, else "{0} Spin".
  static std::string SpinAmountText(int spins);

 protected:
  void InitView() override;
  void Update() override;
  void OnDestroy() override;

 private:
  CommonM& Model() const;
  Common* Domain() const;
  void ShowLevel(int level);
  void OnDailyLoginOpen(const DailyLoginPopupData& data);
  void OnSettingPanelOpen();
  void OnLevelUpReward(const int& times);
  void OnViewChanged(const MainView& view);
  void OnErrorDetected(const Zorbel::Online::ErrorType& type);
  void OnPlayerLevelChanged(const int32_t& level);
  void OnPlayerXpChanged(const int32_t& xp);
  Zorbel::Platform::FrameRoutine Transition(MainView view);
  Zorbel::Platform::FrameRoutine FadeCloud(float from, float to, float duration);
  void ShowScreen(MainView view);
  void ShowMiniGame(bool shown);
  Zorbel::Platform::FrameRoutine ExperiencePresentation(bool showText);
  void PresentLevelUp();
  void TrackSwipe();
  void WatchSlotIdle();
  float AnimationLength(const char* name) const;
  static void GateSoundsOnSceneReady();

  bool _isSwitching = false;
  MainView _shownView = MainView::NONE;
  int _readyCount = 0;
  std::shared_ptr<Zorbel::Audio::AudioTask> _coinIncreaseSound;
  std::shared_ptr<Zorbel::Audio::AudioTask> _parkAmbienceSound;
  bool _swipeBlocked = false;
  bool _swipeTracking = false;
  Zorbel::Platform::Vector2 _swipeStart{};
  float _swipeStartTime = 0.0f;
  float _scaledSwipeThreshold = 150.0f;
  bool _wasSlotIdle = true;
  Zorbel::Platform::RoutineHandle _xpRoutine;
  Zorbel::Platform::Vector2 _xpIconHome{};
  std::shared_ptr<Zorbel::Online::GameError> _registeredTracker;
  bool _initialised = false;
};
