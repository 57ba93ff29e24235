/*
 * Turns button presses, backend answers and application events into changes of the shared model,
 * and leaves showing them to the view, which listens to the model's values. Screen requests pass
 * through one guarded setter of CurrentView, apart from the start and end of the mini game, which
 * write it directly. Advert and daily bonus requests run as frame routines that send the queued
 * building actions first and hold a pending flag until the answer arrives. InitController must run
 * before them, because it fills in the backend interfaces and builds the queue those routines use.
 */
#include "common/common_c.h"

#include <fmt/format.h>

#include "common/building_queue_sync.h"
#include "common/common_domain.h"
#include "common/common_tutorial_hooks.h"
#include "common/common_v.h"
#include "common/level_progress.h"
#include "common/rate_game_task.h"
#include "data/language_data.h"
#include "foundation/zb_exception.h"
#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/weak_ref.h"
#include "startup/zorbel_managers.h"
#include "tasks/task_extensions.h"

using Zorbel::Base::BigInteger;
using Zorbel::Base::ZbLog;
using Zorbel::Online::BackendConnector;
using Zorbel::Online::JsonObject;

// These events are static, so they outlive a scene and a listener has to remove itself before it
// is destroyed.
Zorbel::Base::ZbEvent<BigInteger, int> CommonC::AdsClaimedEvent;
Zorbel::Base::ZbEvent<int, BigInteger, int> CommonC::DailyLoginEvent;
Zorbel::Base::ZbEvent<> CommonC::SettingPanelEvent;
Zorbel::Base::ZbEvent<> CommonC::RateGameFinishedEvent;

// Defined here because the header only forward-declares both parts and a dynamic_cast needs the
// complete types. The result is null when the part is absent or of another type.
CommonC* Common::ControllerPart() const { return dynamic_cast<CommonC*>(Controller); }
CommonV* Common::ViewPart() const { return dynamic_cast<CommonV*>(View); }

// Constructor and destructor are defined here, where BuildingQueueSync is complete; the unique_ptr
// member could not delete it from the header's forward declaration.
CommonC::CommonC() = default;
CommonC::~CommonC() = default;

Common* CommonC::Domain() const { return DomainAs<Common>(); }

CommonM& CommonC::Model() const {
  Common* domain = Domain();
  if (domain == nullptr || domain->Model() == nullptr) throw Zorbel::Base::ZbException("CommonC has no CommonM");
  return *domain->Model();
}

void CommonC::InitController() {
  CommonM& model = Model();
  if (CommonV* view = Domain()->ViewPart()) view->LoginEvent.AddListener({this, &CommonC::LoginOpenDailyLoginUI});
  model.CreditedLevel = model.PlayerLevel->Value();
  _xpField = model.PlayerXp;
  _xpField->RegisterOnChange({this, &CommonC::OnXpChanged});
  // Called once by hand so that the bar has its values before the first XP change.
  OnXpChanged(model.PlayerXp->Value());
  auto& tutorial = CommonTutorialHooks::Shared();
  if (tutorial.PickStartView) tutorial.PickStartView(model);
  if (_iMerge == nullptr || _iAds == nullptr || _iDailyLogin == nullptr) {
    BackendConnector& connector = BackendConnector::Instance(scene());
    if (_iMerge == nullptr) _iMerge = &connector;
    if (_iAds == nullptr) _iAds = &connector;
    if (_iDailyLogin == nullptr) _iDailyLogin = &connector;
  }
  // Built after the block above because it is handed _iMerge, which may be null until then.
  _queueSync = std::make_unique<BuildingQueueSync>(_iMerge, model.ErrorTracker);
  if (auto& notifications = ZorbelManagers::Of(scene()).NotificationManager; !tutorial.Running() && notifications) {
    Zorbel::Task::TaskExtensions::Start(notifications->RequestPermission());
  }
}

// --- screens ---

void CommonC::UISettingsToggle() { Model().IsSettingsOpened = !Model().IsSettingsOpened; }

