// The slot screen played whole, headless with a hand-stepped clock against the embedded backend and
// through the real input path: spins started by pointer presses on the SPIN button (and held for auto
// spin), bets chosen with the bet button. After every spin the machine is back at IDLE, the client's
// coins and spins are the backend's, the coins the view counted are the ratio part of the backend's win,
// and the board the reels show is the one the content tools' cascade model leaves for the stored result.
// Then the backend refuses, answers late and never answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/big_integer.h"
#include "platform/engine_log.h"
#include "tests/support/log_capture.h"
#include "tests/slot/slot_run.h"

namespace {

using SlotTest::SlotRun;
using Zorbel::Base::BigInteger;

// What the end of one cascade showed.
struct SpinRecord {
  int bet = 0;
  std::string shownBoard;
  std::string replayedBoard;
  BigInteger shownCoins;
  std::string clientCoins;
  std::size_t answers = 0;
};

class SlotFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.StartToSlotScreen());
    run.Model().StateDataObject->Value.RegisterOnChange(
        Zorbel::Data::OnNotify<SlotMachineState>::FromCallable([this](const SlotMachineState& state) {
          if (state == SlotMachineState::IDLE) ++idleEntries;
        }));
    run.View()._hookAllOutcomesPlayed.AddListener([this] { Record(); });
  }

  // At the end of every cascade, before the next spin's board arrives.
  void Record() {
    SlotMachineM& model = run.Model();
    SpinResults& results = *model.SpinResults;
    const auto& cells = results.BoardSymbols.Value();
    SpinRecord record;
    record.bet = lastBet;
    record.shownBoard = run.View().VisibleBoard();
    record.replayedBoard =
        SlotTest::ReplayedFinalBoard(std::string(cells.begin(), cells.end()),
                                     results.StoredResults().at(static_cast<std::size_t>(results.CurrentIndex)),
                                     model.BoardWidth->Value(), model.BoardHeight->Value());
    record.shownCoins = run.View().CurrentCoinDisplay();
    record.clientCoins = model.PlayerCoins->Value();
    record.answers = run.sdk->answers.size();
    records.push_back(record);
  }

  // The ratio part of the backend's win for an answer: pay-out of the level times bet times ratio.
  BigInteger RatioPart(const nlohmann::json& answer, int bet) {
    SlotMachineM& model = run.Model();
    model.SelectPlayerLevelRow();
    return BigInteger(model.SpinLvlPayOut->Value() * bet * answer.at("spinRtp").get<int>());
  }

  void ExpectClientHoldsTheBackendsTotals() {
    auto stored = run.StoredPlayerData();
    EXPECT_EQ(run.Model().PlayerCoins->Value(), stored["coins"]);
    EXPECT_EQ(std::to_string(run.Model().PlayerSpins->Value()), stored["spins"]);
  }

  void ChooseBet(int bet) {
    for (int tries = 0; tries < 8 && run.Model().BetMultiplier->Value() != bet; ++tries) {
      run.Click("BetButton");
      run.RunFrames(1);
    }
    ASSERT_EQ(run.Model().BetMultiplier->Value(), bet);
  }

  bool AtRest() { return run.Model().State->Value() == SlotMachineState::IDLE; }

  test_support::LogCapture log;
  Zorbel::Platform::LogCapture engineLog;
  SlotRun run;
  int idleEntries = 0;
  int lastBet = 1;
  std::vector<SpinRecord> records;
};

}  // namespace

