// The slot model's look-up tables and shared state, the timings read from the content, and the board
// generator: the index look-up by exact float ratio and bonus flag, the bonus adaptation of the
// placeholder, the padding, outcomes served one at a time and the tutorial's scripted boards.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "foundation/zb_exception.h"
#include "platform/engine.h"
#include "slot/slot_tutorial_hooks.h"
#include "tests/slot/slot_test_support.h"

namespace {

using SlotTest::Generator;

// Joins the board's cells, one character each, into a text that can be compared with a literal in
// one go.
std::string Board(const SpinResults& results) {
  const auto& cells = results.BoardSymbols.Value();
  return std::string(cells.begin(), cells.end());
}

class ModelTest : public ::testing::Test {
 protected:
  Zorbel::Platform::Engine engine;
  SlotTest::ModelAssets assets;
  SlotMachineM& model = engine.scene().CreateGameObject("Slot").AddComponent<SlotMachineM>();
  // Not done in SetUp, because Init builds the look-up tables from the model's lists: a test fills
  // the lists first and then calls this.
  void Init() {
    assets.Bind(model);
    model.Init(nullptr);
  }
};

}  // namespace

TEST_F(ModelTest, InitBuildsTheCatalogueAndMirrorsEveryStateWriteIntoTheSharedAsset) {
  model._allSymbols = {SymbolData{'1'}, SymbolData{'A'}, SymbolData{'V'}};
  model.BombExplodeClips = {BombAudio{'A', nullptr}};
  Init();
  EXPECT_FALSE(model.IsSpinLock->Value());
  EXPECT_TRUE(model.CompletedQuests.empty());
  EXPECT_TRUE(model.CurrentBetOption.empty());
  EXPECT_TRUE(model.MiniGamePortionsList.empty());
  EXPECT_EQ(model.AllSymbolsDict.size(), 3u);
  EXPECT_EQ(model.AllSymbolsDict.count('V'), 1u);
  EXPECT_TRUE(model.BombFormClipsDict.empty());
  EXPECT_EQ(model.BombExplodeClipsDict.count('A'), 1u);

  int told = 0;
  assets.SharedState.Value.RegisterOnChange(
      Zorbel::Data::OnNotify<SlotMachineState>::FromCallable([&](const SlotMachineState&) { ++told; }));
  model.State->SetValue(SlotMachineState::SPIN);
  // The same value is written again on purpose. Each write is passed on to the shared asset and
  // told to its listeners, changed or not, so the count ends at 2.
  model.State->SetValue(SlotMachineState::SPIN);
  EXPECT_EQ(model._state, SlotMachineState::SPIN);
  EXPECT_EQ(assets.SharedState.Value.Value(), SlotMachineState::SPIN);
  EXPECT_EQ(told, 2);
}

TEST_F(ModelTest, ADuplicateCatalogueOrBombSoundKeyFailsTheStart) {
  model._allSymbols = {SymbolData{'1'}, SymbolData{'1'}};
  assets.Bind(model);
  EXPECT_THROW(model.Init(nullptr), Zorbel::Base::ZbException);
  // The symbols are made unique again, so the second exception can come only from the repeated
  // bomb key.
  model._allSymbols = {SymbolData{'1'}};
  model.BombFormClips = {BombAudio{'B', nullptr}, BombAudio{'B', nullptr}};
  EXPECT_THROW(model.Init(nullptr), Zorbel::Base::ZbException);
}

TEST(AnimationConfig, ARowSetsNumbersVectorsAndListsAndKeepsTheRestAtTheirDefaults) {
  const auto config = SlotMachineAnimationConfig::FromRow(nlohmann::json::parse(
      R"({"ReelDropAcceleration": 1.05, "DelayRangeReelStopping": "0.2,1.5", "CoinRewardRange": "1000,10000",
          "RTPAnimThreshold": "2,5.5"})"));
  EXPECT_FLOAT_EQ(config.ReelDropAcceleration, 1.05f);
  EXPECT_FLOAT_EQ(config.DelayRangeReelStopping.x, 0.2f);
  EXPECT_FLOAT_EQ(config.DelayRangeReelStopping.y, 1.5f);
  EXPECT_EQ(config.CoinRewardRange, (std::vector<int>{1000, 10000}));
  EXPECT_EQ(config.RTPAnimThreshold, (std::vector<float>{2.0f, 5.5f}));
  // The row does not name this field, so it keeps its default.
  EXPECT_FLOAT_EQ(config.ReelSpinSpeed, 25.0f);
  // A key that matches no field is an error and not skipped, so a misspelt timing in the content
  // is noticed. A pair with a single number, as in the next check, is refused as well.
  EXPECT_THROW(SlotMachineAnimationConfig::FromRow(nlohmann::json::parse(R"({"ReelSpeed": 1})")),
               Zorbel::Base::ZbException);
  EXPECT_THROW(SlotMachineAnimationConfig::FromRow(nlohmann::json::parse(R"({"DelayRangeReelStopping": "1"})")),
               Zorbel::Base::ZbException);
}