void CommonC::UISwitchViewPress() {
  CommonM& model = Model();
  if (!model.IsSlotIdle()) return;
  UISwitchViewPress(model.CurrentView->Value() == MainView::SLOTMACHINE ? MainView::THEMEPARK : MainView::SLOTMACHINE);
}

void CommonC::UISwitchViewPress(MainView view) {
  CommonM& model = Model();
  // Only the mini game's end leaves the mini game.
  if (model.CurrentView->Value() == MainView::MINIGAME) return;
  if (model.IsSettingsOpened) {
    // One wait at a time; the last view asked for is the one shown when the panel closes.
    _pendingView = view;
    if (!_switchPending) {
      _switchPending = true;
      StartCoroutine(WaitForSettingsThenSwitch());
    }
    return;
  }
  // While the view's transition runs the shown screen cannot change: the request is refused, so
  // CurrentView always names the screen that is shown (or being moved to).
  CommonV* shown = Domain()->ViewPart();
  if (shown != nullptr && shown->IsSwitching()) return;
  if (model.IsSlotIdle()) model.CurrentView->SetValue(view);
}

// Goes back through UISwitchViewPress rather than setting the view, so the mini game, transition
// and idle checks are made again once the panel has closed.
Zorbel::Platform::FrameRoutine CommonC::WaitForSettingsThenSwitch() {
  while (Model().IsSettingsOpened) co_await Zorbel::Platform::EndOfFrame{};
  _switchPending = false;
  UISwitchViewPress(_pendingView);
}

void CommonC::EnterMiniGame() {
  CommonM& model = Model();
  if (model.CurrentView->Value() == MainView::SLOTMACHINE) model.CurrentView->SetValue(MainView::MINIGAME);
}

// Writes CurrentView directly, because UISwitchViewPress refuses every request made while the mini
// game is shown.
void CommonC::LeaveMiniGame() {
  CommonM& model = Model();
  if (model.CurrentView->Value() == MainView::MINIGAME) model.CurrentView->SetValue(MainView::SLOTMACHINE);
}

void CommonC::UISwitch() { UISwitchViewPress(Model().CurrentView->Value()); }

// Only leaves a flag; the view opens the shop and clears the flag when it next shows the park. In
// the park itself no flag is left, since it would wait for a later return.
void CommonC::UIMenuShowShop() {
  CommonM& model = Model();
  if (model.CurrentView->Value() != MainView::THEMEPARK) model.ShowShopOnSwitch = true;
}

void CommonC::SendMergeRequest() { SendQueuedActions(); }

// The queue exists only after InitController, so a pause, focus or quit callback that comes
// earlier does nothing.
void CommonC::SendQueuedActions() {
  if (_queueSync) _queueSync->SendNow();
}

void CommonC::UIRestartPress() {
  BackendConnector::Instance(scene()).DestroyConnection();
  engine().application().Quit();
}

// --- experience and levels ---

void CommonC::OnXpChanged(const int32_t& xp) {
  CommonM& model = Model();
  // XpMax gets the top-level maximum while XpProgress changes, so a listener does not pair the new
  // progress with the maximum of the level before.
  model.XpMax->SetValue(LevelProgress::TOP_LEVEL_XP_MAX);
  const XpBarState bar =
      LevelProgress(*model.LevelUpTable, model.LevelUpXpReq->FieldName).Bar(model.PlayerLevel->Value(), xp);
  model.XpProgress->SetValue(bar.Progress);
  model.XpMax->SetValue(bar.Max);
}

