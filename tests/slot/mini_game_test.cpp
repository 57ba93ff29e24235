// The mini game: the prize and the portions behind the picks (they always sum to the prize the backend
// allowed), and the doubling task over an advert and the backend's claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <regex>
#include <string>

#include "common/common_m.h"
#include "online/backend_interfaces.h"
#include "platform/engine.h"
#include "platform/ui/text.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "services/ads_manager.h"
#include "slot/double_reward_task.h"
#include "slot/mini_game.h"
#include "slot/mini_game_portions.h"
#include "tasks/task_extensions.h"
#include "tests/slot/slot_run.h"
#include "tests/support/log_capture.h"
#include "tests/slot/slot_test_support.h"

namespace {

using Zorbel::Base::BigInteger;

// The weights are running totals, so the rows stay in ascending order: a drawn number of 16 passes
// 5 and 15 and takes the row of weight 30, a share of 20 %.
const char* kPortionRows = R"([{"w":5,"p":10},{"w":15,"p":15},{"w":30,"p":20},{"w":50,"p":25},{"w":70,"p":30},)"
                           R"({"w":85,"p":35},{"w":93,"p":40},{"w":98,"p":45},{"w":100,"p":50}])";

// The two references point into Table, which is declared first because members are built in that
// order and both columns are added to it. A copy of this struct would still refer to the first
// one's table.
struct PortionTable {
  SlotTest::TestTable Table{"MiniGamePortionTable", kPortionRows};
  Zorbel::Data::DataFieldInt& Weight = Table.Add<Zorbel::Data::DataFieldInt>("w");
  Zorbel::Data::DataFieldFloat& Percent = Table.Add<Zorbel::Data::DataFieldFloat>("p");
};

// The BigInteger start value also sets the type the sum is carried in; a plain 0 would make it an
// int. An empty list gives 0.
BigInteger Sum(const std::vector<BigInteger>& portions) {
  return std::accumulate(portions.begin(), portions.end(), BigInteger(0));
}

}  // namespace

TEST(MiniGamePortions, TheMaximumIsThePayOutTimesTheFactorAndTheRateCutsItTowardsZero) {
  // The third argument is a percentage and touches only PlayerReturns: 20 × 50 gives a maximum of
  // 1000, which a rate of 100 leaves whole and a rate of 40 cuts to 400.
  const MiniGamePrize full = MiniGamePortions::Prize(BigInteger(20), 50, 100);
  EXPECT_EQ(full.PossibleReturns, 1000);
  EXPECT_EQ(full.PlayerReturns, 1000);
  EXPECT_EQ(full.PossibleReturns.ToGroupedString(), "1,000");
  EXPECT_EQ(MiniGamePortions::Prize(BigInteger(20), 50, 40).PlayerReturns, 400);
  EXPECT_EQ(MiniGamePortions::Prize(BigInteger(7), 3, 33).PlayerReturns, 6);  // 21 × 33 / 100 = 6.93
}

TEST(MiniGamePortions, AFullRateGameHasNoLosingPickAndItsPortionsSumToThePrize) {
  PortionTable table;
  // The seeds are fixed, so a failing draw can be repeated from the seed printed with it.
  for (uint32_t seed = 0; seed < 200; ++seed) {
    Zorbel::Platform::Random random(seed);
    // The list starts with a stale 99 to show that Draw replaces what it is given: an entry left
    // over would break both the size of 3 and the sum of 1000.
    std::vector<BigInteger> portions{BigInteger(99)};
    MiniGamePortions::Draw(portions, table.Table.table, table.Weight, table.Percent, BigInteger(1000), 100, 3, random);
    ASSERT_EQ(portions.size(), 3u);
    EXPECT_EQ(Sum(portions), 1000);
    for (const BigInteger& portion : portions) EXPECT_GT(portion, 0) << seed;
    // Every share in the table is a multiple of 5 %, so each pick of 1000 is a multiple of 50.
    EXPECT_EQ(portions[0] / BigInteger(50) * BigInteger(50), portions[0]);
  }
}