TEST(AnimationConfig, TheGamesTimingRowReads) {
  const auto rows = nlohmann::json::parse(std::ifstream(std::string(ZORBEL_CONTENT_DIR) + "/data/slot_animation.json"));
  const auto config = SlotMachineAnimationConfig::FromRow(rows.at(0));
  // The ranges are bounds between amounts, so there is one amount more than there are bounds: 1000
  // and 10000 split the rewards into three groups.
  EXPECT_EQ(config.CoinRewardParticleAmt.size(), config.CoinRewardRange.size() + 1);
}

TEST(BoardGeneration, EnablingPublishesTheFirstStoredBoardWithThePadding) {
  Generator generator(R"([{"S":"1234","O":[]},{"S":"5","O":[]}])");
  generator.Results.Enable();
  // The stored cells come first and the generator's padding follows: 1234 and then 26415.
  EXPECT_EQ(Board(generator.Results), "123426415");
  EXPECT_EQ(generator.Results.CurrentIndex, 0);
  EXPECT_FALSE(generator.Results.IsNewSet);

  // Two malformed inputs: here a row that is a text and not an object, and below a document that
  // is an object and not an array.
  Generator broken(R"(["1234"])");
  EXPECT_THROW(broken.Results.Enable(), Zorbel::Base::ZbException);
  Generator notArray(R"({"S":"1"})");
  EXPECT_THROW(notArray.Results.Enable(), Zorbel::Base::ZbException);
}

TEST(BoardGeneration, TheFirstRowWithTheExactFloatRatioAndTheBonusFlagWins) {
  Generator generator(R"([{"S":"1","O":[]},{"S":"2","O":[]},{"S":"3","O":[]},{"S":"4","O":[]}])",
                      R"([{"SpinResultsRtp":1.5,"SpinResultsBonusType":0,"SpinResultsCsvIds":"2"},
                          {"SpinResultsRtp":1.5,"SpinResultsBonusType":1,"SpinResultsCsvIds":"3"},
                          {"SpinResultsRtp":1.5,"SpinResultsBonusType":0,"SpinResultsCsvIds":"4"}])");
  SpinResults& results = generator.Results;
  results.Enable();
  struct Case {
    float ratio;
    int bonus;
    bool found;
    char board;
  };
  // The very next float after 1.5 has to miss, which rules out any tolerance in the comparison.
  const float nextFloat = std::nextafter(1.5f, 2.0f);
  // The cases build on each other. Rows 2 and 4 both fit the first, and the earlier one wins. A
  // bonus of 2 finds the row flagged 1, so the flag only says whether there is a bonus. The two
  // misses leave board 3 from the case before in place.
  for (const Case& c : {Case{1.5f, 0, true, '2'}, Case{1.5f, 2, true, '3'}, Case{nextFloat, 0, false, '3'},
                        Case{2.0f, 0, false, '3'}}) {
    SCOPED_TRACE(testing::Message() << c.ratio << " bonus " << c.bonus);
    // Cleared each time, since a hit in an earlier case would otherwise still be showing when a
    // miss is checked.
    results.IsNewSet = false;
    EXPECT_EQ(results.GetNewSetWith(c.ratio, c.bonus, 0, 0), c.found);
    EXPECT_EQ(results.IsNewSet, c.found);
    EXPECT_EQ(Board(results).front(), c.board);
  }
}

TEST(BoardGeneration, TheBonusTypeDecidesWhatThePlaceholderBecomes) {
  Generator generator(R"([{"S":"12V45","O":[]},{"S":"123","O":[]}])");
  SpinResults& results = generator.Results;
  results.Enable();
  struct Case {
    int bonus;
    int id;
    const char* board;
    int bonusAfter;
    int fake;
  };
  // Types 1, 2 and 3 show the placeholder as V, W and X. With type 0 the X board is still shown,
  // but BonusType becomes -1 and FakeBonusType 3. Board 2 has no placeholder, so both values stay
  // as they went in.
  for (const Case& c :
       {Case{1, 1, "12V4526415", 1, 0}, Case{2, 1, "12W4526415", 2, 0}, Case{3, 1, "12X4526415", 3, 0},
        Case{0, 1, "12X4526415", -1, 3}, Case{-1, 2, "12326415", -1, 3}, Case{2, 2, "12326415", 2, 3}}) {
    SCOPED_TRACE(c.board);
    results.BonusType = c.bonus;
    // The fake type is reset only where 0 is expected; the other cases start with what the
    // previous one left, so their order matters.
    results.FakeBonusType = c.fake == 0 ? 0 : results.FakeBonusType;
    results.GetNewSet(results.StoredResults(), c.id);
    EXPECT_EQ(Board(results), c.board);
    EXPECT_EQ(results.BonusType, c.bonusAfter);
    EXPECT_EQ(results.FakeBonusType, c.fake);
  }
  // Board ids count from 1, so with two stored boards 3 is the first one past the end.
  EXPECT_THROW(results.GetNewSet(results.StoredResults(), 3), Zorbel::Base::ZbException);
}

