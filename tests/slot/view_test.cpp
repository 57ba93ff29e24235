// The view's parts on a small board of their own: the coins of a match (whole-number factor times
// pay-out times bet), the banner's levels, the particle bands of an award, the fall of a dropping
// symbol, an explosion's pre-clear, collections of two and three bonus symbols and the spin button's frames.
#include <gtest/gtest.h>

#include <set>

#include "foundation/pool_mgr.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/ui/image.h"
#include "platform/world/particle_system.h"
#include "presentation/particles_components.h"
#include "presentation/ui_frame_animator.h"
#include "slot/slot.h"
#include "tests/slot/slot_test_support.h"

namespace {

using Zorbel::Base::BigInteger;
using Zorbel::Platform::GameObject;

// Adds no behaviour to the base controller. The fixture's own listeners and Spin move the machine
// from state to state instead.
class IdleController : public Zorbel::MVC::BaseController {};

// A 5 x 5 board with the given stored results, its reels, three collection slots and a coin banner.
class ViewTest : public ::testing::Test {
 protected:
  // A board text is read five keys to a row, so place p is in row p / 5 and column p % 5. The
  // default board has an empty outcome list, so a spin of it has nothing to clear.
  explicit ViewTest(const std::string& results = R"([{"S":"0123401234012340123401234","O":[]}])") : generator(results) {
    // Two limits make three banner levels: a sum below 2 is level 0, from 2 it is level 1, and a
    // sum past 5 reaches level 2.
    assets.Timings.RTPAnimThreshold = {2.0f, 5.0f};
    generator.Results.BonusType = 2;
    generator.Results.Enable();
    SlotTemplates::Register(engine, 0.7f);
    const auto prefabs = SlotTemplates::Build(engine.scene());
    GameObject& root = engine.scene().CreateGameObject("SlotMachine");
    model = &root.AddComponent<SlotMachineM>();
    assets.Bind(*model);
    model->SpinResults = &generator.Results;
    model->_allSymbols = SlotTemplates::Catalogue(engine.assets().sprites(), "0123456789ABCVWX", prefabs);
    model->BombExplodeClips = {{'A', nullptr}, {'B', nullptr}, {'C', nullptr}};
    auto& controller = root.AddComponent<IdleController>();
    view = &root.AddComponent<SlotMachineV>();
    view->_symbolPrefab = prefabs.Plain;
    view->_specialPrefabs = prefabs.Special;
    view->_effectsPrefabs = {prefabs.Burst, prefabs.Match};
    view->_normalSymbolSize = 80;
    view->_specialSymbolSize = 8;
    view->_effectsSize = 8;
    GameObject& board = engine.scene().CreateGameObject("Board");
    for (int k = 0; k < 5; ++k) {
      GameObject& reelObject = engine.scene().CreateGameObject("Reel", &board);
      auto& reel = reelObject.AddComponent<Reel>();
      auto& stopper = engine.scene().CreateGameObject("Stopper", &reelObject).AddComponent<Symbol>();
      // The stopper is itself a Symbol, and no stored board supplies it, so it is marked alive and
      // in place by hand.
      stopper._isInPlace = true;
      stopper.IsAlive = true;
      reel._symbolStopper = &stopper;
      view->_reels.push_back(&reel);
    }
    for (auto& slot : view->_collectionSlots)
      slot = &engine.scene().CreateGameObject("Slot").AddComponent<Collection>();
    banner = &engine.scene().CreateGameObject("Banner").AddComponent<UICoinBanner>();
    // One entry for each of the levels 0, 1 and 2 that the two limits above allow.
    banner->_levelSetUp.resize(3);
    view->_spinCoinRewardBanner = banner;
    // These two listeners close the circle of states: the full stop leads to CLEAR and the last
    // outcome to IDLE. Without them Spin would run out of frames and return false.
    view->_hookSpinFullStop.AddListener([this] { model->State->SetValue(SlotMachineState::CLEAR); });
    view->_hookAllOutcomesPlayed.AddListener([this] { model->State->SetValue(SlotMachineState::IDLE); });
    view->_hookBonusShown.AddListener([this](int type, int amount) { bonuses.emplace_back(type, amount); });
    view->_hookNearWinEnd.AddListener([this] { ++nearWinEnds; });
    root.AddComponent<SlotMachine>().SetParts(model, &controller, view);
    // Frames run here so that the tests can start at once: the reels, for one, already hold
    // symbols when a test reads them without a spin.
    Tick(2);
  }
  // The step is fixed at a sixtieth of a second, so 60 frames are one second of game time however
  // long the test really takes.
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
  }
  // Plays stored result `id` as a spin: the reels start, the board arrives, they brake and clear.
  bool Spin(int id, int bonusType, const std::function<void()>& everyFrame = nullptr) {
    // The stored result is chosen while the reels turn, and only then are they told to brake. Ids
    // count from 1, so id 2 is the second entry of the results text.
    model->State->SetValue(SlotMachineState::SPIN);
    Tick(3);
    // Set before GetNewSet, which may replace it: a spin asked for with 0 ends up with -1 and a
    // fake bonus type.
    generator.Results.BonusType = bonusType;
    generator.Results.GetNewSet(generator.Results.StoredResults(), id);
    model->State->SetValue(SlotMachineState::SPIN_BRAKE);
    // Gives up after 1800 frames, 30 seconds of game time. A test that must act for the spin to go
    // on, such as closing an award panel, does so in everyFrame, which runs before each frame.
    for (int frame = 0; frame < 60 * 30; ++frame) {
      if (model->State->Value() == SlotMachineState::IDLE) return true;
      if (everyFrame) everyFrame();
      Tick();
    }
    return false;
  }