TEST(MiniGamePortions, AGameBelowFullRateHasOneLosingPickThatIsSometimesMovedOnByTheReversal) {
  PortionTable table;
  int zeroFirst = 0;
  int zeroElsewhere = 0;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    Zorbel::Platform::Random random(seed);
    std::vector<BigInteger> portions;
    MiniGamePortions::Draw(portions, table.Table.table, table.Weight, table.Percent, BigInteger(400), 40, 3, random);
    ASSERT_EQ(portions.size(), 3u);
    EXPECT_EQ(Sum(portions), 400);
    // The losing pick is a portion of exactly 0. A second zero would mean that a drawn share was
    // lost, and none would mean that the reduced rate had no losing pick.
    EXPECT_EQ(std::count(portions.begin(), portions.end(), BigInteger(0)), 1) << seed;
    (portions[0] == 0 ? zeroFirst : zeroElsewhere) += 1;
  }
  // The first pick loses unless the reversal (one game in three) moved it.
  EXPECT_GT(zeroFirst, zeroElsewhere);
  // With one game in three reversed, about 100 of the 300 games should have their zero elsewhere;
  // 30 is a loose floor that still fails if the reversal stops happening.
  EXPECT_GT(zeroElsewhere, 30);
}

TEST(MiniGamePortions, TheDrawSelectsTheFirstRowWhoseCumulativeWeightReachesTheNumber) {
  // Two rows: weight 1 → 10 %, weight 2 → 30 %. A draw of 0 or 1 takes the first row, 2 the second.
  SlotTest::TestTable rows{"MiniGamePortionTable", R"([{"w":1,"p":10.5},{"w":3,"p":30}])"};
  auto& weight = rows.Add<Zorbel::Data::DataFieldInt>("w");
  auto& percent = rows.Add<Zorbel::Data::DataFieldFloat>("p");
  bool sawFirst = false;
  bool sawSecond = false;
  for (uint32_t seed = 0; seed < 50; ++seed) {
    Zorbel::Platform::Random random(seed);
    std::vector<BigInteger> portions;
    MiniGamePortions::Draw(portions, rows.table, weight, percent, BigInteger(1000), 100, 3, random);
    // Only the first two portions are checked against the rows, since the third has to make up the
    // sum: picks of 100 and 300 leave 600, which is no row's share.
    for (int i = 0; i < 2; ++i) {
      // 10.5 rounds half to even: 10 %.
      EXPECT_TRUE(portions[i] == 100 || portions[i] == 300) << portions[i].ToString();
      sawFirst |= portions[i] == 100;
      sawSecond |= portions[i] == 300;
    }
    EXPECT_EQ(Sum(portions), 1000);
  }
  // Without these two checks the loop would also pass if every draw landed on the same row.
  EXPECT_TRUE(sawFirst);
  EXPECT_TRUE(sawSecond);
}

namespace {

// Shows every advert with the result the test sets.
class PickedAds : public Zorbel::Ads::AdsManager {
 public:
  Zorbel::Ads::ShowAdResult result = Zorbel::Ads::ShowAdResult::Finished;
  std::vector<std::string> shown;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> Init() override { return Zorbel::Task::ZbTask<bool>::Empty(); }
  std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadAd(const std::string&) override { return Init(); }
  std::shared_ptr<Zorbel::Task::ZbTask<Zorbel::Ads::ShowAdResult>> ShowAd(const std::string& placementId) override {
    shown.push_back(placementId);
    // Copied when the advert is asked for, so the task neither follows a later change of result
    // nor touches this object when it runs.
    const Zorbel::Ads::ShowAdResult picked = result;
    return std::make_shared<Zorbel::Task::ZbTask<Zorbel::Ads::ShowAdResult>>(
        [picked](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<Zorbel::Ads::ShowAdResult> {
          co_return picked;
        });
  }
  std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadBanner(const std::string&) override { return Init(); }
  std::shared_ptr<Zorbel::Task::ZbTaskBase> ShowBanner(const std::string&) override { return Init(); }
  void SetBannerPosition(Zorbel::Ads::BannerPosition) override {}
};

// Keeps every doubling claim for the test to answer.
class HeldClaims : public Zorbel::Online::IAds {
 public:
  // Nothing answers by itself: a claim stays in flight until the test calls its entry here with
  // the JSON the backend would send.
  std::vector<std::function<void(const Zorbel::Online::JsonObject&)>> claims;
  void ClaimAdsReward(bool, std::function<void(const Zorbel::Online::JsonObject&)>) override {}
  void ClaimDoubleReward(bool isDouble, std::function<void(const Zorbel::Online::JsonObject&)> callback) override {
    EXPECT_TRUE(isDouble);
    claims.push_back(std::move(callback));
  }
};

// The task is declared last because it is built from the advert manager and the backend above it;
// members are destroyed in reverse, so the fixture lets go of the task before either of them.
class DoubleRewardTest : public ::testing::Test {
 protected:
  Zorbel::Platform::Engine engine;
  std::shared_ptr<PickedAds> ads = std::make_shared<PickedAds>();
  HeldClaims backend;
  std::shared_ptr<DoubleRewardTask> task = std::make_shared<DoubleRewardTask>("doublecoin", ads, backend);
  // Tasks move on only as the engine ticks, so a test has to run a few frames after starting one,
  // and again after answering a claim, before it looks at the state.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(1.0f / 30.0f);
  }
};

}  // namespace

