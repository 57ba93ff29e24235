/*
 * Takes a spin from button press to rest and keeps the spin recharge going. DoSpin books the bet,
 * asks the backend and sets SPIN; the three answers share one SpinTicket and arrive through
 * OnOutcome, OnQuestUpdate and OnDataUpdate. StartSpinning waits for a board and sets SPIN_BRAKE,
 * and SpinFullStop and AllMatchesCleared lead on to CLEAR and IDLE. At IDLE, StateChange either
 * raises the idle flag or, with the lock on, tries the next spin. _awaitingTicket ties the board
 * to one spin, so that late outcomes and late errors leave it alone.
 */
#include "slot/slot_machine_c.h"

#include <chrono>

#include "foundation/text_format.h"
#include "foundation/zb_date_time.h"
#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "slot/quest_tables.h"
#include "slot/slot_tutorial_hooks.h"
#include "slot/spin_results.h"
#include "startup/zorbel_managers.h"

using Zorbel::Data::OnNotify;
using Zorbel::Online::ErrorType;
using Zorbel::Platform::EndOfFrame;
using Zorbel::Platform::FrameRoutine;
using Zorbel::Platform::WaitForSeconds;

// What the three answers of one spin share.
struct SlotMachineC::SpinTicket {
  // Compared with _awaitingTicket, where 0 stands for no spin waiting. Bet and lock are those at
  // the start of the spin, so later changes do not alter its events.
  uint64_t Id = 0;
  int BetMultiplier = 1;
  int SpinLock = 0;
  float Rtp = 0.0f;
  int BonusType = 0;
};

SlotMachineM& SlotMachineC::Model() const { return *DomainAs<SlotMachine>()->Model(); }

