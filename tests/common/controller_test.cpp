// The common controller: the screen switch and what holds it back, advert rewards, the experience
// bar and level-ups, the daily bonus request, the rating prompt and the queued building actions.
#include <gtest/gtest.h>

#include "common/common.h"
#include "online/backend_connector.h"
#include "platform/application.h"
#include "platform/scene.h"
#include "platform/preferences.h"
#include "tasks/task_extensions.h"
#include "tests/common/common_test_support.h"

namespace {

using common_test::CommonWorld;
using Zorbel::Base::BigInteger;

// Starts each test on the slot screen with the first daily bonus request already dealt with, so a
// test sees only the requests it causes itself.
class Controller : public ::testing::Test {
 protected:
  Controller() {
    world.Build();
    // Entering the slot screen asks for the daily bonus; today's is claimed already.
    EXPECT_EQ(world.backend.requests, std::vector<std::string>{"dailyLoginRequest"});
    // The answer has to be given, not just ignored: while a daily bonus request is waiting,
    // another ask sends nothing. Clearing the log afterwards lets the tests compare the whole list
    // with what they expect.
    world.backend.Answer({{"hasReward", false}, {"claimedBonusId", 3}});
    world.backend.requests.clear();
  }
  CommonWorld world;
  MainView Shown() const { return world.model->CurrentView->Value(); }
};

// The bar's maximum of 5 comes from the level table, where level 2 starts at 5 experience and the
// player starts at level 1 with none.
TEST_F(Controller, TheFirstViewIsTheSlotScreenAndTheBarShowsTheCurrentLevel) {
  EXPECT_EQ(Shown(), MainView::SLOTMACHINE);
  EXPECT_EQ(world.model->XpProgress->Value(), 0);
  EXPECT_EQ(world.model->XpMax->Value(), 5);
  EXPECT_EQ(world.model->LevelUpTimes->Value(), 0);
}

// Both ways of asking are tried while the machine is busy, the toggle and the direct call to the
// park, since each has to respect the idle flag.
TEST_F(Controller, TheSwitchButtonTogglesOnlyWhileTheSlotMachineIsIdle) {
  world.slotIdle.Value = false;
  world.controller->UISwitchViewPress();
  world.controller->UISwitchToPark();
  EXPECT_EQ(Shown(), MainView::SLOTMACHINE);
  world.slotIdle.Value = true;
  world.controller->UISwitchViewPress();
  EXPECT_EQ(Shown(), MainView::THEMEPARK);
  // Gives the first switch's transition time to run before the next press.
  world.Run(5);
  world.controller->UISwitchViewPress();
  EXPECT_EQ(Shown(), MainView::SLOTMACHINE);
}

// Covers the way in, the hold and the way out. The mini game is first asked for from the park,
// where nothing may happen, and then from the slot screen, where it takes over.
TEST_F(Controller, TheMiniGameHoldsTheScreenUntilItsEndWhateverAsksForASwitch) {
  world.controller->UISwitchToPark();
  world.Run(5);
  world.controller->EnterMiniGame();  // only the slot screen leads to the mini game
  EXPECT_EQ(Shown(), MainView::THEMEPARK);
  world.controller->UISwitchToGate();
  world.Run(5);
  Zorbel::Platform::GameObject& button = world.engine().scene().CreateGameObject("SwitchButton");
  // The button is handed to the view as one of its menu buttons, so the test can watch it
  // disappear on entering the mini game and return on leaving.
  world.view->_menuButtons.push_back(&button);
  world.controller->EnterMiniGame();
  ASSERT_EQ(Shown(), MainView::MINIGAME);
  EXPECT_FALSE(button.activeSelf());
  EXPECT_FALSE(world.model->CanSwitchView());  // the swipes and the menu do not start
  world.controller->UISwitchViewPress();
  world.controller->UISwitchToPark();
  world.controller->UISwitchToGate();
  // Outside the mini game, a switch asked for while the settings are open is kept and carried out
  // when they close. Here it must not be kept, so the test closes the settings and runs five
  // frames before checking that the screen has not moved.
  world.model->IsSettingsOpened = true;
  world.controller->UISwitchToPark();  // asked while the settings are open: refused as well
  world.model->IsSettingsOpened = false;
  world.Run(5);
  EXPECT_EQ(Shown(), MainView::MINIGAME);
  world.controller->LeaveMiniGame();
  EXPECT_EQ(Shown(), MainView::SLOTMACHINE);
  EXPECT_TRUE(button.activeSelf());
  EXPECT_FALSE(world.view->IsSwitching());  // back without a cloud
  // No frames are run before this call: leaving the mini game starts no transition, so the next
  // switch is accepted at once.
  world.controller->UISwitchToPark();
  EXPECT_EQ(Shown(), MainView::THEMEPARK);
}

// The request is kept rather than dropped. The first toggle opens the settings and the second
// closes them; the five frames between show that time alone does not release the switch, and
// IsSwitchPending reports it until it has happened.
TEST_F(Controller, ASwitchAskedForWhileTheSettingsAreOpenHappensWhenTheyClose) {
  world.controller->UISettingsToggle();
  world.controller->UISwitchToPark();
  world.Run(5);
  EXPECT_EQ(Shown(), MainView::SLOTMACHINE);
  EXPECT_TRUE(world.controller->IsSwitchPending());
  world.controller->UISettingsToggle();
  world.Run(2);
  EXPECT_EQ(Shown(), MainView::THEMEPARK);
  EXPECT_FALSE(world.controller->IsSwitchPending());
}

TEST_F(Controller, DraggingOrAnOpenShopHoldsTheViewWhereItIs) {
  EXPECT_TRUE(world.model->CanSwitchView());
  world.dragging.Value = true;
  EXPECT_FALSE(world.model->CanSwitchView());
  // The drag ends before the shop opens, so the last check shows that an open shop is enough by
  // itself.
  world.dragging.Value = false;
  world.shopOpen.Value = true;
  EXPECT_FALSE(world.model->CanSwitchView());
}

// Levels 2, 3 and 4 start at 5, 20 and 45 experience. With 25 the player passes the first two, so
// the bar ends at 25 - 20 = 5 out of 45 - 20 = 25. Until UIXpSliderDone runs, the bar still counts
// from level 1 and shows 25. A second call finds level 3 already stored and gains nothing more.
TEST_F(Controller, ExperiencePastTwoThresholdsGainsTwoLevelsInOneCall) {
  world.model->PlayerXp->SetValue(25);
  EXPECT_EQ(world.model->XpProgress->Value(), 25);
  world.controller->UIXpSliderDone();
  EXPECT_EQ(world.model->PlayerLevel->Value(), 3);
  EXPECT_EQ(world.model->LevelUpTimes->Value(), 2);
  EXPECT_EQ(world.model->XpProgress->Value(), 5);
  EXPECT_EQ(world.model->XpMax->Value(), 25);
  world.controller->UIXpSliderDone();
  EXPECT_EQ(world.model->LevelUpTimes->Value(), 2);
}

// The backend pays a level's rewards with the action whose XP reaches it; the controller pays them into
// the local totals once, when the actions are answered, so a backend total that follows is not paid on
// top again (the level-up panel and the slot screen's award only show them).
TEST_F(Controller, LevelRewardsArePaidIntoTheTotalsOnceWhenTheirXpIsAnswered) {
  // From 1000 coins and 30 spins, the two levels lead to 1000 + 280 + 300 = 1580 and 30 + 5 + 5 =
  // 40.
  world.model->PlayerXp->SetValue(25);  // levels 2 and 3: 280 + 300 coins, 5 + 5 spins
  world.controller->CreditGrantedLevelRewards();
  EXPECT_EQ(world.model->PlayerCoins->Value(), "1580");
  EXPECT_EQ(world.model->PlayerSpins->Value(), 40);
  world.model->PlayerCoins->SetValue("1600");  // an advert's total from the backend, rewards included
  // Credited once more before the bar's level-up and once after it. Neither call may pay again, or
  // the backend's 1600, which already includes the rewards, would grow.
  world.controller->CreditGrantedLevelRewards();
  world.controller->UIXpSliderDone();
  world.controller->CreditGrantedLevelRewards();
  EXPECT_EQ(world.model->PlayerCoins->Value(), "1600");
  EXPECT_EQ(world.model->PlayerSpins->Value(), 40);
  // 45 is exactly where level 4 starts, so reaching a threshold is enough. Only the new level is
  // paid: 1600 + 320 = 1920 coins and 40 + 5 = 45 spins.
  world.model->PlayerXp->SetValue(45);  // level 4 only: 320 coins, 5 spins
  world.controller->CreditGrantedLevelRewards();
  EXPECT_EQ(world.model->PlayerCoins->Value(), "1920");
  EXPECT_EQ(world.model->PlayerSpins->Value(), 45);
}

// Records what the controller announces about adverts: the claims with their amounts and the keys
// of the messages shown to the player.
class Adverts : public Controller {
 protected:
  std::vector<std::pair<BigInteger, int>> claims;
  std::vector<std::string> messages;
  // Kept as a member because the claim event is static and outlives the test. The destructor needs
  // this same listener to take it off again; left in place, it would write into a destroyed
  // fixture.
  Zorbel::Base::ZbAction<BigInteger, int> listener = Zorbel::Base::ZbAction<BigInteger, int>::FromCallable(
      [this](BigInteger coins, int spins) { claims.emplace_back(coins, spins); });
  Adverts() {
    CommonC::AdsClaimedEvent.AddListener(listener);
    world.controller->_hookAdsMessage.AddListener([this](const std::string& key) { messages.push_back(key); });
  }
  ~Adverts() override { CommonC::AdsClaimedEvent.RemoveListener(listener); }
};

// The answer carries new totals, not amounts to add: 30 spins become 35, not 65. Each member
// raises its own claim, first the spins with 0 coins, then the coins with the spins repeated. The
// coin total has 21 digits, more than 64 bits hold, which is why it travels as text and is
// compared as a BigInteger.
TEST_F(Adverts, AnAnswerWithBothMembersClaimsTwiceAndSetsBothTotals) {
  world.controller->PlaySpinAds();
  world.Run(3);
  ASSERT_EQ(world.backend.requests, std::vector<std::string>{"adsRewardRequest spin"});
  EXPECT_EQ(world.ads->shown, std::vector<std::string>{"AdsforSpin"});
  world.backend.Answer({{"success", true}, {"spin", 35}, {"coin", "123456789012345678901"}});
  ASSERT_EQ(claims.size(), 2u);
  EXPECT_EQ(claims[0], std::make_pair(BigInteger(0), 35));
  EXPECT_EQ(claims[1], std::make_pair(BigInteger::Parse("123456789012345678901"), 35));
  EXPECT_EQ(world.model->PlayerSpins->Value(), 35);
  EXPECT_EQ(world.model->PlayerCoins->Value(), "123456789012345678901");
  EXPECT_TRUE(messages.empty());
}

// The advert is shown but not watched to its end, so the backend must not be asked for a reward at
// all; the empty request log checks that.
TEST_F(Adverts, ASkippedAdvertGrantsNothingAndSaysSo) {
  world.ads->result = Zorbel::Ads::ShowAdResult::Skipped;
  world.controller->PlayCoinAds();
  world.Run(3);
  EXPECT_EQ(world.ads->shown, std::vector<std::string>{"AdsforCoin"});
  EXPECT_TRUE(world.backend.requests.empty());
  EXPECT_EQ(messages, std::vector<std::string>{CommonC::ADS_NOT_FINISHED_KEY});
  EXPECT_EQ(world.model->PlayerCoins->Value(), "1000");
}

// Here the advert was finished and the backend refused. The reason in the answer selects the
// message, so the player reads that the limit is reached rather than that the advert was not
// finished.
TEST_F(Adverts, TheDaysLimitGrantsNothingAndSaysTheAdvertsAreUsedUp) {
  world.controller->PlayCoinAds();
  world.Run(3);
  world.backend.Answer({{"success", false}, {"reason", "daily_limit"}});
  EXPECT_TRUE(claims.empty());
  EXPECT_EQ(messages, std::vector<std::string>{CommonC::ADS_DAILY_LIMIT_KEY});
  EXPECT_EQ(world.model->PlayerCoins->Value(), "1000");
  EXPECT_EQ(world.model->PlayerSpins->Value(), 30);
}

// An answer can report success and still hold amounts that are not numbers. The totals then stay
// as they were, and the player gets the same message as for an unfinished advert.
TEST_F(Adverts, AnAnswerWhoseRewardCannotBeReadGrantsNothing) {
  world.controller->PlaySpinAds();
  world.Run(3);
  world.backend.Answer({{"success", true}, {"spin", "many"}, {"coin", "lots"}});
  EXPECT_TRUE(claims.empty());
  EXPECT_EQ(messages, std::vector<std::string>{CommonC::ADS_NOT_FINISHED_KEY});
  EXPECT_EQ(world.model->PlayerSpins->Value(), 30);
}

// The reward request waits for the backend's confirmation, not merely for the batch to be sent.
// Five frames pass with the batch unconfirmed: exactly one batch goes out and no request follows
// until ConfirmBatch raises the received event.
TEST_F(Adverts, QueuedBuildingActionsAreConfirmedBeforeTheRewardIsAskedFor) {
  world.backend.BuildingItemRequest("buy", "1_1");
  world.controller->PlayCoinAds();
  world.Run(5);
  EXPECT_EQ(world.backend.batchesSent, 1);
  EXPECT_TRUE(world.backend.requests.empty());
  world.backend.ConfirmBatch();
  world.Run(2);
  EXPECT_EQ(world.backend.requests, std::vector<std::string>{"adsRewardRequest coin"});
}

TEST_F(Adverts, ARefusedBatchEndsTheWaitToo) {
  world.backend.BuildingItemRequest("buy", "1_1");
  world.controller->PlaySpinAds();
  world.Run(3);
  // No confirmation comes in this test. The merge error on the shared error object ends the wait
  // instead, so a refused batch cannot block the advert reward for good.
  world.errors->Type.SetValue(Zorbel::Online::ErrorType::MERGE_ERROR);
  world.Run(2);
  EXPECT_EQ(world.backend.requests, std::vector<std::string>{"adsRewardRequest spin"});
}

// Collects the data of each popup the controller asks to open, so a test can check both how often
// that happens and with what.
class DailyBonus : public Controller {
 protected:
  std::vector<DailyLoginPopupData> opened;
  DailyBonus() {
    world.controller->DailyLoginOpenEvent.AddListener(Zorbel::Base::ZbAction<DailyLoginPopupData>::FromCallable(
        [this](const DailyLoginPopupData& d) { opened.push_back(d); }));
  }
  // The two frames let the request reach the backend; Answer may only be called once it is waiting
  // there.
  void Ask() {
    world.controller->LoginOpenDailyLoginUI();
    world.Run(2);
  }
};

// An answer without a reward opens nothing and does not use up the run's one opening, so the third
// ask sends a second request. That one brings a claim and opens the popup; the ask after it sends
// nothing, and the count stays at 2. Bonus day 4 appears as index 3 because the popup counts its
// days from 0.
TEST_F(DailyBonus, TheLoginOpensThePopupOncePerRunAndOnlyWithAClaim) {
  Ask();
  Ask();
  ASSERT_EQ(world.backend.requests.size(), 1u) << "a second ask while one is answered sends nothing";
  world.backend.Answer({{"hasReward", false}, {"claimedBonusId", 3}});
  EXPECT_TRUE(opened.empty());
  std::vector<int> claimedDays;
  auto claimed = Zorbel::Base::ZbAction<int, BigInteger, int>::FromCallable([&](int day, BigInteger coins, int spins) {
    claimedDays.push_back(day);
    EXPECT_EQ(coins, 300);
    EXPECT_EQ(spins, 3);
  });
  CommonC::DailyLoginEvent.AddListener(claimed);
  Ask();
  world.backend.Answer({{"hasReward", true}, {"claimedBonusId", 4}, {"coins", "300"}, {"spins", 3}});
  // The event is static and the listener refers to local variables of this test, so it has to come
  // off before they go out of scope.
  CommonC::DailyLoginEvent.RemoveListener(claimed);
  EXPECT_EQ(claimedDays, std::vector<int>{4});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].ClaimedIndex, 3);
  Ask();
  EXPECT_EQ(world.backend.requests.size(), 2u);
  // The reward reaches the totals only when its presentation has ended.
  EXPECT_EQ(world.model->PlayerCoins->Value(), "1000");
  world.controller->OnDailyLoginClaimAnimationFinished(BigInteger(300), 3);
  EXPECT_EQ(world.model->PlayerCoins->Value(), "1300");
  EXPECT_EQ(world.model->PlayerSpins->Value(), 33);
}