  Zorbel::Platform::Engine engine;
  SlotTest::ModelAssets assets;
  SlotTest::Generator generator;
  SlotMachineM* model = nullptr;
  SlotMachineV* view = nullptr;
  UICoinBanner* banner = nullptr;
  // Type and amount of each bonus in the order shown. The list is kept from one spin to the next
  // within a test.
  std::vector<std::pair<int, int>> bonuses;
  int nearWinEnds = 0;
};

}  // namespace

TEST_F(ViewTest, AMatchPaysTheTruncatedWholeFactorTimesPayOutAndBet) {
  struct Case {
    int size;
    int combo;
    int level;
    int bet;
    int coins;
    // The whole factor expected, which the banner must grow by; the pay-out and the bet do not
    // enter it.
    float factor;
  };
  // Combo 2 is 1.25, 3 is 1.5; size 3 is 1, 4 is 1.5, 5 is 2, 6 is 1.2; level 1 pays 10, level 2 20.
  for (const Case& c : {Case{3, 1, 1, 2, 20, 1}, Case{4, 2, 1, 1, 10, 1}, Case{5, 3, 1, 1, 30, 3},
                        Case{6, 3, 1, 1, 10, 1}, Case{5, 3, 2, 3, 180, 3}}) {
    // The two multipliers are multiplied first and the fraction is cut afterwards: size 6 with
    // combo 3 is 1.2 x 1.5 = 1.8, so 1, and pays 1 x 10 x 1 = 10. Size 5 with combo 3 is exactly
    // 3, and at level 2 with bet 3 pays 3 x 20 x 3 = 180.
    SCOPED_TRACE(testing::Message() << "size " << c.size << " combo " << c.combo);
    assets.PlayerLevel.SetValue(c.level);
    assets.BetMultiplier.SetValue(c.bet);
    // The displayed coins and the banner's sum carry on from case to case, so each case is
    // measured as a difference.
    const BigInteger before = view->CurrentCoinDisplay();
    const float bannerBefore = banner->CurrentRtp();
    view->MatchCoinsAward(c.size, c.combo);
    EXPECT_EQ(view->CurrentCoinDisplay() - before, BigInteger(c.coins));
    EXPECT_FLOAT_EQ(banner->CurrentRtp() - bannerBefore, c.factor);
  }
}

TEST_F(ViewTest, TheBannerClimbsWithTheSumNeverDropsWithinASpinAndResetsToLevelZero) {
  std::vector<int> entered;
  banner->_hookLevelEnter.AddListener([&](int level) { entered.push_back(level); });
  // Still under the first limit of 2, so no level is entered and the hook stays silent.
  banner->BumpBanner(1.0f);
  EXPECT_EQ(banner->Level(), 0);
  banner->BumpBanner(2.0f);
  EXPECT_EQ(banner->Level(), 1);
  EXPECT_EQ(banner->LevelFor(0.0f, banner->Level()), 1);  // a lower sum does not go back
  banner->BumpBanner(10.0f);
  EXPECT_EQ(banner->Level(), 2);
  // Checked before the reset, and holds the levels risen to; the starting level 0 is not among
  // them.
  EXPECT_EQ(entered, (std::vector<int>{1, 2}));
  banner->ResetBanner();
  EXPECT_EQ(banner->Level(), 0);
  EXPECT_FLOAT_EQ(banner->CurrentRtp(), 0.0f);
}

