// The spin controller with a scripted backend and a hand-stepped clock: paying and starting a spin,
// the states of a spin, the backend's answers (totals, free spins, quests, late answers), the spin
// lock, the recharge countdown, the error fallback and the reminders.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "services/notification_manager.h"
#include "slot/slot_machine_c.h"
#include "slot/spin_results.h"
#include "startup/zorbel_managers.h"
#include "tests/support/log_capture.h"
#include "tests/slot/slot_test_support.h"

namespace {

using Zorbel::Online::ErrorType;

// A backend that holds every spin until the test answers it.
class ScriptedBackend : public Zorbel::Online::ISpin, public Zorbel::Online::IData {
 public:
  // Holds the callbacks of one StartSpin call, so a test decides when, in what order and whether
  // at all each answer arrives.
  struct Spin {
    std::function<void(float, int, int, int)> outcome;
    std::function<void(const std::string&, int, int64_t)> data;
    std::function<void(int, int, const std::optional<std::vector<int>>&)> quest;
    int bet;
    int bonus;
  };
  std::vector<Spin> spins;
  int refreshes = 0;
  int dataReads = 0;
  Zorbel::Online::PlayerDataMap stored{{"spins", "40"}, {"last_recharge", "1000"}, {"coins", "777"}};

  // Unlike a spin, a refresh is answered within the call, so its effects can be checked without
  // further frames.
  void RefreshSpin(std::function<void()> done) override {
    ++refreshes;
    done();
  }
  void StartSpin(std::function<void(float, int, int, int)> outcome,
                 std::function<void(const std::string&, int, int64_t)> data,
                 std::function<void(int, int, const std::optional<std::vector<int>>&)> quest, int bet,
                 int bonus) override {
    // Nothing is called back here; the controller stays waiting until the test uses Answer or
    // calls a callback itself.
    spins.push_back(Spin{std::move(outcome), std::move(data), std::move(quest), bet, bonus});
  }
  // The requested keys are ignored and the whole stored map is handed over at once. Tests change
  // `stored` to decide what the next read finds.
  void GetPlayerData(const std::string&, const std::vector<std::string>&,
                     std::function<void(const Zorbel::Online::PlayerDataMap&)> done) override {
    ++dataReads;
    done(stored);
  }
  // Answers spin `i` as the connector does: outcome, quests, totals.
  void Answer(std::size_t i, float rtp, const std::string& coins, int spinsLeft, int64_t lastRecharge = 0,
              int questId = -1, int questPts = -1, std::optional<std::vector<int>> completed = std::nullopt) {
    // `at` throws if the controller has not started a spin with this index, so a missing spin
    // shows up here.
    spins.at(i).outcome(rtp, 0, 0, 0);
    spins.at(i).quest(questId, questPts, completed);
    spins.at(i).data(coins, spinsLeft, lastRecharge);
  }