TEST_F(SlotFlow, AHundredSpinsPlayTheirStoredCascadesAndShowTheBackendsCoins) {
  run.GrantSpins(400);
  const std::vector<int> offered = run.Hud().OfferedBets();
  ASSERT_GT(offered.size(), 2u);
  // 70 spins by click, cycling through the bets the table offers.
  for (int spin = 0; spin < 70; ++spin) {
    lastBet = offered[static_cast<std::size_t>(spin) % offered.size()];
    ChooseBet(lastBet);
    const std::size_t before = records.size();
    run.Click("SpinButton");
    ASSERT_TRUE(run.RunUntil([&] { return records.size() > before && AtRest(); }, 60.0f)) << "spin " << spin;
    ExpectClientHoldsTheBackendsTotals();
  }
  // 30 more with auto spin: the button held for the lock time, then released.
  ChooseBet(offered.front());
  lastBet = offered.front();
  run.Press("SpinButton");
  run.RunFrames(static_cast<int>(run.Model().SpinLockTime->Value() * 60) + 2);
  run.Release("SpinButton");
  ASSERT_TRUE(run.Model().IsSpinLock->Value());
  ASSERT_TRUE(run.RunUntil([&] { return records.size() >= 100; }, 1200.0f));
  // A touch stops auto spin; the spin in progress plays out.
  run.Click("SpinButton");
  ASSERT_TRUE(run.RunUntil([&] { return AtRest() && !run.Model().IsSpinLock->Value(); }, 60.0f));
  run.RunFrames(2);
  ASSERT_TRUE(AtRest());
  ExpectClientHoldsTheBackendsTotals();

  EXPECT_EQ(idleEntries, static_cast<int>(records.size()));
  ASSERT_GE(records.size(), 100u);
  // The spins covered paying cascades and bonus boards.
  const auto paying =
      std::count_if(records.begin(), records.end(), [](const SpinRecord& r) { return r.shownCoins > 0; });
  const auto bonus = std::count_if(run.sdk->answers.begin(), run.sdk->answers.end(),
                                   [](const nlohmann::json& a) { return a.value("bonus", 0) > 0; });
  EXPECT_GT(paying, 20);
  EXPECT_GT(bonus, 3);
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "spin " << i);
    const SpinRecord& record = records[i];
    ASSERT_EQ(record.answers, i + 1);
    const nlohmann::json& answer = run.sdk->answers[i];
    EXPECT_EQ(record.shownBoard, record.replayedBoard);
    EXPECT_EQ(record.shownCoins, RatioPart(answer, record.bet));
    EXPECT_EQ(record.clientCoins, answer.at("coin").get<std::string>());
  }
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_TRUE(engineLog.Messages(Zorbel::Platform::LogLevel::Error).empty());
}

// Each failed spin ends at rest with the backend's totals; the common layer then shows its error panel,
// whose only way on is a restart, so each case plays from a fresh start.
bool ErrorPanelShown(SlotRun& run) {
  Zorbel::Platform::GameObject* panel = run.engine->scene().Find("Canvas/ErrorPanel");
  return panel != nullptr && panel->activeSelf();
}

TEST_F(SlotFlow, ARefusedSpinEndsAtRestWithTheBackendsTotals) {
  // Refused: a multiplier the bet table does not offer.
  run.Model().BetMultiplier->SetValue(4);
  run.Click("SpinButton");
  ASSERT_TRUE(run.RunUntil([&] { return records.size() == 1 && AtRest(); }, 30.0f));
  EXPECT_EQ(records[0].shownBoard, records[0].replayedBoard);
  EXPECT_EQ(run.Model().SpinResults->CurrentIndex, run.Model().SpinResults->DefaultSpinId - 1);
  EXPECT_TRUE(run.sdk->answers.empty() || run.sdk->answers.back().contains("spin_outcome"));
  run.RunFrames(5);
  ExpectClientHoldsTheBackendsTotals();
  EXPECT_TRUE(ErrorPanelShown(run));
}