// Starts from the higher of the level credited and the level shown, because PlayerLevel rises only
// later, in UIXpSliderDone. With both at 3 and XP that reaches level 5, the rewards between 3 and
// 5 are added and CreditedLevel becomes 5; a second call before the level is raised starts from 5,
// finds nothing above it and returns.
void CommonC::CreditGrantedLevelRewards() {
  CommonM& model = Model();
  const int from = std::max(model.CreditedLevel, model.PlayerLevel->Value());
  const LevelUpResult reached = LevelProgress(*model.LevelUpTable, model.LevelUpXpReq->FieldName)
                                    .LevelUps(model.PlayerLevel->Value(), model.PlayerXp->Value());
  model.CreditedLevel = from;
  if (reached.Count == 0 || reached.Level <= from) return;
  const LevelUpRewards rewards = LevelUpRewards::Sum(model.RewardTables(), from, reached.Level);
  model.CreditedLevel = reached.Level;
  if (rewards.Spins > 0) model.PlayerSpins->SetValue(model.PlayerSpins->Value() + rewards.Spins);
  if (rewards.Coins > 0) {
    BigInteger coins;
    if (!BigInteger::TryParse(model.PlayerCoins->Value(), coins)) coins = BigInteger();
    model.PlayerCoins->SetValue((coins + rewards.Coins).ToString());
    RefreshCoinDisplay();
  }
}

// Raises the level from the same LevelUps calculation that the crediting uses, but adds no coins
// or spins; paying those is the job of CreditGrantedLevelRewards. Setting PlayerLevel also
// refreshes the view's advert amounts. LevelUpTimes accumulates until the slot screen is shown, so
// 1 waiting and 2 new levels give 3.
void CommonC::UIXpSliderDone() {
  CommonM& model = Model();
  const LevelUpResult result = LevelProgress(*model.LevelUpTable, model.LevelUpXpReq->FieldName)
                                   .LevelUps(model.PlayerLevel->Value(), model.PlayerXp->Value());
  if (result.Count > 0) {
    model.PlayerLevel->SetValue(result.Level);
    model.XpProgress->SetValue(result.Bar.Progress);
    model.XpMax->SetValue(result.Bar.Max);
  }
  model.LevelUpTimes->SetValue(model.LevelUpTimes->Value() + result.Count);
  if (result.Count > 0) PromptRatingAtItsLevel();
}

// --- adverts ---

void CommonC::PlayerAds(bool spinResult) {
  // One advert at a time: a second press while one plays would claim twice for one view.
  if (_adsPlaying) return;
  _adsPlaying = true;
  StartCoroutine(PlayAdsRoutine(spinResult));
}

Zorbel::Platform::FrameRoutine CommonC::PlayAdsRoutine(bool spinResult) {
  // Stays Failed when there is no adverts manager, so the press ends in the not-finished message.
  Zorbel::Ads::ShowAdResult result = Zorbel::Ads::ShowAdResult::Failed;
  if (auto ads = ZorbelManagers::Of(scene()).AdsManager) {
    auto show = ads->ShowAd(spinResult ? SPIN_ADS_PLACEMENT : COIN_ADS_PLACEMENT);
    Zorbel::Platform::FrameRoutine showing = Zorbel::Task::TaskExtensions::ToEnumerator(show);
    co_await showing;
    result = show->GetResult();
  }
  if (result != Zorbel::Ads::ShowAdResult::Finished) {
    ZbLog::Error(fmt::format("show ads for finish with error {}", Zorbel::Ads::ShowAdResultName(result)));
    _adsPlaying = false;
    _hookAdsMessage.Invoke(ADS_NOT_FINISHED_KEY);
    co_return;
  }
  // The claim's answer replaces the local totals, so building actions still queued here are sent
  // first; otherwise those totals could lack their effect. _adsPlaying stays set through this wait
  // and the claim, until the answer arrives.
  Zorbel::Platform::FrameRoutine sending = _queueSync->SendAndWait();
  co_await sending;
  _iAds->ClaimAdsReward(spinResult, Zorbel::Platform::WhileAlive(this, [this](const JsonObject& answer) {
                          _adsPlaying = false;
                          OnAdsRewardClaimed(answer);
                        }));
}