TEST_F(DoubleRewardTest, AWatchedAdvertClaimsOnceAndEndsWithTheBackendsExtraCoins) {
  Zorbel::Task::TaskExtensions::Start(task);
  Frames(3);
  EXPECT_EQ(ads->shown, std::vector<std::string>{"doublecoin"});
  ASSERT_EQ(backend.claims.size(), 1u);
  EXPECT_TRUE(task->IsRunning());  // the claim is in flight
  // The amount has 21 digits, more than 64 bits can hold, so it comes through unchanged only if it
  // goes from text to BigInteger without a machine integer on the way.
  backend.claims[0](Zorbel::Online::JsonObject{{"success", true}, {"extraCoin", "123456789012345678901"}});
  Frames(2);
  ASSERT_TRUE(task->IsSuccess());
  EXPECT_EQ(task->GetResult(), BigInteger::Parse("123456789012345678901"));
}

TEST_F(DoubleRewardTest, AnAnswerWithoutExtraCoinsEndsWithMinusOne) {
  Zorbel::Task::TaskExtensions::Start(task);
  Frames(2);
  ASSERT_EQ(backend.claims.size(), 1u);
  backend.claims[0](Zorbel::Online::JsonObject{{"success", false}});
  Frames(2);
  // A refused claim still counts as a success of the task. The -1 is the only sign that nothing
  // was added, so whoever uses the result has to test for it before showing or adding it.
  ASSERT_TRUE(task->IsSuccess());
  EXPECT_EQ(task->GetResult(), -1);
}

TEST_F(DoubleRewardTest, AnAdvertThatDoesNotFinishFailsWithoutAClaim) {
  for (auto result :
       {Zorbel::Ads::ShowAdResult::Skipped, Zorbel::Ads::ShowAdResult::Failed, Zorbel::Ads::ShowAdResult::Timeout}) {
    ads->result = result;
    // A task is used for one advert, so each result gets a fresh one; the fixture's own task is
    // never started here.
    auto failing = std::make_shared<DoubleRewardTask>("doublecoin", ads, backend);
    Zorbel::Task::TaskExtensions::Start(failing);
    Frames(2);
    ASSERT_TRUE(failing->HasError());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // message's prefix and leaves the rest, which depends on the result, open.
    EXPECT_EQ(std::string(failing->Error()->what()).rfind("ads finished with error ", 0), 0u);
  }
  EXPECT_TRUE(backend.claims.empty());
}

TEST_F(DoubleRewardTest, AnAnswerArrivingAfterTheTaskWasForgottenChangesNothing) {
  Zorbel::Task::TaskExtensions::Start(task);
  Frames(2);
  ASSERT_EQ(backend.claims.size(), 1u);
  // The test gives up its reference while the backend still holds the callback. No expectation
  // follows the late answer: the test passes if that call and the next frames run without touching
  // a task that is gone.
  task.reset();
  Frames(1);
  backend.claims[0](Zorbel::Online::JsonObject{{"extraCoin", "5"}});
  Frames(2);
}