// The forced way opens the popup even though there is nothing to claim. The second answer lacks
// hasReward and is refused as invalid, so the number of opened popups stays at 1.
TEST_F(DailyBonus, TheForcedMenuPopupOpensWithoutAClaimAndABrokenAnswerOpensNothing) {
  world.controller->ForceMenuOpenDailyLoginUI();
  world.Run(2);
  world.backend.Answer({{"hasReward", false}, {"claimedBonusId", 3}});
  EXPECT_EQ(opened.size(), 1u);
  world.controller->MenuOpenDailyLoginUI();
  world.Run(2);
  world.backend.Answer({{"claimedBonusId", 3}});
  EXPECT_EQ(opened.size(), 1u);
}

// The callback sits in the hand backend, which belongs to the world and not to the scene, so it
// survives the controller. Answering still runs it, and it has to notice that its controller is
// gone instead of using it.
TEST_F(DailyBonus, AnAnswerArrivingAfterTheControllerIsGoneIsDropped) {
  world.controller->ForceMenuOpenDailyLoginUI();
  world.Run(2);
  ASSERT_EQ(world.backend.pending.size(), 1u);
  world.engine().scene().Destroy(world.controller->gameObject());  // the common layer goes with its screen
  world.Run(1);                                                    // freed at the end of the frame
  world.backend.Answer({{"hasReward", false}, {"claimedBonusId", 3}});
  EXPECT_TRUE(opened.empty());
}