// No QuestPresenter is made here, so nothing listens for completed quests. The spin must still
// come to its end, and two quests lead to one request for the totals, not two.
TEST_F(ViewTest, QuestsCompletedWithoutAPresenterAreDroppedAndTheStoredTotalsAskedFor) {
  int asked = 0;
  view->_hookQuestTotalsChanged.AddListener([&] { ++asked; });
  model->CompletedQuests = {1, 2};
  ASSERT_TRUE(Spin(1, 2));
  EXPECT_TRUE(model->CompletedQuests.empty());
  EXPECT_EQ(asked, 1);
}

TEST(AwardParticles, TheBandOfTheAmountGivesTheCount) {
  const std::vector<int> ranges{100, 1000};
  const std::vector<int> amounts{5, 10, 20};
  // Each range is the first amount of the next band: 99 is in the first, 100 already in the
  // second, and 5000 is past both limits and so in the third.
  EXPECT_EQ(AwardParticleCount(99, ranges, amounts), 5);
  EXPECT_EQ(AwardParticleCount(100, ranges, amounts), 10);
  EXPECT_EQ(AwardParticleCount(5000, ranges, amounts), 20);
  // With fewer counts than bands the last count is used, and with no counts at all the result is
  // 0.
  EXPECT_EQ(AwardParticleCount(5000, ranges, {5, 10}), 10);
  EXPECT_EQ(AwardParticleCount(5, ranges, {}), 0);
}

TEST_F(ViewTest, ADroppingSymbolSpeedsUpByTheAccelerationEveryFrame) {
  Reel& reel = *view->_reels[0];
  Symbol& lowest = *reel.ReelSymbols()[0];
  Symbol& above = *reel.ReelSymbols()[1];
  // The lowest symbol is gone: the one above falls into its place.
  lowest.IsAlive = false;
  // False says that this call found a gap to fill, true that none is left. The second call is true
  // although the symbol has not landed yet, so a gap counts as filled once a symbol is on its way.
  EXPECT_FALSE(reel.MoveTopmostEmptySymbol());
  EXPECT_TRUE(reel.MoveTopmostEmptySymbol());
  std::vector<float> heights{above.transform().localPosition().y};
  for (int frame = 0; frame < 3; ++frame) {
    Tick();
    heights.push_back(above.transform().localPosition().y);
  }
  const float step = assets.Timings.ReelDropSpeed / 60.0f;
  // The first frame moves by the plain drop speed, and each later one by 1.5 times the frame
  // before: 1, 1.5 and then 2.25 steps. The growth is a factor for each frame, so the expected
  // distances hold for 60 frames a second.
  EXPECT_NEAR(heights[0] - heights[1], step, 1e-4f);
  EXPECT_NEAR(heights[1] - heights[2], step * 1.5f, 1e-4f);
  EXPECT_NEAR(heights[2] - heights[3], step * 2.25f, 1e-4f);
  Tick(30);
  EXPECT_TRUE(above.IsInPlace());
  // The lowest place of a reel is one spacing above the reel's origin, not at zero.
  EXPECT_NEAR(above.transform().localPosition().y, assets.Timings.ReelVerticalSpacing, 1e-4f);
  EXPECT_TRUE(reel.MoveTopmostEmptySymbol());  // nothing more to fill
}

class ExplosionTest : public ViewTest {
 protected:
  // Row 1 (positions 5-9) matches and forms a colour bomb at 7; it then explodes over 7, 3 and 12,
  // where 12 holds a free-spin symbol.
  ExplosionTest()
      : ViewTest(R"([{"S":"0123401234","O":[]},
                     {"S":"234501111123W45234503452340523450","O":[{"M":["5,6,7,8,9"],"B":{"7":"C"}},{"E":["7,3,12"]}]}])") {
  }
};

