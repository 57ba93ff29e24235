/*
 * Shows the common model on screen and turns touches into hooks. InitView registers listeners on
 * the model's values and OnDestroy removes them; in between, a changed value drives the display:
 * CurrentView runs a covered transition, PlayerXp restarts the experience presentation and
 * PlayerLevel refreshes the advert amounts. The experience presentation works together with the
 * controller, which sends the queued building actions, pays the rewards and raises the level,
 * while PreviousXp and PreviousLevel record what has been presented. Update watches for the slot
 * machine coming to rest and for swipes.
 */
#include "common/common_v.h"

#include <cmath>

#include <fmt/format.h>

#include "common/building_queue_sync.h"
#include "common/cloud_cover.h"
#include "common/common_c.h"
#include "common/common_domain.h"
#include "common/common_tutorial_hooks.h"
#include "common/daily_login_popup.h"
#include "common/game_extensions.h"
#include "common/level_up_rewards.h"
#include "common/ui_level_up_panel.h"
#include "common/ui_setting_panel.h"
#include "foundation/zb_exception.h"
#include "online/backend_connector.h"
#include "online/ui_error_panel.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input/input_state.h"
#include "platform/graphics/screen.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/world/skeleton_animation.h"
#include "presentation/ui_number_shortener.h"
#include "presentation/ui_slider.h"
#include "services/audio_manager.h"

using namespace Zorbel::Platform;
using Zorbel::Audio::AudioManager;
using Zorbel::Base::BigInteger;
using Zorbel::Data::OnNotify;
using Zorbel::Online::ErrorType;

bool CommonV::SceneReady = false;
Zorbel::Base::ZbEvent<std::string, std::string, std::string> CommonV::LevelUpEvent;

namespace {

constexpr float DESIGN_SCREEN_HEIGHT = 1920.0f;
constexpr float PARK_AMBIENCE_FADE = 0.5f;
constexpr float COIN_SOUND_FADE = 0.1f;

}  // namespace

Common* CommonV::Domain() const { return DomainAs<Common>(); }

CommonM& CommonV::Model() const {
  Common* domain = Domain();
  if (domain == nullptr || domain->Model() == nullptr) throw Zorbel::Base::ZbException("CommonV has no CommonM");
  return *domain->Model();
}

std::string CommonV::SpinAmountText(int spins) {
  return spins > 1 ? fmt::format("{} Spins", spins) : fmt::format("{} Spin", spins);
}

// Reads XpProgress and XpMax, so the model and the controller must be initialised before it. Each
// registration made here needs its counterpart in OnDestroy.
void CommonV::InitView() {
  CommonM& model = Model();
  if (CommonC* controller = Domain()->ControllerPart()) {
    controller->DailyLoginOpenEvent.AddListener({this, &CommonV::OnDailyLoginOpen});
  }
  CommonC::SettingPanelEvent.AddListener({this, &CommonV::OnSettingPanelOpen});
  if (_coinText) _coinText->UpdateText(model.PlayerCoins->Value(), true);
  ShowLevel(model.PlayerLevel->Value());
  if (_xpSlider) {
    _xpSlider->ResetSlider();
    _xpSlider->SetValue(static_cast<float>(model.XpProgress->Value()), static_cast<float>(model.XpMax->Value()));
  }
  model.LevelUpTimes->RegisterOnChange({this, &CommonV::OnLevelUpReward});
  OnLevelUpReward(model.LevelUpTimes->Value());
  model.CurrentView->RegisterOnChange({this, &CommonV::OnViewChanged});
  // The tracker registered on is kept, so it is the one unregistered later even if the model is
  // given another.
  _registeredTracker = model.ErrorTracker;
  if (_registeredTracker) _registeredTracker->Type.RegisterOnChange({this, &CommonV::OnErrorDetected});
  _wasSlotIdle = model.IsSlotIdle();
  UpdateAdsRewardAmount();
  model.PlayerLevel->RegisterOnChange({this, &CommonV::OnPlayerLevelChanged});
  model.PlayerXp->RegisterOnChange({this, &CommonV::OnPlayerXpChanged});
  // NONE differs from both screens, so the first OnViewChanged below is not dismissed as already
  // shown.
  _shownView = MainView::NONE;
  // Keeps a swipe the same share of the screen height: a threshold of 100 becomes 50 on a screen
  // 960 high and 200 on one 3840 high.
  _scaledSwipeThreshold = _swipeThreshold / DESIGN_SCREEN_HEIGHT * static_cast<float>(engine().screen().height());
  if (_xpIcon) _xpIconHome = _xpIcon->anchoredPosition();
  _initialised = true;
  // The first screen is shown through the same transition as every later one.
  OnViewChanged(model.CurrentView->Value());
}