 protected:
  // Text requests are dropped without calling back, so a caller waiting for one would go on
  // waiting.
  void GetPlayerDataText(const std::string&, const std::string&, std::function<void(const std::string&)>) override {}
  void GetTitleDataText(const std::string&, const std::string&, std::function<void(const std::string&)>) override {}
};

// Drives the controller as the view would: brakes at once and ends the cascade on request.
class EmptyView : public Zorbel::MVC::BaseView {};

// Init and RequestPermission return null instead of a task, so this recorder suits only code that
// does not start them. Calls to send and cancel are kept in order, and the id comes back just as
// it was given.
class RecordingNotifications : public Zorbel::Notification::NotificationManager {
 public:
  std::shared_ptr<Zorbel::Task::ZbTaskBase> Init() override { return nullptr; }
  std::shared_ptr<Zorbel::Task::ZbTaskBase> RequestPermission() override { return nullptr; }
  int SendNotification(const Zorbel::Notification::NotificationData& data, int id) override {
    sent.emplace_back(id, data.Title);
    return id;
  }
  void CancelNotification(int id) override { cancelled.push_back(id); }
  std::vector<std::pair<int, std::string>> sent;
  std::vector<int> cancelled;
};

class ControllerTest : public ::testing::Test {
 protected:
  // Each board is a single digit, so BoardFront tells which one is on show. The results map ratio
  // 0 to id 2 and ratio 2 to id 3. No row names 1, the board at rest, or 4, the default board for
  // errors and unknown ratios.
  ControllerTest()
      : generator(R"([{"S":"1","O":[]},{"S":"2","O":[]},{"S":"3","O":[]},{"S":"4","O":[]},{"S":"5","O":[]}])",
                  R"([{"SpinResultsRtp":0,"SpinResultsBonusType":0,"SpinResultsCsvIds":"2"},
                      {"SpinResultsRtp":2,"SpinResultsBonusType":0,"SpinResultsCsvIds":"3"}])") {
    generator.Results.Enable();
    auto& root = engine.scene().CreateGameObject("SlotMachine");
    model = &root.AddComponent<SlotMachineM>();
    controller = &root.AddComponent<SlotMachineC>();
    auto& view = root.AddComponent<EmptyView>();
    auto& domain = root.AddComponent<SlotMachine>();
    // Parts, assets, results, backend and clock are all in place before the first Tick, because
    // starting the domain already reads the player's totals from the backend.
    domain.SetParts(model, controller, &view);
    assets.Bind(*model);
    model->SpinResults = &generator.Results;
    controller->_serverSpin = &backend;
    controller->_serverData = &backend;
    // The clock is read from `now` and does not move with the frames; a test changes time only by
    // assigning to it.
    controller->NowSeconds = [this] { return now; };
    backend.stored = {{"spins", "20"}, {"last_recharge", "1000"}, {"coins", "1000"}};
    controller->_hookInsufficientSpins.AddListener([this] { ++insufficientHooks; });
    SlotMachineC::InsufficientSpinsEvent.AddListener(insufficient);
    SlotMachineC::FreeSpinEvent.AddListener(freeSpins);
    SlotMachineC::PreSpinStartEvent.AddListener(preSpin);
    Tick();  // the domain starts
    Tick();
  }
  ~ControllerTest() override {
    // The events are static and outlive the fixture. A listener left on them would call into a
    // destroyed object when a later test raises the event.
    SlotMachineC::InsufficientSpinsEvent.RemoveListener(insufficient);
    SlotMachineC::FreeSpinEvent.RemoveListener(freeSpins);
    SlotMachineC::PreSpinStartEvent.RemoveListener(preSpin);
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
  }
  SlotMachineState State() const { return model->State->Value(); }
  char BoardFront() const { return generator.Results.BoardSymbols.Value().front(); }
  // Ends the spin in progress as the view does after braking and clearing.
  void PlayOut() {
    // The spin must already be braking. A failed ASSERT leaves only this helper and not the
    // calling test, so later expectations may fail along with it.
    ASSERT_EQ(State(), SlotMachineState::SPIN_BRAKE);
    // The reels stop first and the matches are cleared after that. The second call ends the spin
    // and, with the lock on and enough spins left, starts the next one.
    controller->SpinFullStop();
    controller->AllMatchesCleared();
  }

  // Declared first, so it records from before the engine exists until after it is gone.
  test_support::LogCapture log;
  Zorbel::Platform::Engine engine;
  SlotTest::ModelAssets assets;
  SlotTest::Generator generator;
  ScriptedBackend backend;
  SlotMachineM* model = nullptr;
  SlotMachineC* controller = nullptr;
  int64_t now = 1100;
  int insufficientHooks = 0;
  int insufficientEvents = 0;
  std::vector<int> freeSpinsWon;
  std::vector<std::pair<int, int>> preSpins;
  // The actions are kept as members because the destructor has to pass the same ones to
  // RemoveListener.
  Zorbel::Base::ZbAction<> insufficient = Zorbel::Base::ZbAction<>::FromCallable([this] { ++insufficientEvents; });
  Zorbel::Base::ZbAction<int> freeSpins =
      Zorbel::Base::ZbAction<int>::FromCallable([this](const int& won) { freeSpinsWon.push_back(won); });
  // The pair holds the bet and the player's spins at the moment of the event. The lock is
  // multiplied by zero and does not affect the result.
  Zorbel::Base::ZbAction<int, int> preSpin = Zorbel::Base::ZbAction<int, int>::FromCallable(
      [this](const int& bet, const int& lock) { preSpins.emplace_back(bet, model->PlayerSpins->Value() + 0 * lock); });
};

}  // namespace