TEST_F(ExplosionTest, AColourBombPreClearsDigitsWithItsKeyItselfWithNothingAndLeavesBonusSymbols) {
  std::vector<char> preClearsAt3, preClearsAt12, preClearsOfBomb;
  bool bombWatched = false;
  Symbol* at3 = nullptr;
  Symbol* at12 = nullptr;
  bool watched = false;
  const bool done = Spin(2, 2, [&] {
    // Places can be read only once the list is long enough, so the listeners are added on the
    // first frame that allows it. The flag keeps them from being added again on later frames,
    // which would record each pre-clear more than once.
    if (!watched && view->AllSymbols().size() > 12) {
      watched = true;
      at3 = view->AllSymbols()[3];
      at12 = view->AllSymbols()[12];
      at3->_hookOnPreClearType.AddListener([&](char type) { preClearsAt3.push_back(type); });
      at12->_hookOnPreClearType.AddListener([&](char type) { preClearsAt12.push_back(type); });
    }
    Symbol* bomb = view->AllSymbols().size() > 7 ? view->AllSymbols()[7] : nullptr;
    // Place 7 holds a plain 1 until the match turns it into the bomb, so the bomb gets its own
    // watch, started when its key changes to C.
    if (!bombWatched && bomb && bomb->SymbolKey == 'C') {
      bombWatched = true;
      bomb->_hookOnPreClearType.AddListener([&](char type) { preClearsOfBomb.push_back(type); });
    }
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(preClearsAt3, (std::vector<char>{'C'}));
  // This is the character with the value zero, meaning no key, and not the digit '0'.
  EXPECT_EQ(preClearsOfBomb, (std::vector<char>{0}));
  EXPECT_TRUE(preClearsAt12.empty());
  EXPECT_EQ(view->AllSymbols()[12]->SymbolKey, 'W');
  EXPECT_TRUE(view->AllSymbols()[12]->IsAlive);
  EXPECT_EQ(view->QueuedBombs(), 0u);
}

class CollectionTest : public ViewTest {
 protected:
  // The C outcome lists the places to collect: two in the second result, three in the third. The
  // first result is a plain board.
  CollectionTest()
      : ViewTest(R"([{"S":"0123401234","O":[]},
                     {"S":"01234123402W401W3402W0123","O":[{"C":"12,17"}]},
                     {"S":"01234123402V401V3402V0123","O":[{"C":"12,17,22"}]}])") {}
};

// Pooled symbols are built afresh from their template: each still throws its sparks and the particles
// of its own picture when cleared: the 5 and the bomb the explosion takes (the matched 1s glide into
// the bomb they form instead).
TEST_F(ExplosionTest, EveryClearedSymbolThrowsSparksAndParticlesOfItsOwnPicture) {
  std::set<int> thrown;
  bool ownPictures = true;
  std::size_t sparks = 0;
  ASSERT_TRUE(Spin(2, 2, [&] {
    // Looked at on every frame, since an effect may be over before the spin ends; the set gathers
    // each picture seen on the way. Systems without live particles are passed over, as they show
    // nothing at that moment.
    for (auto* system : engine.scene().FindObjectsOfType<Zorbel::Platform::ParticleSystem>()) {
      if (system->particleCount() == 0) continue;
      const auto* match = system->GetComponent<ParticlesMatch>();
      thrown.insert(match->_index);
      // The index is a position in SYMBOL_KEYS, so for the symbol 5 the particles must be drawn
      // with the material "symbol_5".
      const char key = SlotTemplates::SYMBOL_KEYS[match->_index];
      const auto& drawnWith = system->GetComponent<Zorbel::Platform::ParticleSystemRenderer>()->sharedMaterial;
      ownPictures = ownPictures && drawnWith && drawnWith->name == std::string("symbol_") + key;
    }
    sparks = std::max(sparks, engine.scene().FindObjectsOfType<SparkBurst>().size());
  }));
  EXPECT_EQ(thrown, (std::set<int>{SlotTemplates::MatchIndex('5'), SlotTemplates::MatchIndex('C')}));
  EXPECT_TRUE(ownPictures);
  EXPECT_GT(sparks, 0u);
}

TEST_F(CollectionTest, TwoCollectedSymbolsAreClearedAgainAndPayNothing) {
  ASSERT_TRUE(Spin(2, 2));
  // The index still tells how far the collection got, even though the slots are already empty
  // again.
  EXPECT_EQ(view->CollectionIndex(), 2);
  for (Collection* slot : view->_collectionSlots) EXPECT_FALSE(slot->IsOccupied());
  EXPECT_EQ(nearWinEnds, 1);
  EXPECT_TRUE(bonuses.empty());
}

TEST_F(CollectionTest, ThreeCollectedSymbolsPayTheirBonusOrOnlyFlyWhenTheyWereAFakeBonus) {
  // The player is at level 1, which gives 3 free spins, so a bet of 2 makes the 6 expected below.
  assets.BetMultiplier.SetValue(2);
  ASSERT_TRUE(Spin(3, 2));
  EXPECT_EQ(view->CollectionIndex(), 3);
  // Free spins: the level's free spins times the bet.
  EXPECT_EQ(bonuses, (std::vector<std::pair<int, int>>{{2, 6}}));
  for (Collection* slot : view->_collectionSlots) EXPECT_FALSE(slot->IsOccupied());

  // Without a bonus the placeholders show a collection symbol and pay nothing.
  ASSERT_TRUE(Spin(3, 0));
  // The generator turns the 0 passed to Spin into -1 and notes a fake type instead, so the symbols
  // fly as before while the bonus list keeps its one entry from the first spin.
  EXPECT_EQ(generator.Results.BonusType, -1);
  EXPECT_EQ(generator.Results.FakeBonusType, 3);
  EXPECT_EQ(view->CollectionIndex(), 3);
  EXPECT_EQ(bonuses.size(), 1u);
}

TEST_F(ViewTest, RewardGroupsPayTheLastItemOfEachTypeForAQuestAndEveryLevelGainedForALevelUp) {
  // Group 501 lists items 1 and 2: 500 coins, then 5 spins. They are of different types, so both
  // are paid, and the last amount is the 5 of the spins.
  const GroupReward quest = RewardGroups::QuestReward(*model, 501);
  EXPECT_EQ(quest.Spins, 5);
  EXPECT_EQ(quest.Coins, BigInteger(500));
  EXPECT_EQ(quest.LastItemAmount, "5");
  EXPECT_EQ(quest.Items, 2);
  struct Case {
    int level, times, spins;
    const char* coins;
  };
  // Counts down from the level reached and adds up all items. Level 3 alone is 500 + 99999999999
  // coins; a second level adds group 602 with 5 + 2 spins; a third adds the 99999999999 coins of
  // group 601.
  for (const Case& c : {Case{3, 1, 0, "100000000499"}, Case{3, 2, 7, "100000000499"}, Case{3, 3, 7, "200000000498"},
                        Case{2, 1, 7, "0"}}) {
    const GroupReward levelUp = RewardGroups::LevelUpReward(*model, c.level, c.times);
    EXPECT_EQ(levelUp.Spins, c.spins) << c.level << " x" << c.times;
    EXPECT_EQ(levelUp.Coins.ToString(), c.coins) << c.level << " x" << c.times;
  }
}

// Completed quests of a spin are shown one at a time and each is added to the totals once, when its
// panel closes; the spin ends only after the last, and nothing can spin or switch screens meanwhile.
TEST_F(ViewTest, CompletedQuestsPayInOrderThroughTheAwardPanelAndHoldTheMachineUntilCollected) {
  AwardQueue awards(*model);
  QuestPresenter quests(*model, *view, awards);
  std::vector<std::pair<int, std::string>> shown;
  std::vector<int> granted;
  awards._hookShowPanel.AddListener(
      [&](int spins, const BigInteger& coins) { shown.emplace_back(spins, coins.ToString()); });
  // The event belongs to the class and outlives this test. The listener is kept in a variable so
  // that the same one can be removed before the local lists it writes to are gone.
  auto listener = Zorbel::Base::ZbAction<int, int, BigInteger>::FromCallable(
      [&](const int& id, const int&, const BigInteger&) { granted.push_back(id); });
  QuestPresenter::QuestCompleteEvent.AddListener(listener);
  model->CompletedQuests = {1, 2};
  std::size_t closed = 0;
  bool heldWhileShowing = true;
  ASSERT_TRUE(Spin(1, 2, [&] {
    // One more panel shown than closed means that a panel is open now. The hold is checked first
    // and the panel closed after that; if it were left open, the spin would not end and Spin would
    // time out.
    if (shown.size() > closed) {
      heldWhileShowing = heldWhileShowing && model->IsAwarding && !assets.Idle.Value &&
                         model->State->Value() != SlotMachineState::IDLE;
      ++closed;
      awards.PanelClosed();
    }
  }));
  QuestPresenter::QuestCompleteEvent.RemoveListener(listener);
  EXPECT_TRUE(heldWhileShowing);
  EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{5, "500"}, {0, "99999999999"}}));
  EXPECT_EQ(granted, (std::vector<int>{1, 2}));
  // 20 + 5 spins, and 1000 + 500 + 99999999999 coins: both quests are counted once.
  EXPECT_EQ(assets.PlayerSpins.Value(), 25);
  EXPECT_EQ(assets.PlayerCoins.Value(), "100000001499");
  EXPECT_TRUE(model->CompletedQuests.empty());
  EXPECT_FALSE(model->IsAwarding);
  awards.PanelClosed();  // a stray close counts nothing
  EXPECT_EQ(assets.PlayerCoins.Value(), "100000001499");
  EXPECT_EQ(quests.ShownMeter(), "0/30");
}