// The lambda captures nothing and reads the static flag at each call, so it can outlive the view
// and still sees the flag change.
void CommonV::GateSoundsOnSceneReady() {
  Zorbel::Audio::PlaySfxOnInvoke::SceneReady = [] { return CommonV::SceneReady; };
}

void CommonV::OnDestroy() {
  // Without InitView nothing was registered, and Model() could throw.
  if (!_initialised) return;
  CommonM& model = Model();
  if (CommonC* controller = Domain()->ControllerPart()) {
    controller->DailyLoginOpenEvent.RemoveListener({this, &CommonV::OnDailyLoginOpen});
  }
  CommonC::SettingPanelEvent.RemoveListener({this, &CommonV::OnSettingPanelOpen});
  model.LevelUpTimes->UnRegisterOnChange({this, &CommonV::OnLevelUpReward});
  model.CurrentView->UnRegisterOnChange({this, &CommonV::OnViewChanged});
  if (_registeredTracker) _registeredTracker->Type.UnRegisterOnChange({this, &CommonV::OnErrorDetected});
  model.PlayerLevel->UnregisterOnChange({this, &CommonV::OnPlayerLevelChanged});
  model.PlayerXp->UnregisterOnChange({this, &CommonV::OnPlayerXpChanged});
}

void CommonV::ViewReady(const std::string& /*view*/) {
  // Once the screens report, the content's sounds wait until both are ready.
  if (_readyCount == 0) GateSoundsOnSceneReady();
  if (++_readyCount != 2) return;
  SceneReady = true;
  _hookUIReady.Invoke();
}

void CommonV::UIMenuButtonPressed() {
  if (Model().CanSwitchView()) _hookMenuOpen.Invoke();
}

// Stops listening before the hook runs, so errors raised while restarting do not open the panel
// again. Clearing the pointer makes OnDestroy skip the second removal.
void CommonV::RestartGamePressed() {
  if (_registeredTracker) _registeredTracker->Type.UnRegisterOnChange({this, &CommonV::OnErrorDetected});
  _registeredTracker.reset();
  _hookRestartButtonPressed.Invoke();
}

void CommonV::ShowLevel(int level) {
  if (_levelText) _levelText->SetText(std::to_string(level));
  if (_levelPanelText) _levelPanelText->SetText(std::to_string(level));
}

void CommonV::OnDailyLoginOpen(const DailyLoginPopupData& data) {
  if (_dailyLoginPopup) _dailyLoginPopup->Open(data);
}

void CommonV::OnSettingPanelOpen() {
  CommonM& model = Model();
  if (_settingPanel == nullptr || model.IsSettingsOpened) return;
  model.IsSettingsOpened = true;
  _settingPanel->Open();
}

void CommonV::OnLevelUpReward(const int& times) {
  for (GameObject* alert : _levelUpAlerts) alert->SetActive(times > 0);
}

void CommonV::OnErrorDetected(const ErrorType& type) {
  if (type == ErrorType::NONE) return;
  _hookOnErrorDetected.Invoke();
  if (_errorPanel == nullptr) return;
  if (_registeredTracker &&
      _registeredTracker->NoOfRetries < Zorbel::Online::BackendConnector::Instance(scene()).MaxRetries()) {
    _errorPanel->ShowSupport(true);
  }
  _errorPanel->Open();
}

void CommonV::OnPlayerLevelChanged(const int32_t&) { UpdateAdsRewardAmount(); }

void CommonV::OnPlayerXpChanged(const int32_t&) { UpdateXP(true); }

// --- coins and adverts ---

void CommonV::UIUpdateCoin() {
  CommonM& model = Model();
  if (_coinText == nullptr) return;
  BigInteger target;
  if (!BigInteger::TryParse(model.PlayerCoins->Value(), target)) target = BigInteger(0);
  // Compares with the target of the count, not the amount on screen, so the sound starts only for
  // a further rise. A sound still running is kept, so updates close together share one loop.
  if (_coinText->NumberValue() < target && !(_coinIncreaseSound && _coinIncreaseSound->IsRunning()) &&
      model.CoinUIClip) {
    _coinIncreaseSound = AudioManager::Instance().PlayEffect(model.CoinUIClip, true, true);
  }
  _coinText->UpdateText(model.PlayerCoins->Value(), false, [this] {
    if (_coinIncreaseSound) AudioManager::Instance().EffectFadeOut(_coinIncreaseSound, COIN_SOUND_FADE);
    _coinIncreaseSound.reset();
  });
}