TEST(BoardGeneration, OutcomesAreServedOneAtATimeAndKindsTheOutcomeLacksAreFlaggedOff) {
  Generator generator(
      R"([{"S":"1","O":[{"M":["1,2,3"],"B":{"22":"B","7":"A"}},{"E":["2,7"],"C":"4,5"},{}]},{"S":"2","O":[]},{"S":"3","O":[]},{"S":"4","O":[]}])");
  SpinResults& results = generator.Results;
  results.Enable();
  // Choosing a board also loads its first outcome, so the flags can be read before any call to
  // NextOutcome.
  results.GetNewSet(results.StoredResults(), 1);
  EXPECT_TRUE(results.HasOutcomes);
  EXPECT_TRUE(results.HasMatches);
  EXPECT_TRUE(results.HasBombs);
  EXPECT_FALSE(results.HasExplosions);
  EXPECT_EQ(results.MatchString, (std::vector<std::string>{"1,2,3"}));
  // The bombs keep the order the file gives them, not the order of their position texts.
  ASSERT_EQ(results.BombsString.size(), 2u);
  EXPECT_EQ(results.BombsString[0], (std::pair<std::string, char>{"22", 'B'}));
  EXPECT_EQ(results.BombsString[1], (std::pair<std::string, char>{"7", 'A'}));
  results.NextOutcome();
  EXPECT_FALSE(results.HasMatches);
  EXPECT_TRUE(results.HasExplosions);
  EXPECT_TRUE(results.HasCollects);
  EXPECT_EQ(results.CollectString, "4,5");
  // The third outcome is an empty object: it still counts as an outcome, but has no kind set. Only
  // the next call runs past the list and clears HasOutcomes.
  results.NextOutcome();
  EXPECT_TRUE(results.HasOutcomes);
  EXPECT_FALSE(results.HasCollects);
  results.NextOutcome();
  EXPECT_FALSE(results.HasOutcomes);

  results.SetDefaultSpin();
  EXPECT_EQ(Board(results).front(), '4');
  EXPECT_FALSE(results.HasOutcomes);
  EXPECT_TRUE(results.IsNewSet);
}

TEST(BoardGeneration, TutorialStepsGetTheirScriptedBoardAndKeepItsOutcomesToTheEnd) {
  Generator generator(R"([{"S":"1","O":[]}])",
                      R"([{"SpinResultsRtp":0,"SpinResultsBonusType":0,"SpinResultsCsvIds":"1"}])",
                      R"([{"S":"7","O":[{"M":["0"]}]},{"S":"8","O":[{"M":["0"]},{"M":["1"]}]}])");
  Zorbel::Data::DataFieldInt start("TutorialSpinStartIndex", 3);
  SpinResults& results = generator.Results;
  results.TutorialSpinStartIndex = &start;
  results.Enable();
  int step = 4;
  bool running = true;
  // The hooks are shared by the whole process and capture this test's locals by reference, so they
  // are emptied at the end, before those locals go away.
  SlotTutorialHooks::Current() = {[&] { return running; }, [&] { return step; }, nullptr};
  // The backend's ratio has no row at all: the tutorial does not ask.
  EXPECT_TRUE(results.GetNewSetWith(99.0f, 0, 0, 0));
  // The tutorial board is found by counting from the start index: step 4 less 3 is 1, the second
  // board of the tutorial list.
  EXPECT_EQ(Board(results).front(), '8');
  // The tutorial step ends mid-cascade: the board's own list still serves its second outcome.
  running = false;
  results.NextOutcome();
  EXPECT_TRUE(results.HasOutcomes);
  EXPECT_EQ(results.MatchString, (std::vector<std::string>{"1"}));
  running = true;
  step = 5;
  // Step 5 gives index 2, past the two tutorial boards, so the ordinary look-up by ratio takes
  // over and finds the row for 0.
  EXPECT_TRUE(results.GetNewSetWith(0.0f, 0, 0, 0));
  EXPECT_EQ(Board(results).front(), '1');
  SlotTutorialHooks::Current() = {};
}