TEST_F(ViewTest, AwardsArrivingTogetherAreShownInTurnAndEachCollectedOnce) {
  AwardQueue awards(*model);
  std::vector<int> shown;
  std::vector<int> collected;
  awards._hookShowPanel.AddListener([&](int spins, const BigInteger&) { shown.push_back(spins); });
  // Nothing is showing yet, so the first award opens its panel at once and the second waits. Each
  // PanelClosed then collects the award on show before the next one appears.
  awards.Enqueue({1, BigInteger(), [&] { collected.push_back(1); }});
  awards.Enqueue({2, BigInteger(), [&] { collected.push_back(2); }});
  EXPECT_EQ(shown, (std::vector<int>{1}));
  EXPECT_TRUE(model->IsAwarding);
  awards.PanelClosed();
  awards.Enqueue({3, BigInteger(), [&] { collected.push_back(3); }});
  awards.PanelClosed();
  awards.PanelClosed();
  // The fourth close for three awards finds nothing on show and must leave both lists as they are.
  awards.PanelClosed();
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(collected, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(awards.Busy());
  EXPECT_TRUE(assets.Idle.Value);
}

TEST_F(ViewTest, TwoLevelsAtOncePayBothGroupsAndUpgradeTheGateOnceToTheHighestReached) {
  AwardQueue awards(*model);
  LevelUpAwards levelUps(*model, awards);
  levelUps.GateUnlockLevels = {1, 2, 3};
  // Settles the starting gate at level 1 before the listener is added, so the later list holds the
  // upgrade alone.
  levelUps.UpdateGate();
  std::vector<std::pair<int, std::string>> shown;
  std::vector<int> gates;
  awards._hookShowPanel.AddListener(
      [&](int spins, const BigInteger& coins) { shown.emplace_back(spins, coins.ToString()); });
  levelUps._hookGateUpgrade.AddListener([&](int gate) { gates.push_back(gate); });
  assets.PlayerLevel.SetValue(3);
  // Level 3 with two levels gained pays groups 603 and 602 on one panel: 500 + 99999999999 coins
  // and 5 + 2 spins.
  levelUps.AwardLevelUps(2);
  EXPECT_TRUE(gates.empty());  // the gate moves once the reward is collected
  awards.PanelClosed();
  EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{7, "100000000499"}}));
  // The gate is a position in GateUnlockLevels, so level 3 is gate 2. The step over gate 1 is not
  // announced.
  EXPECT_EQ(gates, (std::vector<int>{2}));
  // The common controller paid them when the backend granted the levels: collecting only shows them.
  EXPECT_EQ(assets.PlayerSpins.Value(), 20);
  EXPECT_EQ(assets.PlayerCoins.Value(), "1000");
  // Zero levels gained put nothing in the queue, so no empty panel opens.
  levelUps.AwardLevelUps(0);
  EXPECT_FALSE(awards.Busy());
}