void CommonC::OnAdsRewardClaimed(const JsonObject& answer) {
  CommonM& model = Model();
  const bool hasSpin = answer.is_object() && answer.contains("spin") && answer.at("spin").is_number_integer();
  const bool hasCoin = answer.is_object() && answer.contains("coin");
  BigInteger coins;
  const bool coinsRead =
      hasCoin &&
      BigInteger::TryParse(
          answer.at("coin").is_string() ? answer.at("coin").get<std::string>() : answer.at("coin").dump(), coins);
  if (!hasSpin && !coinsRead) {
    const bool limit = answer.is_object() && answer.value("reason", std::string()) == "daily_limit";
    if (!limit) ZbLog::Error("advert reward answer without a reward: " + answer.dump());
    _hookAdsMessage.Invoke(limit ? ADS_DAILY_LIMIT_KEY : ADS_NOT_FINISHED_KEY);
    return;
  }
  int spins = 0;
  if (hasSpin) {
    spins = answer.at("spin").get<int>();
    // The event fires before the total is set, so a listener that reads the model still sees the
    // old spins. The answer holds the new total, not an amount to add.
    AdsClaimedEvent.Invoke(BigInteger(0), spins);
    model.PlayerSpins->SetValue(spins);
  }
  if (coinsRead) {
    AdsClaimedEvent.Invoke(coins, spins);
    model.PlayerCoins->SetValue(coins.ToString());
    RefreshCoinDisplay();
  }
}

void CommonC::RefreshCoinDisplay() {
  if (CommonV* view = Domain()->ViewPart()) view->UIUpdateCoin();
}

// --- daily login ---

void CommonC::LoginOpenDailyLoginUI() {
  // The view fires LoginEvent each time the slot screen is entered without a tutorial running;
  // once a popup has been opened these calls stop asking the backend. An answer without a reward
  // leaves the flag unset, so the next entry asks again.
  if (_dailyLoginOpened) return;
  RequestDailyBonus(DailyRequest::LOGIN);
}

void CommonC::MenuOpenDailyLoginUI() { RequestDailyBonus(DailyRequest::MENU); }
void CommonC::ForceMenuOpenDailyLoginUI() { RequestDailyBonus(DailyRequest::FORCE); }

void CommonC::DailyLoginTest(int bonusId) {
  if (_dailyRequestPending) return;
  _dailyRequestPending = true;
  StartCoroutine(DailyBonusRoutine(DailyRequest::LOGIN, bonusId));
}

void CommonC::RequestDailyBonus(DailyRequest kind) {
  // One request at a time: the answer of the first decides whether the popup opens.
  if (_dailyRequestPending) return;
  _dailyRequestPending = true;
  StartCoroutine(DailyBonusRoutine(kind, 0));
}

Zorbel::Platform::FrameRoutine CommonC::DailyBonusRoutine(DailyRequest kind, int testBonusId) {
  Zorbel::Platform::FrameRoutine sending = _queueSync->SendAndWait();
  co_await sending;
  auto answered = Zorbel::Platform::WhileAlive(this, [this, kind, testBonusId](const JsonObject& answer) {
    _dailyRequestPending = false;
    const std::optional<DailyLoginPopupData> data = OnDailyBonusAnswer(kind, answer);
    if (data && testBonusId > 0) ZbLog::Log(fmt::format("----daily bonus id is {}-------", data->ClaimedIndex + 1));
  });
  if (testBonusId > 0) {
    _iDailyLogin->SetDailyBonusId(testBonusId, answered);
  } else {
    _iDailyLogin->TryRequestDailyBonus(answered);
  }
}

std::optional<DailyLoginPopupData> CommonC::OnDailyBonusAnswer(DailyRequest kind, const JsonObject& answer) {
  std::optional<DailyLoginPopupData> data;
  try {
    data = CreateDailyLoginData(answer);
  } catch (const Zorbel::Base::ZbException& error) {
    ZbLog::Error(error.what());
    return std::nullopt;
  }
  if (kind == DailyRequest::FORCE || data->HasReward) {
    _dailyLoginOpened = true;
    DailyLoginOpenEvent.Invoke(*data);
  }
  return data;
}

