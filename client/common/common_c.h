#pragma once
// The common controller: the screen switch (it waits for a closing settings panel and never happens
// while the slot machine spins), the rewarded adverts for coins and spins, the experience bar and
// the level-ups, the daily login bonus request and its popup data, the rating and feedback prompts,
// and the sending of the park's queued building actions when the game is paused or left.
//
// Backend answers reach it on the main thread; answers that arrive after the controller is gone are
// dropped. Backend failures go through the shared error tracker; an advert that is not watched to
// its end, or an advert answer without a reward, grants nothing and tells the player why through
// _hookAdsMessage (a language key).
#include <memory>
#include <optional>
#include <string>

#include "common/daily_login_data.h"
#include "common/main_view.h"
#include "foundation/big_integer.h"
#include "data/data_field.h"
#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "foundation/zb_event.h"
#include "online/backend_interfaces.h"
#include "platform/frame_routine.h"
#include "tasks/zb_task.h"

class BuildingQueueSync;
class Common;
class CommonM;
class RateGameTask;

class CommonC : public Zorbel::MVC::BaseController {
 public:
  static constexpr int DAYS_PER_WEEK = DailyLoginPopupData::DAYS_PER_WEEK;
  static constexpr const char* PLAYER_RATED = "PLAYER_RATED";
  static constexpr const char* SPIN_ADS_PLACEMENT = "AdsforSpin";
  static constexpr const char* COIN_ADS_PLACEMENT = "AdsforCoin";
  static constexpr const char* SUPPORT_URL_KEY = "setting_ui_btn_support_url";
  // Language keys of the advert messages.
  static constexpr const char* ADS_NOT_FINISHED_KEY = "ads_not_finished";
  static constexpr const char* ADS_DAILY_LIMIT_KEY = "ads_daily_limit";

  Zorbel::Base::ZbEvent<DailyLoginPopupData> DailyLoginOpenEvent;
  static Zorbel::Base::ZbEvent<Zorbel::Base::BigInteger, int> AdsClaimedEvent;
  static Zorbel::Base::ZbEvent<int, Zorbel::Base::BigInteger, int> DailyLoginEvent;
  static Zorbel::Base::ZbEvent<> SettingPanelEvent;
  static Zorbel::Base::ZbEvent<> RateGameFinishedEvent;

  Zorbel::Base::HookEvent<> _openRateGameEvent;
  Zorbel::Base::HookEvent<> _closeRateGameEvent;
  Zorbel::Base::HookEvent<> _openFeedbackEvent;
  Zorbel::Base::HookEvent<> _closeFeedbackEvent;
  // A short message for the player about an advert (the language key of its text).
  Zorbel::Base::HookEvent<std::string> _hookAdsMessage;

  // The backend; InitController takes the connector when they are not set.
  Zorbel::Online::IMerge* _iMerge = nullptr;
  Zorbel::Online::IAds* _iAds = nullptr;
  Zorbel::Online::IDailyLogin* _iDailyLogin = nullptr;

  CommonC();
  ~CommonC() override;

  void PlayCoinAds() { PlayerAds(false); }
  void PlaySpinAds() { PlayerAds(true); }
  void UISettingsToggle();
  void UISwitchViewPress();
  void UISwitchViewPress(MainView view);
  void UISwitchToPark() { UISwitchViewPress(MainView::THEMEPARK); }
  void UISwitchToGate() { UISwitchViewPress(MainView::SLOTMACHINE); }
  void UISwitch();
  // The mini game has the screen from its start to its end: EnterMiniGame (from the slot screen only)
  // shows it, and no switch leads away from it until LeaveMiniGame hands the screen back to the slot
  // machine.
  void EnterMiniGame();
  void LeaveMiniGame();
  void UIMenuShowShop();
  void SendMergeRequest();
  void UIRestartPress();
  void UIXpSliderDone();
  // The backend pays a level's rewards with the building action whose XP reaches the level. Once the
  // actions are answered, the levels the XP reaches are paid into the local totals too, at once: a
  // coin or spin total the backend sends from then on already holds them (the level-up panel and the
  // slot screen's award only show them).
  void CreditGrantedLevelRewards();
  void LoginOpenDailyLoginUI();
  void MenuOpenDailyLoginUI();
  void ForceMenuOpenDailyLoginUI();
  void DailyLoginTest(int bonusId);
  void OnDailyLoginClaimAnimationFinished(Zorbel::Base::BigInteger coins, int spins);
  void OnDoubleRewardReceived(Zorbel::Base::BigInteger amount);
  void OnSettingButtonClicked();
  void OnRateGameClicked();
  void OnCancelRateGameClicked();
  void OnFeedbackButtonClicked();
  void OnCancelFeedbackClicked();
  Zorbel::Base::HookEvent<>& OpenRateGameEvent() { return _openRateGameEvent; }

  // Builds the popup data from a daily bonus answer and, with a claim, fires DailyLoginEvent.
  DailyLoginPopupData CreateDailyLoginData(const Zorbel::Online::JsonObject& answer);
  // A new rating prompt task for this controller.
  std::shared_ptr<RateGameTask> CreateRateGameTask();
  // The queue of building actions (the view's experience presentation waits for it too).
  BuildingQueueSync& QueueSync() { return *_queueSync; }
  bool IsSwitchPending() const { return _switchPending; }

 protected:
  void InitController() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  enum class DailyRequest { LOGIN, MENU, FORCE };

  CommonM& Model() const;
  Common* Domain() const;
  void OnXpChanged(const int32_t& xp);
  void PlayerAds(bool spinResult);
  Zorbel::Platform::FrameRoutine PlayAdsRoutine(bool spinResult);
  void OnAdsRewardClaimed(const Zorbel::Online::JsonObject& answer);
  Zorbel::Platform::FrameRoutine WaitForSettingsThenSwitch();
  void RequestDailyBonus(DailyRequest kind);
  Zorbel::Platform::FrameRoutine DailyBonusRoutine(DailyRequest kind, int testBonusId);
  // The popup data (none when the answer cannot be read).
  std::optional<DailyLoginPopupData> OnDailyBonusAnswer(DailyRequest kind, const Zorbel::Online::JsonObject& answer);
  void RefreshCoinDisplay();
  Zorbel::Platform::FrameRoutine RateGameRoutine();
  void PromptRatingAtItsLevel();
  void SendQueuedActions();

  std::unique_ptr<BuildingQueueSync> _queueSync;
  bool _dailyLoginOpened = false;
  bool _dailyRequestPending = false;
  bool _switchPending = false;
  MainView _pendingView = MainView::SLOTMACHINE;
  bool _adsPlaying = false;
  // The experience field the controller listens to (the shared field outlives the scene).
  Zorbel::Data::DataFieldInt* _xpField = nullptr;
  std::shared_ptr<RateGameTask> _rateTask;
};