namespace {

// A mini game on a model at level 2 (pay-out 20), its cannons and result panel bound; the advert and
// the claims are the test's.
class MiniGameTest : public ::testing::Test {
 protected:
  Zorbel::Platform::Engine engine;
  SlotTest::ModelAssets assets;
  PortionTable portions;
  SlotMachineM& model = engine.scene().CreateGameObject("Slot").AddComponent<SlotMachineM>();
  MiniGame& game = model.gameObject().AddComponent<MiniGame>();
  std::shared_ptr<PickedAds> ads = std::make_shared<PickedAds>();
  HeldClaims backend;
  std::vector<BigInteger> received;
  bool ended = false;
  // Kept as a member because TearDown has to hand the event the same action that SetUp added.
  Zorbel::Base::ZbAction<BigInteger> onReceived =
      Zorbel::Base::ZbAction<BigInteger>::FromCallable([this](BigInteger amount) { received.push_back(amount); });

  // The assets are bound before the model's Init reads them, and InitView comes after the model,
  // advert manager, backend, cannons and panel are set, so that the game finds all its parts.
  void SetUp() override {
    assets.Bind(model);
    model.Init(nullptr);
    assets.PlayerLevel.SetValue(2);
    model.MiniGamePortionTable = &portions.Table.table;
    model.MiniGamePortionWeightage = &portions.Weight;
    model.MiniGamePortion = &portions.Percent;
    game._model = &model;
    game.Ads = ads;
    game.Backend = &backend;
    for (std::size_t i = 0; i < 3; ++i) {
      game._cannons[i] = &engine.scene().CreateGameObject("Cannon" + std::to_string(i)).AddComponent<MiniGamePicker>();
    }
    game._miniGamePanel = &engine.scene().CreateGameObject("Panel").AddComponent<MiniGamePanel>();
    game.InitView();
    MiniGame::DoubleRewardReceivedEvent.AddListener(onReceived);
  }
  // The event is static and outlives the fixture, while the listener captures this; left in place,
  // it would write to a destroyed fixture during a later test.
  void TearDown() override { MiniGame::DoubleRewardReceivedEvent.RemoveListener(onReceived); }

  void Start(int miniRtp, int rate) {
    // The lambda captures nothing on purpose. Its parameters are kept in the coroutine's frame,
    // but captures would live in the lambda object, which is gone at the end of this statement
    // while the routine is still running. The two references are to fixture members, which last
    // long enough.
    game.StartCoroutine([](MiniGame& g, bool& done, int rtp, int r) -> Zorbel::Platform::FrameRoutine {
      co_await g.TriggerMiniGame(rtp, r);
      done = true;
    }(game, ended, miniRtp, rate));
  }
  // The condition is tested before each tick and once more after the last, so one that already
  // holds costs no frame. The limit is game time: 30 seconds are about 600 ticks of 0.05, however
  // long they take to compute.
  bool RunUntil(const std::function<bool()>& done, float seconds = 30.0f) {
    for (float t = 0; t < seconds; t += 0.05f) {
      if (done()) return true;
      engine.Tick(0.05f);
    }
    return done();
  }
  void Tap(std::size_t cannon) { game._cannons[cannon]->OnPointerClick(); }
  // ASSERT macros need a function that returns void, and a failure leaves only this helper, not
  // the test that called it.
  void PlayThePicks() {
    ASSERT_TRUE(RunUntil([this] { return game.IsInMiniGame(); }));
    for (std::size_t i = 0; i < 3; ++i) {
      // The player taps until the cannon fires (taps during the last pick's animation are forgotten).
      ASSERT_TRUE(RunUntil([&] {
        Tap(i);
        return game._cannons[i]->HasClicked();
      }));
    }
    ASSERT_TRUE(RunUntil([this] { return game.IsAtResult(); }));
  }
  BigInteger SumOfPortions() const { return Sum(model.MiniGamePortionsList); }
  // The panel's events are static, so this press reaches whichever games are listening and not
  // just the fixture's; the same goes for WatchAdvert.
  void Continue() { MiniGamePanel::OnContinuePressedEvent.Invoke(); }
  void WatchAdvert() { MiniGamePanel::OnWatchAdPressedEvent.Invoke(); }
};

}  // namespace