DailyLoginPopupData CommonC::CreateDailyLoginData(const JsonObject& answer) {
  CommonM& model = Model();
  // The leading :: picks the free function; without it the name would resolve to this member,
  // which takes only the answer.
  DailyLoginPopupData data = ::CreateDailyLoginData(
      answer, {model.DailyLoginTable, model.RewardGroupTable, model.RewardItemTable}, model.Language);
  if (data.HasReward) DailyLoginEvent.Invoke(data.ClaimedBonusId, data.Coins, data.Spins);
  return data;
}

void CommonC::OnDailyLoginClaimAnimationFinished(BigInteger coins, int spins) {
  CommonM& model = Model();
  if (coins > 0) {
    model.PlayerCoins->SetValue((BigInteger::Parse(model.PlayerCoins->Value()) + coins).ToString());
    RefreshCoinDisplay();
  }
  if (spins > 0) model.PlayerSpins->SetValue(model.PlayerSpins->Value() + spins);
}

void CommonC::OnDoubleRewardReceived(BigInteger amount) {
  CommonM& model = Model();
  model.PlayerCoins->SetValue((BigInteger::Parse(model.PlayerCoins->Value()) + amount).ToString());
}

// --- settings, rating and feedback ---

void CommonC::OnSettingButtonClicked() { SettingPanelEvent.Invoke(); }

void CommonC::OnRateGameClicked() { StartCoroutine(RateGameRoutine()); }

Zorbel::Platform::FrameRoutine CommonC::RateGameRoutine() {
  engine().preferences().SetInt(PLAYER_RATED, 1);
  if (auto review = ZorbelManagers::Of(scene()).InAppReviewManager) {
    Zorbel::Platform::FrameRoutine flow = review->OpenReviewWindow();
    co_await flow;
  }
  _closeRateGameEvent.Invoke();
  RateGameFinishedEvent.Invoke();
}

// Declining is stored as rated too, so PromptRatingAtItsLevel does not ask again.
// RateGameFinishedEvent is not fired here: the feedback handlers fire it, whichever button is
// pressed.
void CommonC::OnCancelRateGameClicked() {
  engine().preferences().SetInt(PLAYER_RATED, 1);
  _closeRateGameEvent.Invoke();
  _openFeedbackEvent.Invoke();
}

void CommonC::OnFeedbackButtonClicked() {
  CommonM& model = Model();
  if (model.Language) engine().application().OpenURL(model.Language->StringValue(SUPPORT_URL_KEY));
  _closeFeedbackEvent.Invoke();
  RateGameFinishedEvent.Invoke();
}

void CommonC::OnCancelFeedbackClicked() {
  _closeFeedbackEvent.Invoke();
  RateGameFinishedEvent.Invoke();
}

std::shared_ptr<RateGameTask> CommonC::CreateRateGameTask() {
  return std::make_shared<RateGameTask>(*this, engine().preferences());
}

void CommonC::PromptRatingAtItsLevel() {
  CommonM& model = Model();
  // At or above the level counts, so with a threshold of 5 a jump from 4 to 6 still prompts.
  // Without the field there is no prompt.
  if (model.RateGamePlayerLevel == nullptr || model.PlayerLevel->Value() < model.RateGamePlayerLevel->Value()) return;
  if (engine().preferences().GetInt(PLAYER_RATED, 0) >= 1) return;
  if (_rateTask && _rateTask->IsRunning()) return;
  _rateTask = CreateRateGameTask();
  Zorbel::Task::TaskExtensions::Start(_rateTask);
}

// --- keeping building actions safe ---

void CommonC::OnApplicationPause(bool paused) {
  if (paused) SendQueuedActions();
}

void CommonC::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SendQueuedActions();
}

void CommonC::OnApplicationQuit() { SendQueuedActions(); }

void CommonC::OnDestroy() {
  // The shared field outlives this controller and would keep calling a destroyed object. The
  // stored pointer avoids Model(), which can throw, and is null if InitController never ran.
  if (_xpField) _xpField->UnregisterOnChange({this, &CommonC::OnXpChanged});
}