TEST_F(ControllerTest, StartReadsTheBackendsTotalsAndSetsTheBetToOne) {
  EXPECT_EQ(backend.dataReads, 1);
  EXPECT_EQ(model->PlayerSpins->Value(), 20);
  EXPECT_EQ(model->PlayerCoins->Value(), "1000");
  EXPECT_EQ(model->BetMultiplier->Value(), 1);
  EXPECT_TRUE(engine.application().keepScreenAwake());
}

TEST_F(ControllerTest, ASpinTooDearIsRefusedAndAnAffordableOneIsPaidBeforeItStarts) {
  model->BetMultiplier->SetValue(5);
  // 3 spins do not cover a bet of 5. Neither the state nor the backend may notice the press, but
  // the component's hook and the static event each fire once.
  model->PlayerSpins->SetValue(3);
  controller->SpinButton(true);
  EXPECT_EQ(State(), SlotMachineState::IDLE);
  EXPECT_EQ(insufficientHooks, 1);
  EXPECT_EQ(insufficientEvents, 1);
  EXPECT_TRUE(backend.spins.empty());

  // Exactly the price is enough, and it leaves 0.
  model->PlayerSpins->SetValue(5);
  controller->SpinButton(true);
  EXPECT_EQ(State(), SlotMachineState::SPIN);
  EXPECT_FALSE(assets.Idle.Value);
  EXPECT_EQ(model->PlayerSpins->Value(), 0);
  ASSERT_EQ(preSpins.size(), 1u);
  EXPECT_EQ(preSpins[0], (std::pair<int, int>{5, 5}));  // announced before the spins are paid
  ASSERT_EQ(backend.spins.size(), 1u);
  EXPECT_EQ(backend.spins[0].bet, 5);
  // -1 is sent when no bonus has been forced.
  EXPECT_EQ(backend.spins[0].bonus, -1);
}

TEST_F(ControllerTest, TheBoardIsTakenAfterTheLeastSpinTimeAndTheBackendsTotalsReplaceTheLocalOnes) {
  // The forced bonus goes out with the next spin and is back at -1 after it, so it works once.
  controller->SetBonusCheat(2);
  controller->SpinButton(true);
  controller->SpinButton(false);
  EXPECT_EQ(backend.spins.at(0).bonus, 2);
  // The backend's 19 equals what is left locally after paying 1 of 20, so this does not count as a
  // win of free spins.
  backend.Answer(0, 2.0f, "1500", 19, 0);
  EXPECT_EQ(controller->_bonusCheat, -1);
  EXPECT_EQ(BoardFront(), '3');
  EXPECT_EQ(model->PlayerCoins->Value(), "1500");
  EXPECT_EQ(model->PlayerSpins->Value(), 19);
  EXPECT_EQ(model->PlayerLastRechargeTime->Value(), 1000);  // 0 keeps the stored time
  EXPECT_TRUE(freeSpinsWon.empty());
  Tick(6);  // 0.1 s: still short of DelayFixReelStopping
  EXPECT_EQ(State(), SlotMachineState::SPIN);
  // 14 frames, about 0.23 s, have passed in all. The answer came at once, so only the least spin
  // time was holding back the brake.
  Tick(8);
  EXPECT_EQ(State(), SlotMachineState::SPIN_BRAKE);
  // The flag is cleared once the board is taken, so the same board cannot serve the next spin as
  // well.
  EXPECT_FALSE(generator.Results.IsNewSet);
  PlayOut();
  EXPECT_EQ(State(), SlotMachineState::IDLE);
  EXPECT_TRUE(assets.Idle.Value);
}