// The amounts depend on the player's level, so this runs again at each level change. With
// AdsRewardTable set, the reward group and item tables must be set as well, because the lookup
// takes all three by reference.
void CommonV::UpdateAdsRewardAmount() {
  CommonM& model = Model();
  if (model.AdsRewardTable == nullptr) return;
  const RewardAmounts reward = GameExtensions::GetAdsReward(*model.AdsRewardTable, *model.RewardGroupTable,
                                                            *model.RewardItemTable, model.PlayerLevel->Value());
  const std::string coins = reward.Coins.ToGroupedString();
  const std::string spins = SpinAmountText(reward.Spins);
  for (Text* text : {_adsPanelCoinText, _adsButtonCoinText}) {
    if (text) text->SetText(coins);
  }
  for (Text* text : {_adsPanelSpinText, _adsButtonSpinText}) {
    if (text) text->SetText(spins);
  }
}

// --- switching screens ---

void CommonV::OnViewChanged(const MainView& view) {
  if (_isSwitching || view == _shownView) return;
  // The mini game flies in over the slot screen with its own camera move: no cloud on the way in or out.
  if (view == MainView::MINIGAME || _shownView == MainView::MINIGAME) {
    _shownView = view;
    ShowMiniGame(view == MainView::MINIGAME);
    return;
  }
  _shownView = view;
  // Set here, not in the routine, so that a second assignment in the same frame is refused too.
  _isSwitching = true;
  StartCoroutine(Transition(view));
}

// A missing cloud or animation gives 0, which makes FadeCloud set its end value at once.
float CommonV::AnimationLength(const char* name) const {
  const SkeletonAnimationInfo* info = _transitionCloud ? _transitionCloud->FindAnimation(name) : nullptr;
  return info ? info->duration : 0.0f;
}

// Moves the cover linearly by elapsed time: from 0 to 1 over 0.5 seconds, 0.25 seconds in gives
// 0.5. The loop stops short of the end value, so the last line sets it exactly. Without a cover it
// still waits, so the switch keeps its timing.
FrameRoutine CommonV::FadeCloud(float from, float to, float duration) {
  if (_cloudCover == nullptr) {
    co_await WaitForSeconds{duration};
    co_return;
  }
  for (float elapsed = 0.0f; elapsed < duration; elapsed += engine().clock().deltaTime()) {
    _cloudCover->SetCover(from + (to - from) * (elapsed / duration));
    co_await NextFrame{};
  }
  _cloudCover->SetCover(to);
}

// Closes the cover, swaps the screens while it is fully closed, then opens it. _isSwitching was
// set by OnViewChanged and is cleared last, so the controller refuses other switches during the
// tutorial calls and LoginEvent as well.
FrameRoutine CommonV::Transition(MainView view) {
  CommonM& model = Model();
  _hookViewStartSwitching.Invoke();
  if (model.TransitClip) AudioManager::Instance().PlayEffect(model.TransitClip, true, false);
  FrameRoutine closing = FadeCloud(0.0f, 1.0f, AnimationLength("close"));
  co_await closing;
  ShowScreen(view);
  _hookViewSwitched.Invoke();
  FrameRoutine opening = FadeCloud(1.0f, 0.0f, AnimationLength("open"));
  co_await opening;
  auto& tutorial = CommonTutorialHooks::Shared();
  if (view == MainView::SLOTMACHINE) {
    if (tutorial.EnterSlotScreen) tutorial.EnterSlotScreen();
    // Asked after EnterSlotScreen, since that hook may start or end a tutorial. The event leads to
    // the controller's daily bonus request.
    if (!tutorial.Running()) LoginEvent.Invoke();
  } else if (view == MainView::THEMEPARK) {
    if (tutorial.EnterParkScreen) tutorial.EnterParkScreen();
  }
  _isSwitching = false;
}

namespace {
// Hiding comes first, so an object in both lists ends up shown.
void ShowOnly(const std::vector<GameObject*>& shown, const std::vector<GameObject*>& hidden) {
  for (GameObject* object : hidden) object->SetActive(false);
  for (GameObject* object : shown) object->SetActive(true);
}
}  // namespace