TEST_F(MiniGameTest, TheResultIsThePicksSumTimesTheBet) {
  // The bet is applied to the shown total and not to the portions: they sum to 20 × 50 = 1000 in
  // both rounds, while the panel ends on 1000 and then on 3000.
  for (int bet : {1, 3}) {
    assets.BetMultiplier.SetValue(bet);
    ended = false;
    Start(50, 100);
    PlayThePicks();
    ASSERT_TRUE(RunUntil([this] { return game.ShownTotal() > 0 && !game.IsInMiniGame(); }));
    EXPECT_EQ(SumOfPortions(), 1000);
    // The wait above accepts any amount over zero once the picks are done; this one gives the
    // total up to ten seconds to arrive at the exact figure.
    ASSERT_TRUE(RunUntil([&] { return game.ShownTotal() == BigInteger(1000 * bet); }, 10.0f)) << bet;
    Continue();
    ASSERT_TRUE(RunUntil([this] { return ended; }));
    EXPECT_TRUE(ads->shown.empty());
    EXPECT_TRUE(backend.claims.empty());  // Continue before any advert: no claim
    EXPECT_TRUE(received.empty());
  }
}

// A game whose object never became active is destroyed without OnDestroy: it still leaves the panel's
// process-wide events, so a later game's continue tap does not reach the freed one.
TEST(MiniGameLifetime, AGameThatNeverWokeLeavesThePanelsEventsWhenFreed) {
  MiniGame* freed = nullptr;
  {
    Zorbel::Platform::Engine engine;
    Zorbel::Platform::GameObject& object = engine.scene().CreateGameObject("MiniGame");
    // Switched off before the component is added, so the game never wakes, yet InitView is still
    // called on it.
    object.SetActive(false);
    freed = &object.AddComponent<MiniGame>();
    freed->InitView();
  }
  // Started after the engine is gone, so it counts only what the two removals log. Each removal of
  // an absent listener gives one warning. The freed pointer serves as a key to look up and is not
  // followed.
  test_support::LogCapture log;
  MiniGamePanel::OnContinuePressedEvent.RemoveListener({freed, &MiniGame::OnContinueButtonPressed});
  MiniGamePanel::OnWatchAdPressedEvent.RemoveListener({freed, &MiniGame::OnWatchButtonPressed});
  EXPECT_EQ(log.Warnings().size(), 2u);  // neither was still a listener
}

// The intro counts the prize up in grouped digits, never backwards, and ends on the prize itself.
TEST_F(MiniGameTest, TheIntroCountsThePrizeUpInGroupedDigits) {
  auto& shown = engine.scene().CreateGameObject("Portion").AddComponent<Zorbel::Platform::Text>();
  game._miniGameCoinPortionText = &shown;
  Start(123456, 100);  // a prize of 20 x 123,456
  std::vector<std::string> texts;
  ASSERT_TRUE(RunUntil([&] {
    // A text is stored only when it differs from the last one, so the list holds the steps of the
    // count and not one entry per frame.
    if (texts.empty() || texts.back() != shown.text()) texts.push_back(shown.text());
    return texts.back() == "2,469,120";
  }));
  // More than three different texts show that the number climbs in steps; a jump straight to the
  // prize would give two.
  ASSERT_GT(texts.size(), 3u);
  long long last = -1;
  for (std::size_t i = 1; i < texts.size(); ++i) {  // the first is the text before the count began
    const std::string& text = texts[i];
    // The pattern takes one to three digits and then groups of exactly three: 2,469,120 fits,
    // 2469120 does not. The commas are then removed so that the values can be compared.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{1,3}(,\d{3})*)"))) << text;
    const long long value = std::stoll(std::regex_replace(text, std::regex(","), ""));
    EXPECT_GE(value, last) << text;
    last = value;
  }
}