TEST_F(ControllerTest, SpinsAboveTheLocallyPaidCountAreAFreeSpinWin) {
  model->BetMultiplier->SetValue(2);
  controller->SpinButtonPress();  // 20 -> 18 locally
  // The backend reports 24 where 18 were left locally, and the difference of 6 is announced as
  // won.
  backend.Answer(0, 0.0f, "1000", 24, 2000);
  EXPECT_EQ(freeSpinsWon, (std::vector<int>{6}));
  EXPECT_EQ(model->PlayerLastRechargeTime->Value(), 2000);
}

TEST_F(ControllerTest, QuestUpdatesStorePointsAnnounceTheGainAndQueueCompletedQuests) {
  std::vector<int> gained;
  auto listener = Zorbel::Base::ZbAction<int, int, int, int>::FromCallable(
      [&](const int& id, const int& requirement, const int& points, const int& now) {
        gained = {id, requirement, points, now};
      });
  SlotMachineC::QuestPtGainEvent.AddListener(listener);
  model->BetMultiplier->SetValue(2);
  controller->SpinButtonPress();
  // Only the outcome and the quest callback are used; the quest values must be stored without
  // waiting for the totals.
  backend.spins[0].outcome(0.0f, 3, 0, 0);
  backend.spins[0].quest(2, 25, std::vector<int>{1});
  // The listener captures `gained`, a local, by reference, so it has to go before the test
  // returns.
  SlotMachineC::QuestPtGainEvent.RemoveListener(listener);
  EXPECT_EQ(gained, (std::vector<int>{2, 60, 20, 25}));
  EXPECT_EQ(model->PlayerQuestId->Value(), 2);
  EXPECT_EQ(model->PlayerQuestPoints->Value(), 25);
  EXPECT_EQ(model->CompletedQuests, (std::vector<int>{1}));
}

TEST_F(ControllerTest, APressWhileSpinningOnlyTurnsAutoSpinOff) {
  controller->SpinButtonPress();
  model->IsSpinLock->SetValue(true);
  // With a spin in progress, a press takes the lock off and does nothing else: no second spin is
  // sent, and only the first is paid for, leaving 19.
  controller->SpinButtonPress();
  EXPECT_FALSE(model->IsSpinLock->Value());
  EXPECT_EQ(backend.spins.size(), 1u);
  EXPECT_EQ(model->PlayerSpins->Value(), 19);
}

TEST_F(ControllerTest, HoldingTheButtonForTheLockTimeTurnsAutoSpinOnAndAFrameLessDoesNot) {
  controller->SpinButton(true);
  // The lock time is 2 s, 120 frames of 1/60 s. After 119 frames the button is let go, and the
  // five frames that follow show that the release stopped the timer.
  Tick(119);
  controller->SpinButton(false);
  Tick(5);
  EXPECT_FALSE(model->IsSpinLock->Value());

  // The first spin is played to its end before the second hold, because a press during a spin
  // would only turn the lock off.
  backend.Answer(0, 0.0f, "1000", 19);
  Tick(20);
  PlayOut();
  controller->SpinButton(true);
  Tick(120);
  EXPECT_TRUE(model->IsSpinLock->Value());
  controller->SpinButton(false);  // a release with the lock on keeps it
  EXPECT_TRUE(model->IsSpinLock->Value());
}

TEST_F(ControllerTest, AutoSpinRunsWhileTheSpinsLastThenStopsAndSaysSo) {
  // A bet of 2 with 4 spins pays for exactly two spins: 4, then 2, then 0.
  model->BetMultiplier->SetValue(2);
  model->PlayerSpins->SetValue(4);
  controller->SpinButtonPress();
  model->IsSpinLock->SetValue(true);
  backend.Answer(0, 0.0f, "1000", 2);
  Tick(20);
  PlayOut();
  // Exactly the bet left: one more spin.
  ASSERT_EQ(backend.spins.size(), 2u);
  EXPECT_EQ(State(), SlotMachineState::SPIN);
  EXPECT_FALSE(assets.Idle.Value);
  // The lock is still on when this spin ends, but 0 spins do not cover the bet. The controller
  // then drops the lock, goes idle and reports the shortage once.
  backend.Answer(1, 0.0f, "1000", 0);
  Tick(20);
  PlayOut();
  EXPECT_EQ(backend.spins.size(), 2u);
  EXPECT_FALSE(model->IsSpinLock->Value());
  EXPECT_TRUE(assets.Idle.Value);
  EXPECT_EQ(insufficientEvents, 1);
  EXPECT_EQ(insufficientHooks, 1);
}