// Starting the task raises the prompt at once, without a frame in between. Declining the rating
// and then the feedback ends it and stores PLAYER_RATED as 1, although nothing was rated. The
// second task therefore finishes successfully with a true result and no further prompt.
TEST_F(Controller, TheRatingTaskPromptsUntilThePlayerHasRatedOrDeclined) {
  int prompts = 0;
  world.controller->_openRateGameEvent.AddListener([&] { ++prompts; });
  auto first = world.controller->CreateRateGameTask();
  Zorbel::Task::TaskExtensions::Start(first);
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(first->IsRunning());
  world.controller->OnCancelRateGameClicked();
  EXPECT_TRUE(first->IsRunning()) << "declining leads on to the feedback prompt";
  world.controller->OnCancelFeedbackClicked();
  world.Run(1);
  EXPECT_FALSE(first->IsRunning());
  EXPECT_EQ(world.engine().preferences().GetInt(CommonC::PLAYER_RATED), 1);
  auto second = world.controller->CreateRateGameTask();
  Zorbel::Task::TaskExtensions::Start(second);
  world.Run(1);
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(second->IsSuccess());
  EXPECT_TRUE(second->GetResult());
}

TEST_F(Controller, RestartingLetsGoOfTheBackendConnectorAndQuits) {
  // Makes sure there is a connector in the scene first; otherwise finding none after the restart
  // would prove nothing.
  Zorbel::Online::BackendConnector::Instance(world.engine().scene());
  world.controller->UIRestartPress();
  world.Run(1);
  EXPECT_TRUE(world.engine().application().quitRequested());
  EXPECT_EQ(world.engine().scene().FindObjectOfType<Zorbel::Online::BackendConnector>(true), nullptr);
}

// Pause and loss of focus are separate notifications, and each has to send by itself. A new action
// is queued in between because an empty queue sends no batch, and the count would stay at 1.
TEST_F(Controller, PausingOrLeavingSendsTheQueuedBuildingActions) {
  world.backend.BuildingItemRequest("merge", "1_2");
  world.engine().application().NotifyPause(true);
  world.Run(1);
  EXPECT_EQ(world.backend.batchesSent, 1);
  world.backend.BuildingItemRequest("sell", "1_3");
  world.engine().application().NotifyFocus(false);
  world.Run(1);
  EXPECT_EQ(world.backend.batchesSent, 2);
}

}  // namespace