TEST_F(MiniGameTest, AGameAnnouncesItsPrizeAsItStartsAndTheCameraFliesUpToItAndBackDown) {
  auto& rig = engine.scene().CreateGameObject("Rig").AddComponent<Zorbel::Platform::RectTransform>();
  // The screen is a child of the rig, so their offsets add up: with the rig at -1920 and the
  // screen at +1920 the game lies at 0, in the middle of the view.
  auto& screen =
      engine.scene().CreateGameObject("Screen", &rig.gameObject()).AddComponent<Zorbel::Platform::RectTransform>();
  game._cameraRig = &rig;
  game._screen = &screen.gameObject();
  game._cameraOffset = {0.0f, 1920.0f};
  std::vector<std::pair<int, BigInteger>> announced;
  auto onStart = Zorbel::Base::ZbAction<int, BigInteger>::FromCallable(
      [&](const int& perfect, const BigInteger& prize) { announced.emplace_back(perfect, prize); });
  MiniGame::MiniGameEvent.AddListener(onStart);
  // The announcement carries 1 at the full rate and 0 below it, along with the prize after the
  // rate: 20 × 50 = 1000 at 100, and 400 at 40.
  for (int rate : {100, 40}) {
    ended = false;
    Start(50, rate);
    // One tick of 0.05 seconds is meant to catch the flight under way, so the position must lie
    // strictly between both ends.
    engine.Tick(0.05f);
    EXPECT_LT(rig.anchoredPosition().y, 0.0f);  // on its way up: the slot screen goes down
    EXPECT_GT(rig.anchoredPosition().y, -1920.0f);
    ASSERT_TRUE(RunUntil([this] { return game.IsInMiniGame(); }));
    // Compared exactly, so the flight has to finish on its target and not merely close to it; the
    // return to 0 below is held to the same rule.
    EXPECT_EQ(rig.anchoredPosition().y, -1920.0f);
    EXPECT_EQ(screen.anchoredPosition().y, 1920.0f);  // the game lies where the camera now looks
    PlayThePicks();
    Continue();
    ASSERT_TRUE(RunUntil([this] { return ended; }));
    EXPECT_EQ(rig.anchoredPosition().y, 0.0f);
    EXPECT_FALSE(screen.gameObject().activeSelf());
  }
  // The event outlives this test and the listener writes to a local list, so it is taken off
  // before that list goes away.
  MiniGame::MiniGameEvent.RemoveListener(onStart);
  EXPECT_EQ(announced, (std::vector<std::pair<int, BigInteger>>{{1, BigInteger(1000)}, {0, BigInteger(400)}}));
}

TEST_F(MiniGameTest, ACannonTappedWhileAPickAnimatesIsForgotten) {
  Start(50, 40);
  ASSERT_TRUE(RunUntil([this] { return game.IsInMiniGame(); }));
  Tap(0);
  engine.Tick(0.05f);
  ASSERT_TRUE(game._cannons[0]->HasClicked());
  Tap(1);  // during the first pick's animation
  // Ten seconds of game time let the first pick's animation finish. A tap that had been queued
  // instead of dropped would fire the second cannon by then; the new tap afterwards shows that the
  // cannon was not locked for good.
  for (int i = 0; i < 200; ++i) engine.Tick(0.05f);
  EXPECT_FALSE(game._cannons[1]->HasClicked());
  Tap(1);
  ASSERT_TRUE(RunUntil([this] { return game._cannons[1]->HasClicked(); }));
  EXPECT_EQ(SumOfPortions(), 400);
}

TEST_F(MiniGameTest, ADoublingShowsTwiceTheBackendsExtraCoinsAndContinueWaitsForTheClaim) {
  Start(50, 100);
  PlayThePicks();
  ASSERT_TRUE(RunUntil([this] { return game.ShownTotal() == 1000; }));
  WatchAdvert();
  WatchAdvert();  // a second press while the doubling runs is ignored
  ASSERT_TRUE(RunUntil([this] { return !backend.claims.empty(); }));
  EXPECT_EQ(ads->shown.size(), 1u);
  Continue();  // ignored: the claim is in flight
  for (int i = 0; i < 20; ++i) engine.Tick(0.05f);
  EXPECT_FALSE(ended);
  backend.claims[0](Zorbel::Online::JsonObject{{"success", true}, {"extraCoin", "1000"}});
  // The total is twice the backend's extra amount, 2 × 1000 = 2000, whereas the event below passes
  // on the extra 1000 alone.
  ASSERT_TRUE(RunUntil([this] { return game.ShownTotal() == 2000; }));
  EXPECT_EQ(received, std::vector<BigInteger>{BigInteger(1000)});
  Continue();
  ASSERT_TRUE(RunUntil([this] { return ended; }));
  EXPECT_FALSE(game.DoublingInFlight());
}

