#pragma once
// The slot screen's controller: takes the spin button's press and release, pays a spin with the
// player's spins, asks the backend for the outcome, hands it to the board generator, drives the
// machine from IDLE through SPIN and SPIN_BRAKE to CLEAR and back, runs the spin lock (auto spin),
// counts down to the next spin recharge, recovers from spin errors and schedules the reminders when
// the application goes to the background.
//
// Every spin carries a ticket: only the answer of the spin in progress, arriving while the machine is in
// SPIN, publishes a board, and only a spin error while that spin waits falls back to the default board
// (then re-reading the spins and coins from the backend, since the locally paid spins may not have been
// spent). A late answer still brings the backend's coin and spin totals. A ratio the stored results do
// not know shows the default board too. The spin lock goes off on a press, on a spin error, when the
// spins run short, and when the application loses focus or goes to the background.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "foundation/zb_event.h"
#include "online/backend_interfaces.h"
#include "online/game_error.h"
#include "platform/frame_routine.h"
#include "slot/slot_machine_m.h"

class SlotMachineC : public Zorbel::MVC::BaseController {
 public:
  // The backend (the connector singleton unless set before the controller starts).
  Zorbel::Online::ISpin* _serverSpin = nullptr;
  Zorbel::Online::IData* _serverData = nullptr;
  // The wall clock in Unix seconds (the system clock unless set).
  std::function<int64_t()> NowSeconds;
  int _bonusCheat = -1;
  Zorbel::Base::HookEvent<> _hookInsufficientSpins;
  int64_t tempTimeLeft = 0;
  std::string tempPreZero;
  int _eventBonusType = 0;
  float _eventRtp = 0.0f;

  static inline Zorbel::Base::ZbEvent<> InsufficientSpinsEvent;
  // Bet multiplier, spin lock (1 on, 0 off).
  static inline Zorbel::Base::ZbEvent<int, int> PreSpinStartEvent;
  static inline Zorbel::Base::ZbEvent<EventSpinEndData> SpinEndEvent;
  // Spins won.
  static inline Zorbel::Base::ZbEvent<int> FreeSpinEvent;
  // Quest id, requirement, points gained, points now.
  static inline Zorbel::Base::ZbEvent<int, int, int, int> QuestPtGainEvent;

  static constexpr const char* ENABLE_NOTIFICATION = "ENABLE_NOTIFICATION";

  // The countdown text for `secondsLeft` >= 0: seconds alone below a minute ("7"), else whole minutes,
  // a colon and two-digit seconds ("4:05", "75:00").
  static std::string CountdownText(int64_t secondsLeft);

  void SpinButton(bool isPress);
  void SpinButtonPress();
  void SpinButtonRelease();
  void DoSpin();
  void SpinFullStop();
  void AllMatchesCleared();
  void PauseBeforeMatch(bool isPaused);
  void PauseBeforeReward(bool isPaused);
  void SetBonusCheat(int bonusType) { _bonusCheat = bonusType; }
  void SetBetMultiplier(int multiplier);
  void UpdateSpinData();
  void OnErrorDetected(const Zorbel::Online::ErrorType& type);
  void StateChange(const SlotMachineState& state);
  void SendSpinFullNotification();
  void SendMissYouNotification();

  // A spin has been asked of the backend and its board has not arrived yet.
  bool IsAwaitingBoard() const { return _awaitingTicket != 0; }

 protected:
  void InitController() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  struct SpinTicket;
  SlotMachineM& Model() const;
  void OnSpinLockChange(const bool& isLocked);
  // At IDLE with the lock on: the next spin, or the lock off when the spins are short.
  void ContinueAutoSpin();
  void ReportInsufficientSpins();
  void OnOutcome(SpinTicket& ticket, float spinRtp, int bonusType, int miniRate, int miniRtp);
  void OnQuestUpdate(SpinTicket& ticket, int questId, int questPts, const std::optional<std::vector<int>>& completed);
  void OnDataUpdate(SpinTicket& ticket, const std::string& coins, int spins, int64_t lastRecharge);
  void CancelReminders();
  int64_t Now() const;
  Zorbel::Platform::FrameRoutine SpinLockTimer();
  Zorbel::Platform::FrameRoutine StartSpinning();
  Zorbel::Platform::FrameRoutine RechargeCountdown();

  Zorbel::Platform::RoutineHandle _spinLockCR;
  uint64_t _lastTicket = 0;
  uint64_t _awaitingTicket = 0;
  bool _listening = false;
};