TEST_F(ViewTest, ADailyBonusIsOnlyShownAndAnnouncedWhenCollectedOrAtOnceWhenEmpty) {
  AwardQueue awards(*model);
  LevelUpAwards levelUps(*model, awards);
  std::vector<std::pair<std::string, int>> finished;
  auto listener = Zorbel::Base::ZbAction<BigInteger, int>::FromCallable(
      [&](const BigInteger& coins, const int& spins) { finished.emplace_back(coins.ToString(), spins); });
  LevelUpAwards::DailyLoginRewardAnimationFinishEvent.AddListener(listener);
  // With neither coins nor spins there is no panel to wait for, so the finish is announced during
  // this call. The second bonus opens a panel and is announced when that closes.
  levelUps.OnDailyLoginClosed(BigInteger(), 0);
  levelUps.OnDailyLoginClosed(BigInteger(300), 3);
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_TRUE(model->IsAwarding);
  awards.PanelClosed();
  LevelUpAwards::DailyLoginRewardAnimationFinishEvent.RemoveListener(listener);
  EXPECT_EQ(finished, (std::vector<std::pair<std::string, int>>{{"0", 0}, {"300", 3}}));
  EXPECT_EQ(assets.PlayerCoins.Value(), "1000");  // the common controller credits it
}