TEST_F(ControllerTest, ALockThatComesOnAfterThePressedSpinHasEndedStartsTheNextSpin) {
  controller->SpinButtonPress();
  backend.Answer(0, 0.0f, "1000", 19);
  // These 20 frames and the 100 below add up to the 120 of the lock time, so the hold timer must
  // keep running across the end of the spin.
  Tick(20);
  PlayOut();
  EXPECT_EQ(State(), SlotMachineState::IDLE);
  Tick(100);  // the button is still held: the timer ends at IDLE
  EXPECT_TRUE(model->IsSpinLock->Value());
  EXPECT_EQ(backend.spins.size(), 2u);
  EXPECT_EQ(State(), SlotMachineState::SPIN);
}

TEST_F(ControllerTest, LosingFocusOrGoingToTheBackgroundStopsAutoSpin) {
  model->IsSpinLock->SetValue(true);  // at IDLE: starts a spin
  ASSERT_EQ(State(), SlotMachineState::SPIN);
  engine.application().NotifyFocus(false);
  EXPECT_FALSE(model->IsSpinLock->Value());
}

TEST(CountdownText, SecondsAloneBelowAMinuteThenMinutesAndTwoDigitSeconds) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  // Minutes are seconds divided by 60 and the remainder has two digits, so 245 gives 4 and 05.
  // There is no hour part: 4500 stays at 75 minutes.
  for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{59, "59"}, Case{60, "1:00"}, Case{65, "1:05"},
                        Case{245, "4:05"}, Case{3600, "60:00"}, Case{4500, "75:00"}}) {
    EXPECT_EQ(SlotMachineC::CountdownText(c.seconds), c.text);
  }
}

TEST_F(ControllerTest, TheCountdownShowsTheTimeLeftAndAnOverdueRechargeIsAskedForOnlyAtRest) {
  // Recharge interval 120 s, last recharge at 1000, now 1100: 20 s left.
  Tick(60);
  EXPECT_EQ(model->SpinRechargeCountdown->Value(), "20");
  // 1000 + 120 - 1121 gives -1. The second read of the player data is the one that follows the
  // refresh.
  now = 1121;  // -1 s: a refresh, and the text stays
  Tick(60);
  EXPECT_EQ(backend.refreshes, 1);
  EXPECT_EQ(model->SpinRechargeCountdown->Value(), "20");
  EXPECT_EQ(backend.dataReads, 2);

  // Still overdue, but a quest reward waits and the stored totals would count it twice: no refresh.
  model->CompletedQuests.push_back(1);
  // 4 s of frames give an overdue recharge several chances to be asked for, so an unchanged count
  // shows that it is held back and not merely late.
  Tick(240);
  EXPECT_EQ(backend.refreshes, 1);
  model->CompletedQuests.clear();
  Tick(70);
  EXPECT_EQ(backend.refreshes, 2);
  // Nor while a spin plays.
  controller->SpinButtonPress();
  Tick(240);
  EXPECT_EQ(backend.refreshes, 2);
}

TEST_F(ControllerTest, ASpinErrorWhileWaitingShowsTheDefaultBoardAndRereadsTheTotals) {
  controller->SpinButtonPress();
  model->IsSpinLock->SetValue(true);
  // Locally 19 spins are left after paying, so seeing 20 again proves that the totals were read
  // anew.
  backend.stored["spins"] = "20";  // the backend refused: nothing was spent
  // Setting the error type is itself the signal: the controller reacts within this call, before
  // any frame runs.
  assets.Errors->Type.SetValue(ErrorType::SPIN_ERROR);
  EXPECT_FALSE(model->IsSpinLock->Value());
  EXPECT_EQ(BoardFront(), '4');
  EXPECT_TRUE(log.Warnings().back() == "Spin Error, Reel stopping.");
  EXPECT_EQ(model->PlayerSpins->Value(), 20);
  Tick(20);
  PlayOut();
  EXPECT_EQ(State(), SlotMachineState::IDLE);

  // The answer arrives late: its totals count, its board does not.
  backend.Answer(0, 2.0f, "1300", 19);
  EXPECT_EQ(BoardFront(), '4');
  // A late board must not be marked as new, or the next spin could stop on it before its own
  // answer arrives.
  EXPECT_FALSE(generator.Results.IsNewSet);
  EXPECT_EQ(model->PlayerCoins->Value(), "1300");
  EXPECT_EQ(model->PlayerSpins->Value(), 19);
}