TEST_F(SlotFlow, ALateAnswerEndsAtRestWithTheBackendsTotals) {
  // Late: the answer comes after the time-out has shown the default board.
  run.sdk->spin = SlotTest::SpinSteeringSdk::Spin::Hold;
  run.Click("SpinButton");
  ASSERT_TRUE(run.RunUntil([&] { return records.size() == 1 && AtRest(); }, 40.0f));
  run.RunFrames(5);
  ExpectClientHoldsTheBackendsTotals();
  const std::string defaultBoard = records[0].shownBoard;
  run.sdk->spin = SlotTest::SpinSteeringSdk::Spin::Pass;
  run.sdk->ReleaseHeldSpin();
  run.RunFrames(5);
  EXPECT_TRUE(AtRest());
  EXPECT_EQ(run.View().VisibleBoard(), defaultBoard);
  EXPECT_EQ(run.Model().PlayerCoins->Value(), run.sdk->answers.back().at("coin").get<std::string>());
  ExpectClientHoldsTheBackendsTotals();
  EXPECT_TRUE(ErrorPanelShown(run));
}

TEST_F(SlotFlow, AMissingAnswerEndsAtRestWithTheBackendsTotals) {
  run.sdk->spin = SlotTest::SpinSteeringSdk::Spin::Drop;
  run.Click("SpinButton");
  ASSERT_TRUE(run.RunUntil([&] { return records.size() == 1 && AtRest(); }, 40.0f));
  EXPECT_EQ(run.Model().SpinResults->CurrentIndex, run.Model().SpinResults->DefaultSpinId - 1);
  EXPECT_EQ(records[0].shownBoard, records[0].replayedBoard);
  run.RunFrames(5);
  ExpectClientHoldsTheBackendsTotals();
  EXPECT_TRUE(ErrorPanelShown(run));
}

// Spins at the highest bet until a quest completes: its reward is shown on the award panel, the spin
// ends only when the panel is tapped, and the coins and spins then agree with the backend's.
TEST_F(SlotFlow, ACompletedQuestPaysThroughTheAwardPanelAndTheTotalsAgreeWithTheBackend) {
  run.WriteStoredPlayerData("level", "3");  // quests count from their unlock level
  run.GrantSpins(1500);
  const std::vector<int> offered = run.Hud().OfferedBets();
  lastBet = offered.back();
  ChooseBet(lastBet);
  std::vector<int> granted;
  auto listener = Zorbel::Base::ZbAction<int, int, BigInteger>::FromCallable(
      [&](const int& id, const int&, const BigInteger&) { granted.push_back(id); });
  QuestPresenter::QuestCompleteEvent.AddListener(listener);
  // Found only while it shows.
  auto panelShown = [&] {
    Zorbel::Platform::GameObject* panel = run.engine->scene().Find("Canvas/Screen/SlotPanels/AwardPanel");
    return panel != nullptr && panel->activeInHierarchy();
  };
  bool heldWhileShown = true;
  int panelsTapped = 0;
  for (int spin = 0; spin < 120 && granted.empty(); ++spin) {
    const std::size_t before = records.size();
    run.Click("SpinButton");
    ASSERT_TRUE(run.RunUntil(
        [&] {
          if (panelShown()) {
            heldWhileShown = heldWhileShown && !AtRest() && run.Model().IsAwarding;
            run.CommonLayer().ClosePanels();
            ++panelsTapped;
          }
          return records.size() > before && AtRest();
        },
        60.0f))
        << "spin " << spin << " granted " << granted.size() << " awarding " << run.Model().IsAwarding << " state "
        << static_cast<int>(run.Model().State->Value()) << " shown " << panelShown() << " completed "
        << run.Model().CompletedQuests.size() << " tapped " << panelsTapped;
    ExpectClientHoldsTheBackendsTotals();
  }
  QuestPresenter::QuestCompleteEvent.RemoveListener(listener);
  ASSERT_FALSE(granted.empty()) << "no quest completed in 120 spins";
  EXPECT_TRUE(heldWhileShown);
  EXPECT_EQ(panelsTapped, static_cast<int>(granted.size()));
  EXPECT_FALSE(run.Model().IsAwarding);
  EXPECT_EQ(std::to_string(run.Model().PlayerQuestId->Value()), run.StoredPlayerData()["quest_id"]);
}