// The bet button reads the last bet row the spins reach; spins that fall below a row change the options
// but not the multiplier until the next cycle, which wraps to the first option.
TEST_F(ViewTest, TheBetCyclesByIndexOverTheOffersOfTheSpinsAndWrapsToTheFirst) {
  auto& hud = engine.scene().CreateGameObject("Hud").AddComponent<SlotHud>();
  hud.Model = model;
  Tick();
  // The fixture starts with 20 spins, which reaches the row from 10 and its three bets.
  EXPECT_EQ(model->CurrentBetOption, (std::vector<int>{1, 2, 5}));
  std::vector<int> seen;
  for (int press = 0; press < 3; ++press) {
    hud.CycleBet();
    seen.push_back(assets.BetMultiplier.Value());
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 5, 1}));
  hud.CycleBet();
  hud.CycleBet();
  ASSERT_EQ(assets.BetMultiplier.Value(), 5);
  // One spin below the limit of 10, so the row from 0 applies again and offers 1 and 2.
  assets.PlayerSpins.SetValue(9);
  Tick();
  EXPECT_EQ(model->CurrentBetOption, (std::vector<int>{1, 2}));
  EXPECT_EQ(assets.BetMultiplier.Value(), 5);
  // The bet of 5 was the third option. The position after it lies outside the two options now
  // offered, so the cycle starts again at 1.
  hud.CycleBet();
  EXPECT_EQ(assets.BetMultiplier.Value(), 1);
  model->IsAwarding = true;  // an award showing holds the bet
  hud.CycleBet();
  EXPECT_EQ(assets.BetMultiplier.Value(), 1);
}

TEST(SlotHudCaptions, TheSpinMeterShowsFullAtTheMaximumAndTheExtraSpinsAbove) {
  struct Case {
    int spins;
    int shown;
    const char* caption;
  };
  // The number shown stops at the maximum and the caption carries the rest: 53 of 50 is 50 with
  // "+3 EXTRA". Exactly 50 is "FULL", and below that there is no caption.
  for (const Case& c : {Case{53, 50, "+3 EXTRA"}, Case{51, 50, "+1 EXTRA"}, Case{50, 50, "FULL"}, Case{7, 7, ""}}) {
    const SpinMeterCaption caption = SlotHud::MeterCaption(c.spins, 50);
    EXPECT_EQ(caption.Shown, c.shown) << c.spins;
    EXPECT_EQ(caption.Caption, c.caption) << c.spins;
  }
}

TEST(SlotHudCaptions, TheSpinAdvertIsHintedAtTheHintAmountAndNotAtOneMore) {
  // The arguments are the spins, the hint amount, the player's level and the level that unlocks
  // adverts. Both limits include the equal value.
  EXPECT_TRUE(SlotHud::HintsAdvert(5, 5, 3, 3));
  EXPECT_TRUE(SlotHud::HintsAdvert(0, 5, 4, 3));
  EXPECT_FALSE(SlotHud::HintsAdvert(6, 5, 3, 3));
  EXPECT_FALSE(SlotHud::HintsAdvert(5, 5, 2, 3));  // adverts not unlocked yet
}