TEST_F(ControllerTest, AFailedRechargeAtRestLeavesTheBoardAndTheNextSpinWaitsForItsOwnAnswer) {
  // No spin is waiting, so the error must leave neither another board nor a new-set flag behind.
  assets.Errors->Type.SetValue(ErrorType::SPIN_ERROR);
  EXPECT_EQ(BoardFront(), '1');
  EXPECT_FALSE(generator.Results.IsNewSet);
  controller->SpinButtonPress();
  // 0.5 s is past the least spin time, so the reels still turn only because no answer has come.
  // Once it does, two frames are enough to brake.
  Tick(30);
  EXPECT_EQ(State(), SlotMachineState::SPIN);
  backend.Answer(0, 2.0f, "1000", 19);
  Tick(2);
  EXPECT_EQ(State(), SlotMachineState::SPIN_BRAKE);
  EXPECT_EQ(BoardFront(), '3');
  // An error after the board arrived changes nothing.
  assets.Errors->Type.SetValue(ErrorType::SPIN_TIMEOUT);
  EXPECT_EQ(BoardFront(), '3');
}

TEST_F(ControllerTest, ARatioTheStoredResultsDoNotKnowShowsTheDefaultBoardWithAWarning) {
  controller->SpinButtonPress();
  // The stored results know only the ratios 0 and 2. The spin still has to end normally, with the
  // unknown ratio named in the warning.
  backend.Answer(0, 7.5f, "1000", 19);
  EXPECT_EQ(BoardFront(), '4');
  ASSERT_FALSE(log.Warnings().empty());
  EXPECT_NE(log.Warnings().back().find("7.5"), std::string::npos);
  Tick(20);
  PlayOut();
  EXPECT_EQ(State(), SlotMachineState::IDLE);
}

TEST_F(ControllerTest, RemindersAreScheduledInTheBackgroundAndBothCancelledOnReturnOrWhenTurnedOff) {
  auto notifications = std::make_shared<RecordingNotifications>();
  // The recorder takes the place of the scene's notification manager before the first pause, so
  // both reminders are sent to it.
  ZorbelManagers::Of(engine.scene()).NotificationManager = notifications;
  engine.application().NotifyPause(true);
  ASSERT_EQ(notifications->sent.size(), 2u);
  EXPECT_EQ(notifications->sent[0], (std::pair<int, std::string>{1, "Spin fully recharged"}));
  EXPECT_EQ(notifications->sent[1], (std::pair<int, std::string>{3, "Your park missed you!"}));
  engine.application().NotifyPause(false);
  EXPECT_EQ(notifications->cancelled, (std::vector<int>{3, 1}));

  engine.preferences().SetInt(SlotMachineC::ENABLE_NOTIFICATION, 0);
  // Going to the background with reminders turned off sends nothing and cancels both ids again,
  // which brings the count from 2 to 4.
  engine.application().NotifyPause(true);
  EXPECT_EQ(notifications->sent.size(), 2u);
  EXPECT_EQ(notifications->cancelled.size(), 4u);

  // With full spins there is nothing to remind of.
  engine.preferences().SetInt(SlotMachineC::ENABLE_NOTIFICATION, 1);
  // 50 spins count as full, so the recharge reminder with id 1 is left out and only the one with
  // id 3 is sent.
  model->PlayerSpins->SetValue(50);
  engine.application().NotifyPause(true);
  ASSERT_EQ(notifications->sent.size(), 3u);
  EXPECT_EQ(notifications->sent[2].first, 3);
}