TEST_F(MiniGameTest, AFailedOrEmptyDoublingDoublesNothingAndTheGameStillCloses) {
  struct Case {
    Zorbel::Ads::ShowAdResult advert;
    bool answerWithoutExtraCoins;
  };
  for (Case c : {Case{Zorbel::Ads::ShowAdResult::Skipped, false}, Case{Zorbel::Ads::ShowAdResult::Failed, false},
                 Case{Zorbel::Ads::ShowAdResult::Finished, true}}) {
    ads->result = c.advert;
    // Emptied for each case, because the wait below takes any entry as the new claim and then
    // answers the first one.
    backend.claims.clear();
    ended = false;
    Start(50, 100);
    PlayThePicks();
    ASSERT_TRUE(RunUntil([this] { return game.ShownTotal() == 1000; }));
    WatchAdvert();
    // Only a finished advert leads to a claim. After a skipped or failed one the doubling ends by
    // itself, and waiting for a claim would run out of time.
    if (c.answerWithoutExtraCoins) {
      ASSERT_TRUE(RunUntil([this] { return !backend.claims.empty(); }));
      backend.claims[0](Zorbel::Online::JsonObject{{"success", false}});
    }
    ASSERT_TRUE(RunUntil([this] { return !game.DoublingInFlight(); }));
    // Half a second more, so that a wrong total set just after the doubling ended would show up in
    // the check.
    for (int i = 0; i < 10; ++i) engine.Tick(0.05f);
    EXPECT_EQ(game.ShownTotal(), 1000);  // no negative or doubled number
    Continue();
    ASSERT_TRUE(RunUntil([this] { return ended; }));
  }
  EXPECT_TRUE(received.empty());
}

// Twenty mini games against the embedded backend, through the real taps on the cannons and the result
// panel's buttons: every total the panel shows, doubled or not, is what the backend added for it.
TEST(MiniGameRun, EveryShownTotalIsWhatTheBackendAdded) {
  SlotTest::SlotRun run;
  ASSERT_TRUE(run.StartToSlotScreen());
  MiniGame& game = *run.View()._miniGame;
  auto ads = std::make_shared<PickedAds>();  // the advert SDK's stand-in; the backend is real
  game.Ads = ads;
  run.GrantSpins(100);
  run.CheatBonusSpins(1);
  SlotMachineM& model = run.Model();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(testing::Message() << "mini game " << round);
    // Every second game is doubled, which makes 10 of the 20 and gives the number of adverts
    // checked at the end.
    run.doubleMiniGames = round % 2 == 1;
    model.SelectPlayerLevelRow();
    const BigInteger payOut(model.SpinLvlPayOut->Value() * model.BetMultiplier->Value());
    // The coins and the number of answers are read before the click: the first is the base for
    // what the spin adds, the second keeps the wait below from accepting the previous round's
    // answer.
    const BigInteger before = BigInteger::Parse(run.StoredPlayerData()["coins"]);
    const std::size_t answers = run.sdk->answers.size();
    run.Click("SpinButton");
    ASSERT_TRUE(run.RunUntil([&] { return run.sdk->answers.size() > answers && game.IsRunning(); }, 60.0f))
        << run.sdk->answers.size() << " " << (run.sdk->answers.empty() ? "" : run.sdk->answers.back().dump());
    // The end of the mini game is not the end of the spin, so the machine must be idle as well
    // before the stored coins are compared.
    ASSERT_TRUE(run.RunUntil([&] { return !game.IsRunning() && model._state == SlotMachineState::IDLE; }, 120.0f));
    const nlohmann::json& answer = run.sdk->answers.back();
    // The spin's line win is in the stored coins too and is taken out first. With a pay-out of 20,
    // a spinRtp of 2 and coins up by 1040, 40 belong to the lines and 1000 to the mini game.
    const BigInteger lineWin = payOut * BigInteger(answer.at("spinRtp").get<int>());
    const BigInteger added = BigInteger::Parse(run.StoredPlayerData()["coins"]) - before - lineWin;
    EXPECT_GT(game.ShownTotal(), 0);
    EXPECT_EQ(game.ShownTotal(), added);
    EXPECT_EQ(model.PlayerCoins->Value(), run.StoredPlayerData()["coins"]);
  }
  EXPECT_EQ(ads->shown.size(), 10u);
}