// Minutes are not split into hours, and seconds are padded only after a colon: 45 gives "45", 65
// gives "1:05" and 3725 gives "62:05".
std::string SlotMachineC::CountdownText(int64_t secondsLeft) {
  if (secondsLeft < 60) return std::to_string(secondsLeft);
  const int64_t seconds = secondsLeft % 60;
  return std::to_string(secondsLeft / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

int64_t SlotMachineC::Now() const { return NowSeconds ? NowSeconds() : Zorbel::Base::ZbDateTime::EpochNow() / 1000; }

void SlotMachineC::InitController() {
  BaseController::InitController();
  if (_serverSpin == nullptr) _serverSpin = &Zorbel::Online::BackendConnector::Instance(scene());
  if (_serverData == nullptr) _serverData = &Zorbel::Online::BackendConnector::Instance(scene());
  UpdateSpinData();
  SlotMachineM& model = Model();
  model.State->RegisterOnChange(OnNotify<SlotMachineState>(this, &SlotMachineC::StateChange));
  model.IsSpinLock->RegisterOnChange(OnNotify<bool>(this, &SlotMachineC::OnSpinLockChange));
  engine().application().SetKeepScreenAwake(true);
  // RechargeCountdown writes only below the maximum, so an old countdown would otherwise stay.
  if (model.PlayerSpins->Value() == model.SpinRechargeMax->Value()) model.SpinRechargeCountdown->SetValue("");
  model.BetMultiplier->SetValue(1);
  StartCoroutine(RechargeCountdown());
  if (model.ErrorTracker)
    model.ErrorTracker->Type.RegisterOnChange(OnNotify<ErrorType>(this, &SlotMachineC::OnErrorDetected));
  _listening = true;
}

void SlotMachineC::OnDestroy() {
  if (!_listening) return;
  SlotMachineM& model = Model();
  if (model.ErrorTracker)
    model.ErrorTracker->Type.UnRegisterOnChange(OnNotify<ErrorType>(this, &SlotMachineC::OnErrorDetected));
}

void SlotMachineC::UpdateSpinData() {
  SlotMachineM& model = Model();
  // The same field names serve as request keys and as keys of the answer; a key missing from the
  // answer leaves its value as it was.
  const std::vector<std::string> keys = {model.PlayerSpins->FieldName, model.PlayerLastRechargeTime->FieldName,
                                         model.PlayerCoins->FieldName};
  _serverData->GetPlayerData(model.PlayerBackendId->Value(), keys, [this](const Zorbel::Online::PlayerDataMap& data) {
    SlotMachineM& m = Model();
    if (auto it = data.find(m.PlayerSpins->FieldName); it != data.end()) m.PlayerSpins->SetValue(std::stoi(it->second));
    if (auto it = data.find(m.PlayerLastRechargeTime->FieldName); it != data.end()) {
      m.PlayerLastRechargeTime->SetValue(std::stoll(it->second));
    }
    if (auto it = data.find(m.PlayerCoins->FieldName); it != data.end()) m.PlayerCoins->SetValue(it->second);
  });
}

FrameRoutine SlotMachineC::RechargeCountdown() {
  SlotMachineM& model = Model();
  while (true) {
    if (model.PlayerSpins->Value() < model.SpinRechargeMax->Value()) {
      // An interval of 600, a last recharge at 1000 and a clock of 1450 leave 150 seconds, shown
      // as "2:30".
      tempTimeLeft = model.SpinRechargeIntervals->Value() + model.PlayerLastRechargeTime->Value() - Now();
      if (tempTimeLeft < 0) {
        // The stored coins and spins hold this spin's quest rewards only once they are granted, so a
        // refresh waits for a machine at rest with no quest waiting.
        if (model.State->Value() == SlotMachineState::IDLE && model.CompletedQuests.empty() && !model.IsAwarding) {
          _serverSpin->RefreshSpin([this] { UpdateSpinData(); });
          // Gives the answer time to move the recharge time on; if it has not by then, the loop
          // can ask again.
          co_await WaitForSeconds{2.0f};
          continue;
        }
      } else {
        tempPreZero = tempTimeLeft >= 60 && tempTimeLeft % 60 < 10 ? "0" : "";
        model.SpinRechargeCountdown->SetValue(CountdownText(tempTimeLeft));
      }
    }
    co_await WaitForSeconds{1.0f};
  }
}

void SlotMachineC::SpinButton(bool isPress) {
  if (isPress) {
    SpinButtonPress();
  } else {
    SpinButtonRelease();
  }
}

void SlotMachineC::SpinButtonPress() {
  SlotMachineM& model = Model();
  // During a spin, a press on a locked button only ends auto-spin, as the next check returns; at
  // rest it goes on to a spin.
  if (model.IsSpinLock->Value()) model.IsSpinLock->SetValue(false);
  if (model.State->Value() != SlotMachineState::IDLE || model.IsAwarding) return;
  if (model.PlayerSpins->Value() < model.BetMultiplier->Value()) {
    ReportInsufficientSpins();
    return;
  }
  DoSpin();
  if (!SlotTutorialHooks::Current().Running()) {
    // An earlier hold timer must go first, or it could set the lock before this press has been
    // held long enough.
    StopCoroutine(_spinLockCR);
    _spinLockCR = StartCoroutine(SpinLockTimer());
  }
}

void SlotMachineC::SpinButtonRelease() {
  // Once locked, letting go changes nothing and auto-spin goes on without the finger. Before that,
  // the release stops the timer and the press stays a single spin.
  if (Model().IsSpinLock->Value()) return;
  StopCoroutine(_spinLockCR);
}

FrameRoutine SlotMachineC::SpinLockTimer() {
  SlotMachineM& model = Model();
  double elapsed = 0.0;
  while (true) {
    co_await EndOfFrame{};
    elapsed += engine().clock().deltaTime();
    // Within a microsecond, so that sixty frames of 1/60 s make one second.
    if (elapsed + 1e-6 >= static_cast<double>(model.SpinLockTime->Value())) {
      // The notice reaches OnSpinLockChange, which carries on at once if the machine is at rest;
      // otherwise the next IDLE does.
      model.IsSpinLock->SetValue(true);
      co_return;
    }
  }
}

void SlotMachineC::OnSpinLockChange(const bool& isLocked) {
  // A lock that comes on after the pressed spin has already ended starts the next spin itself.
  if (isLocked && Model().State->Value() == SlotMachineState::IDLE) ContinueAutoSpin();
}

void SlotMachineC::ReportInsufficientSpins() {
  _hookInsufficientSpins.Invoke();
  InsufficientSpinsEvent.Invoke();
}

void SlotMachineC::DoSpin() {
  SlotMachineM& model = Model();
  SlotTutorialHooks::Current().Fire("SpinStartEvent");
  const int bet = model.BetMultiplier->Value();
  const int lock = model.IsSpinLock->Value() ? 1 : 0;
  PreSpinStartEvent.Invoke(bet, lock);
  // Taken before the backend answers. OnDataUpdate later puts the backend's count in its place and
  // relies on this subtraction to find the spins won.
  model.PlayerSpins->SetValue(model.PlayerSpins->Value() - bet);
  // A board left from an earlier answer must not be taken for this spin's.
  model.SpinResults->IsNewSet = false;
  // Held by all three callbacks, so it lives until the last of them is gone.
  auto ticket = std::make_shared<SpinTicket>(SpinTicket{++_lastTicket, bet, lock});
  _awaitingTicket = ticket->Id;
  _serverSpin->StartSpin(
      [this, ticket](float rtp, int bonus, int miniRate, int miniRtp) {
        OnOutcome(*ticket, rtp, bonus, miniRate, miniRtp);
      },
      [this, ticket](const std::string& coins, int spins, int64_t last) { OnDataUpdate(*ticket, coins, spins, last); },
      [this, ticket](int questId, int points, const std::optional<std::vector<int>>& completed) {
        OnQuestUpdate(*ticket, questId, points, completed);
      },
      bet, _bonusCheat);
  model.State->SetValue(SlotMachineState::SPIN);
}

void SlotMachineC::OnOutcome(SpinTicket& ticket, float spinRtp, int bonusType, int miniRate, int miniRtp) {
  // Filled even when the board comes too late, because the quest and data answers still report
  // this spin.
  ticket.Rtp = spinRtp;
  ticket.BonusType = bonusType;
  _eventRtp = spinRtp;
  _eventBonusType = bonusType;
  _bonusCheat = -1;
  SlotMachineM& model = Model();
  // Say spin 4 fails and spin 5 follows: a late outcome for 4 finds 0 awaited before spin 5 starts
  // and 5 awaited after it. Either way its board is refused.
  if (ticket.Id != _awaitingTicket || model.State->Value() != SlotMachineState::SPIN) {
    Zorbel::Base::ZbLog::Warning("A spin answer arrived after its spin had ended; its board is not shown.");
    return;
  }
  _awaitingTicket = 0;
  if (!model.SpinResults->GetNewSetWith(spinRtp, bonusType, miniRate, miniRtp)) {
    Zorbel::Base::ZbLog::Warning(
        Zorbel::Base::Format("No stored spin result pays ratio {0} with bonus flag {1}; showing the default board.",
                             spinRtp, bonusType > 0 ? 1 : 0));
    model.SpinResults->SetDefaultSpin();
  }
}

void SlotMachineC::OnQuestUpdate(SpinTicket& ticket, int questId, int questPts,
                                 const std::optional<std::vector<int>>& completed) {
  SlotMachineM& model = Model();
  if (questId > 0) {
    model.PlayerQuestId->SetValue(questId);
    // The gain is the bonus type's points times the bet, such as 3 points at a bet of 5 making 15.
    // BonusType must already be filled by OnOutcome; until then it is 0.
    QuestPtGainEvent.Invoke(
        questId, QuestTableExtension::GetQuestRequirement(*model.QuestReqTable, questId),
        QuestPointTableExtension::GetQuestPoint(*model.QuestPointsTable, ticket.BonusType) * ticket.BetMultiplier,
        questPts);
  }
  if (questPts >= 0) model.PlayerQuestPoints->SetValue(questPts);
  // Added at the end, so quests still waiting from an earlier answer are kept. While the list
  // holds any, RechargeCountdown puts off its refresh.
  if (completed) model.CompletedQuests.insert(model.CompletedQuests.end(), completed->begin(), completed->end());
}

void SlotMachineC::OnDataUpdate(SpinTicket& ticket, const std::string& coins, int spins, int64_t lastRecharge) {
  SlotMachineM& model = Model();
  // Raised before the model takes the new values, so listeners still find the old coins there and
  // get the new total in the event.
  SpinEndEvent.Invoke(EventSpinEndData{ticket.BetMultiplier, ticket.SpinLock, ticket.BonusType, ticket.Rtp,
                                       Zorbel::Base::BigInteger::Parse(coins)});
  // The local count is already reduced by the bet: any spins above it were won.
  if (spins > model.PlayerSpins->Value()) FreeSpinEvent.Invoke(spins - model.PlayerSpins->Value());
  model.PlayerCoins->SetValue(coins);
  // Must follow the comparison above. From 20 spins a bet of 5 leaves 15 locally, so an answer of
  // 25 reports 10 won.
  model.PlayerSpins->SetValue(spins);
  if (lastRecharge != 0) model.PlayerLastRechargeTime->SetValue(lastRecharge);
}

void SlotMachineC::StateChange(const SlotMachineState& state) {
  SlotMachineM& model = Model();
  switch (state) {
    case SlotMachineState::SPIN:
      StartCoroutine(StartSpinning());
      model.IsSlotMachineIdle->Value = false;
      break;
    case SlotMachineState::IDLE:
      // With the lock on, the flag stays down between spins, unless ContinueAutoSpin finds too few
      // and raises it.
      if (model.IsSpinLock->Value()) {
        ContinueAutoSpin();
      } else {
        model.IsSlotMachineIdle->Value = true;
      }
      break;
    default:
      break;
  }
}

void SlotMachineC::ContinueAutoSpin() {
  SlotMachineM& model = Model();
  if (model.PlayerSpins->Value() >= model.BetMultiplier->Value()) {
    DoSpin();
    return;
  }
  model.IsSpinLock->SetValue(false);
  model.IsSlotMachineIdle->Value = true;
  ReportInsufficientSpins();
}

FrameRoutine SlotMachineC::StartSpinning() {
  SlotMachineM& model = Model();
  // The least time the reels turn, however fast the answer comes.
  co_await WaitForSeconds{model.AnimConfig->DelayFixReelStopping};
  while (true) {
    co_await EndOfFrame{};
    if (model.SpinResults->IsNewSet) {
      model.SpinResults->IsNewSet = false;
      model.State->SetValue(SlotMachineState::SPIN_BRAKE);
      co_return;
    }
  }
}

// The state left behind is not checked here or in AllMatchesCleared: callers must keep the order
// brake, clear, idle, since IDLE can start the next spin at once.
void SlotMachineC::SpinFullStop() { Model().State->SetValue(SlotMachineState::CLEAR); }

void SlotMachineC::AllMatchesCleared() { Model().State->SetValue(SlotMachineState::IDLE); }

void SlotMachineC::PauseBeforeMatch(bool isPaused) { Model().SpinPauseBeforeMatch = isPaused; }

void SlotMachineC::PauseBeforeReward(bool isPaused) { Model().SpinPauseBeforeReward = isPaused; }

void SlotMachineC::SetBetMultiplier(int multiplier) { Model().BetMultiplier->SetValue(multiplier); }

void SlotMachineC::OnErrorDetected(const ErrorType& type) {
  if (type != ErrorType::SPIN_TIMEOUT && type != ErrorType::SPIN_ERROR) return;
  SlotMachineM& model = Model();
  // Ends auto-spin even when no board is awaited, so a failing backend is not asked again and
  // again.
  model.IsSpinLock->SetValue(false);
  // Only the spin that waits for its board falls back; a failed recharge or a late error leaves the board.
  if (_awaitingTicket == 0 || model.State->Value() != SlotMachineState::SPIN) return;
  // From here an outcome that still arrives is refused, and the default board stands.
  _awaitingTicket = 0;
  model.SpinResults->SetDefaultSpin();
  Zorbel::Base::ZbLog::Warning("Spin Error, Reel stopping.");
  // The spins paid here may not have been spent by the backend.
  UpdateSpinData();
}

void SlotMachineC::OnApplicationFocus(bool hasFocus) {
  // A player does not expect spins spent while away.
  if (!hasFocus && Model().IsSpinLock->Value()) Model().IsSpinLock->SetValue(false);
}

void SlotMachineC::OnApplicationPause(bool paused) {
  if (paused && Model().IsSpinLock->Value()) Model().IsSpinLock->SetValue(false);
  if (paused && engine().preferences().GetInt(ENABLE_NOTIFICATION, 1) >= 1) {
    SendSpinFullNotification();
    SendMissYouNotification();
    return;
  }
  // Reached on return, and also on a pause with notifications turned off; both drop reminders sent
  // earlier.
  CancelReminders();
}

void SlotMachineC::CancelReminders() {
  const auto& notifications = ZorbelManagers::Of(scene()).NotificationManager;
  if (!notifications) return;
  notifications->CancelNotification(ZorbelManagers::MISS_YOU_NOTIFICATION_ID);
  notifications->CancelNotification(ZorbelManagers::SPIN_FULL_NOTIFICATION_ID);
}

void SlotMachineC::SendSpinFullNotification() {
  using Zorbel::Base::Format;
  using Zorbel::Base::ZbLog;
  SlotMachineM& model = Model();
  const int gap = model.SpinRechargeMax->Value() - model.PlayerSpins->Value();
  if (gap <= 0) return;
  const int64_t interval = model.SpinRechargeIntervals->Value();
  // Counts one interval per missing spin: with 3 missing, an interval of 600, a last recharge at
  // 1000 and a clock of 1450, it is 1000 + 1800 - 1450 = 1350 seconds.
  const int64_t timeUntilFull = model.PlayerLastRechargeTime->Value() + interval * gap - Now();
  const auto now = std::chrono::system_clock::now();
  const auto fireTime = now + std::chrono::seconds(timeUntilFull);
  ZbLog::Log(Format("current time {0:MM/dd/yyyy HH:mm:ss}", now));
  ZbLog::Log(Format("time until full {0}", timeUntilFull));
  ZbLog::Log(Format("gap is {0} recharge interval is {1}", gap, interval));
  ZbLog::Log(Format("fire time {0: MM/dd/yyyy HH:mm:ss}", fireTime));
  const auto& notifications = ZorbelManagers::Of(scene()).NotificationManager;
  if (!notifications) return;
  Zorbel::Notification::NotificationData data;
  data.Title = "Spin fully recharged";
  data.Text = "Your train ticket is full. Spin to build your park!";
  data.FireTime = std::chrono::time_point_cast<Zorbel::Base::DateTime::duration>(fireTime);
  notifications->SendNotification(data, ZorbelManagers::SPIN_FULL_NOTIFICATION_ID);
}

void SlotMachineC::SendMissYouNotification() {
  const auto& notifications = ZorbelManagers::Of(scene()).NotificationManager;
  if (!notifications) return;
  Zorbel::Notification::NotificationData data;
  data.Title = "Your park missed you!";
  data.Text = "Your park missed you!";
  // Counted from the pause; a return before then cancels it through CancelReminders.
  data.FireTime = std::chrono::time_point_cast<Zorbel::Base::DateTime::duration>(std::chrono::system_clock::now() +
                                                                                 std::chrono::hours(72));
  notifications->SendNotification(data, ZorbelManagers::MISS_YOU_NOTIFICATION_ID);
}