void CommonV::ShowScreen(MainView view) {
  CommonM& model = Model();
  auto& audio = AudioManager::Instance();
  if (view == MainView::THEMEPARK) {
    ShowOnly(_parkUI, _slotUI);
    if (_mainCamera) _mainCamera->SetPosition(_parkCameraPosition);
    if (model.ShowShopOnSwitch) {
      _hookShowShop.Invoke();
      model.ShowShopOnSwitch = false;
    }
    if (model.ParkAmbienceClip && !(_parkAmbienceSound && _parkAmbienceSound->IsRunning())) {
      _parkAmbienceSound = audio.PlayEffect(model.ParkAmbienceClip, true, true);
    }
  } else if (view == MainView::SLOTMACHINE) {
    ShowOnly(_slotUI, _parkUI);
    if (_mainCamera) _mainCamera->SetPosition(_slotCameraPosition);
    if (const int times = model.LevelUpTimes->Value(); times > 0) {
      _hookGateHasReward.Invoke(times);
      // Setting 0 runs OnLevelUpReward, which turns the alerts off; the hook gets the count first.
      model.LevelUpTimes->SetValue(0);
    }
    if (_parkAmbienceSound) audio.EffectFadeOut(_parkAmbienceSound, PARK_AMBIENCE_FADE);
    _parkAmbienceSound.reset();
  }
}

void CommonV::ShowMiniGame(bool shown) {
  if (shown) {
    for (GameObject* button : _menuButtons) {
      // Only buttons that were active are hidden and remembered, so one that was already hidden
      // does not appear when the mini game ends.
      if (!button->activeSelf()) continue;
      button->SetActive(false);
      _menuButtonsHidden.push_back(button);
    }
  } else {
    for (GameObject* button : _menuButtonsHidden) button->SetActive(true);
    _menuButtonsHidden.clear();
  }
  if (_mainCamera) _mainCamera->SetPosition(shown ? _miniGameCameraPosition : _slotCameraPosition);
}

// --- swipes ---

void CommonV::Update() {
  if (!_initialised) return;
  WatchSlotIdle();
  TrackSwipe();
}

void CommonV::WatchSlotIdle() {
  // When the slot machine comes back to idle its spin has paid out: the coin text shows the total.
  const bool idle = Model().IsSlotIdle();
  // Setting the text on every idle frame would cut short the counting that UIUpdateCoin starts.
  if (idle && !_wasSlotIdle && _coinText) _coinText->UpdateText(Model().PlayerCoins->Value(), true);
  _wasSlotIdle = idle;
}

// A swipe must start and stay while switching is allowed, last less than _swipeTime and be more
// vertical than horizontal. With a scaled threshold of 100, 150 up and 60 across counts, while 150
// up and 160 across, or exactly 100 up, does not.
void CommonV::TrackSwipe() {
  if (CommonTutorialHooks::Shared().Running()) return;
  const bool allowed = Model().CanSwitchView() && !_swipeBlocked;
  if (Input::GetMouseButtonDown(0)) {
    _swipeTracking = allowed;
    _swipeStart = Input::mousePosition();
    _swipeStartTime = engine().clock().time();
  }
  if (!_swipeTracking || !allowed || !Input::GetMouseButton(0)) return;
  if (engine().clock().time() - _swipeStartTime >= _swipeTime) return;
  const Vector2 now = Input::mousePosition();
  const float dx = std::fabs(now.x - _swipeStart.x);
  const float dy = now.y - _swipeStart.y;
  if (std::fabs(dy) <= dx || std::fabs(dy) <= _scaledSwipeThreshold) return;
  // Screen positions grow upwards.
  if (dy > 0) {
    _hookSwipeUp.Invoke();
  } else {
    _hookSwipeDown.Invoke();
  }
}

// --- experience and level-up ---

void CommonV::UpdateXP(bool showText) {
  // One presentation at a time, since each moves the same icon and slider. PreviousXp changes only
  // once a gain is shown, so a restarted presentation covers the whole gain: from 100, rises to
  // 110 and then 125 in quick succession show +25.
  if (_xpRoutine.IsRunning()) StopCoroutine(_xpRoutine);
  _xpRoutine = StartCoroutine(ExperiencePresentation(showText));
}