TEST_F(ViewTest, TheQuestUnlockIsAnnouncedHalfASecondAfterACheckOnceTheLevelReachesItAndOnlyOnce) {
  auto& unlocks = engine.scene().CreateGameObject("Unlocks").AddComponent<UnlockAnnouncements>();
  unlocks.Model = model;
  int announced = 0;
  unlocks._hookQuestUnlock.AddListener([&] { ++announced; });
  Tick(60);
  EXPECT_EQ(announced, 0);  // level 1, quests from 3
  assets.PlayerLevel.SetValue(3);
  unlocks.CheckUnlocks();
  // 20 frames are a third of a second and too early; 20 more make two thirds, past the half
  // second.
  Tick(20);
  EXPECT_EQ(announced, 0);
  Tick(20);
  EXPECT_EQ(announced, 1);
  // Two further seconds pass after this second check, long enough for a repeated announcement to
  // show itself.
  unlocks.CheckUnlocks();
  Tick(120);
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(unlocks.QuestUnlocked());
}

// The spin button's frames follow the press, the machine's state, the auto-spin lock and whether the
// player's level has reached auto spin (captioned sets) or not (the sets without caption).
TEST_F(ViewTest, TheSpinButtonPlaysPressJamAndReleaseFramesAndShowsTheLockedPicture) {
  Zorbel::Data::DataFieldInt lockLevel{"SpinLockLvlReq", 4};
  model->SpinLockLvlReq = &lockLevel;
  GameObject& button = engine.scene().CreateGameObject("SpinButton");
  auto& image = button.AddComponent<Zorbel::Platform::Image>();
  auto& frames = button.AddComponent<UIFrameAnimator>();
  frames._image = &image;
  Zorbel::Platform::Sprite rest, down, jam, locked;
  // Both variants use the same pictures, so it is the name of the set shown that tells the
  // captioned one from the other.
  for (const char* caption : {"", "NoText"}) {
    frames._framesSets.push_back({std::string("Press") + caption, {&rest, &down}, 30});
    frames._framesSets.push_back({std::string("Jam") + caption, {&jam, &rest}, 30});
    frames._framesSets.push_back({std::string("Release") + caption, {&down, &rest}, 30});
  }
  view->_spinButtonAnim = &frames;
  view->_spinButtonImage = &image;
  view->_spinLockedButtonImage = &locked;
  std::vector<bool> hooked;
  view->_hookSpinBtn.AddListener([&](bool press) { hooked.push_back(press); });
  Tick();
  struct Step {
    int level;
    SlotMachineState state;
    bool press;
    const char* shown;
  };
  // The steps build on each other. Auto spin starts at level 4, so level 1 uses the NoText sets. A
  // press while the machine spins jams the button, and letting go of a jammed button plays no
  // release, so Jam stays on show.
  for (const Step& s :
       {Step{1, SlotMachineState::IDLE, true, "PressNoText"}, Step{1, SlotMachineState::SPIN, false, "ReleaseNoText"},
        Step{4, SlotMachineState::SPIN, true, "Jam"},
        Step{4, SlotMachineState::SPIN, false, "Jam"},  // no full press to release
        Step{4, SlotMachineState::IDLE, true, "Press"}, Step{4, SlotMachineState::CLEAR, false, "Release"}}) {
    assets.PlayerLevel.SetValue(s.level);
    model->State->SetValue(s.state);
    view->UISpinButtonPress(s.press);
    Tick(10);
    EXPECT_EQ(frames.ShownSet(), s.shown) << s.level << " " << s.press;
  }
  // The hook reports each press and each release, the jammed ones as well.
  EXPECT_EQ(hooked, (std::vector<bool>{true, false, true, false, true, false}));
  // Held until auto spin: the locked picture, and the release frames once the lock is off again.
  model->State->SetValue(SlotMachineState::IDLE);
  view->UISpinButtonPress(true);
  Tick(10);
  model->IsSpinLock->SetValue(true);
  // Checked without a frame in between: the picture changes as soon as the lock is set.
  EXPECT_EQ(image.sprite, &locked);
  view->UISpinButtonPress(false);
  view->UISpinButtonPress(true);  // a press while locked plays nothing
  Tick(10);
  EXPECT_EQ(image.sprite, &locked);
  model->IsSpinLock->SetValue(false);
  Tick(10);
  EXPECT_EQ(frames.ShownSet(), "Release");
  // The release frames run from the pressed picture to the resting one, so the button ends at
  // rest.
  EXPECT_EQ(image.sprite, &rest);
}