// Through the real input path: while a game shows, the common buttons are off the screen, and neither a
// tap where the switch button stood nor a swipe leads away from the game; its end hands the screen back.
TEST(MiniGameRun, WhileAGameShowsTheCommonButtonsAreGoneAndNeitherATapNorASwipeLeavesIt) {
  SlotTest::SlotRun run;
  ASSERT_TRUE(run.StartToSlotScreen());
  MiniGame& game = *run.View()._miniGame;
  game.Ads = std::make_shared<PickedAds>();
  run.GrantSpins(10);
  run.CheatBonusSpins(1);
  // Stops the run from playing the picks itself, so the game stays open while the test taps and
  // swipes; it is switched on again below to let the game finish.
  run.playMiniGames = false;
  auto& scene = run.engine->scene();
  Zorbel::Platform::GameObject* switchButton = scene.Find("Canvas/Screen/CommonUI/SwitchButton");
  ASSERT_NE(switchButton, nullptr);
  const auto corners = switchButton->GetComponent<Zorbel::Platform::RectTransform>()->GetWorldCorners();
  // The middle of two opposite corners, (0, 0) and (100, 40) giving (50, 20), taken while the
  // button is still shown because the taps come after it has gone.
  const Zorbel::Platform::Vector2 where{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  CommonM& common = *scene.FindObjectOfType<CommonM>(true);
  // A new player's coin-advert button is still locked: its badge shows in its place.
  Zorbel::Platform::GameObject* row = scene.Find("Canvas/Screen/CommonUI");
  ASSERT_NE(row, nullptr);
  Zorbel::Platform::GameObject* coinAds = row->Find("AdsCoinButton");  // found inactive too
  Zorbel::Platform::GameObject* lockedBadge = row->Find("AdsCoinLocked");
  ASSERT_TRUE(coinAds && lockedBadge);
  ASSERT_FALSE(coinAds->activeSelf());
  ASSERT_TRUE(lockedBadge->activeSelf());
  run.Click("SpinButton");
  ASSERT_TRUE(run.RunUntil([&] { return game.IsInMiniGame(); }, 60.0f));
  EXPECT_EQ(common.CurrentView->Value(), MainView::MINIGAME);
  EXPECT_FALSE(switchButton->activeInHierarchy());
  EXPECT_FALSE(lockedBadge->activeInHierarchy());
  run.pointer().PointerDown(-1, where);
  run.pointer().PointerUp(-1, where);
  run.RunFrames(5);
  // One swipe each way. The frames between press, move and release let the input see a drag spread
  // over time and not a jump within one frame.
  for (float dy : {500.0f, -500.0f}) {
    run.pointer().PointerDown(-1, where);
    run.RunFrames(2);
    run.pointer().PointerMove(-1, {where.x, where.y + dy});
    run.RunFrames(2);
    run.pointer().PointerUp(-1, {where.x, where.y + dy});
    run.RunFrames(5);
  }
  // Time for a change of view set off by the tap or the swipes to happen, so the checks below do
  // not pass merely by looking too early.
  run.RunFrames(120);
  EXPECT_EQ(common.CurrentView->Value(), MainView::MINIGAME);
  EXPECT_TRUE(game.IsRunning());
  run.playMiniGames = true;
  ASSERT_TRUE(run.RunUntil([&] { return !game.IsRunning() && run.Model()._state == SlotMachineState::IDLE; }, 120.0f));
  EXPECT_EQ(common.CurrentView->Value(), MainView::SLOTMACHINE);
  EXPECT_TRUE(switchButton->activeInHierarchy());
  EXPECT_TRUE(lockedBadge->activeSelf());
  EXPECT_FALSE(coinAds->activeSelf());  // still locked: the row comes back as it was
}