FrameRoutine CommonV::ExperiencePresentation(bool showText) {
  CommonM& model = Model();
  CommonC* controller = Domain()->ControllerPart();
  if (_xpIcon) {
    _xpIcon->gameObject().SetActive(true);
    _xpIcon->SetAnchoredPosition(_xpIconHome);
  }
  if (showText && model.XPFlyClip) AudioManager::Instance().PlayEffect(model.XPFlyClip, true, false);
  const float started = engine().clock().time();
  if (controller) {
    FrameRoutine sending = controller->QueueSync().SendAndWait();
    co_await sending;
    // Crediting has to come before the level is raised further down: it counts from PlayerLevel at
    // the lowest, so a level already raised would be taken as paid and its rewards left out of the
    // local totals.
    controller->CreditGrantedLevelRewards();
  }
  // The icon flies for its whole flight time, however long the backend took.
  for (float t = engine().clock().time() - started; t < _xpIconFlyTime; t = engine().clock().time() - started) {
    if (_xpIcon) {
      const float f = t / _xpIconFlyTime;
      _xpIcon->SetAnchoredPosition({_xpIconHome.x + (_xpIconTarget.x - _xpIconHome.x) * f,
                                    _xpIconHome.y + (_xpIconTarget.y - _xpIconHome.y) * f});
    }
    co_await NextFrame{};
  }
  if (_xpIcon) _xpIcon->gameObject().SetActive(false);
  // PlayerLevel has not been raised yet, so progress that fills the bar means a level is reached:
  // 80 of 100 ends in this branch, 100 of 100 goes on to the level-up.
  if (model.XpProgress->Value() < model.XpMax->Value()) {
    const int xp = model.PlayerXp->Value();
    if (model.PreviousXp != xp && showText) {
      if (_xpGainText) _xpGainText->SetText("+" + std::to_string(xp - model.PreviousXp));
      model.PreviousXp = xp;
      _hookXpIncreased.Invoke();
      if (model.XPIncreaseClip) AudioManager::Instance().PlayEffect(model.XPIncreaseClip, true, false);
    }
    if (_xpSlider) {
      _xpSlider->AnimateValue(static_cast<float>(model.XpProgress->Value()), static_cast<float>(model.XpMax->Value()));
      while (_xpSlider->IsAnimating()) co_await NextFrame{};
    }
    _hookXpIncreasedEnd.Invoke();
    co_return;
  }
  if (_xpSlider) _xpSlider->ResetSlider();
  // The values read after this hook are the new level's only if it has led to UIXpSliderDone,
  // which raises PlayerLevel and sets the bar.
  _hookLevelUp.Invoke();
  if (_xpSlider) {
    _xpSlider->SetValue(static_cast<float>(model.XpProgress->Value()), static_cast<float>(model.XpMax->Value()));
  }
  model.PreviousXp = model.PlayerXp->Value();
  if (model.PreviousLevel < model.PlayerLevel->Value()) PresentLevelUp();
}

// One panel covers all levels passed: from 3 to 5 it shows the summed rewards of both steps. It
// pays nothing, as crediting is the controller's part. PreviousLevel is moved up before the hooks
// run, so a presentation started from them does not show the same levels again.
void CommonV::PresentLevelUp() {
  CommonM& model = Model();
  const int previous = model.PreviousLevel;
  const int level = model.PlayerLevel->Value();
  ShowLevel(level);
  const LevelUpRewards rewards = LevelUpRewards::Sum(model.RewardTables(), previous, level);
  model.PreviousLevel = level;
  if (_levelUpPanel) {
    _levelUpPanel->ClearRewards();
    if (rewards.Spins > 0) _levelUpPanel->AddReward(_spinPicture, std::to_string(rewards.Spins), false);
    if (rewards.Coins > 0) _levelUpPanel->AddReward(_coinPicture, rewards.Coins.ToString(), true);
    if (rewards.Blocks > 0) _levelUpPanel->AddReward(_landPicture, "+" + std::to_string(rewards.Blocks), false);
    if (rewards.BuildingType) {
      // The item id is the building type with _0 behind it, so type 7 asks for the picture of 7_0.
      const std::string itemId = std::to_string(*rewards.BuildingType) + "_0";
      _levelUpPanel->AddReward(_buildingPicture ? _buildingPicture(itemId) : nullptr, "", false);
    }
  }
  // The panel opens first: its fly-in runs on it.
  _hookPlayerLevelUp.Invoke();
  if (_levelUpPanel && _levelUpPanel->isActiveAndEnabled()) _levelUpPanel->StartCoroutine(_levelUpPanel->RewardFlyIn());
  if (model.LevelUpClip) AudioManager::Instance().PlayEffect(model.LevelUpClip, true, false);
  LevelUpEvent.Invoke(std::to_string(previous), rewards.Coins.ToString(), std::to_string(rewards.Spins));
}
