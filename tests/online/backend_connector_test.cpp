// The backend connector against a scripted SDK: guards, the exact requests, the error mapping,
// time-outs, the spin answer, the combined building request and the catalogue.
#include <gtest/gtest.h>

#include "online/backend_connector.h"
#include "platform/engine_log.h"
#include "tests/online/online_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_sdk.h"

namespace {

using namespace Zorbel::Online;
using nlohmann::json;
using online_test::TestEngine;
using test_support::LogCapture;
using test_support::ScriptedSdk;

// Gives each test a fresh engine, a scripted SDK and a connector that is still logged out. Nothing
// answers by itself: a test calls an operation, reads what reached sdk->calls, then plays the
// backend with Succeed or Fail and looks at raised and the logs.
class ConnectorTest : public ::testing::Test {
 protected:
  // raised must also receive a repeated kind: the guard test expects one LOGIN_ERROR after every
  // call, with no reset of the tracker in between.
  ConnectorTest() {
    tracker->Type.RegisterOnChange(
        OnNotify<ErrorType>::FromCallable([this](const ErrorType& type) { raised.push_back(type); }));
    connector = &test.engine().scene().CreateGameObject("BackendConnector").AddComponent<BackendConnector>(sdk);
    connector->ErrorTracker = tracker;
  }

  // Succeed takes the answered call off sdk->calls, so the list is empty afterwards and a test can
  // count its own requests from zero.
  void LogIn() {
    connector->LogInWithDeviceID(
        "device-1", [](const std::string&, bool) {}, [] {});
    sdk->Succeed({{"playerId", "P1"}, {"newlyCreated", false}});
  }

  TestEngine test;
  LogCapture log;
  Zorbel::Platform::LogCapture engineLog;
  std::shared_ptr<ScriptedSdk> sdk = std::make_shared<ScriptedSdk>();
  std::shared_ptr<GameError> tracker = std::make_shared<GameError>();
  std::vector<ErrorType> raised;
  BackendConnector* connector = nullptr;
};

// The callbacks with FAIL() prove that a refused operation does not report success. StartSpin gets
// empty callbacks, so its proof is the warning, the raised kind and the empty call list.
TEST_F(ConnectorTest, GuardedOperationsSendNothingWhileLoggedOutAndRaiseLoginError) {
  struct Case {
    std::function<void(BackendConnector&)> call;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {[](BackendConnector& c) { c.ReturningPlayerSetUp([] { FAIL(); }); }, "[ReturningPlayerSetUp]Not connected."},
      {[](BackendConnector& c) { c.NewPlayerSetUp([] { FAIL(); }, {}, {}); }, "[NewPlayerSetUp]Not connected."},
      {[](BackendConnector& c) {
         c.GetPlayerData("P1", std::vector<std::string>{"a"}, [](const PlayerDataMap&) { FAIL(); });
       },
       "[GetPlayerData]Not connected."},
      {[](BackendConnector& c) { c.GetPlayerData<int>("P1", "a", [](int) { FAIL(); }); },
       "[GetPlayerData]Not connected."},
      {[](BackendConnector& c) { c.GetTitleData<int>("P1", "a", [](int) { FAIL(); }); },
       "[GetTitleData]Not connected."},
      {[](BackendConnector& c) { c.GetMinVersion([](const JsonObject&) { FAIL(); }); },
       "[GetMinVersion]Not connected."},
      {[](BackendConnector& c) { c.SetTutorialId(3, [] { FAIL(); }); }, "[SetTutorialId]Not connected."},
      {[](BackendConnector& c) { c.SetDailyBonusId(2, [](const JsonObject&) { FAIL(); }); },
       "[SetDailyBonusId] Not connected."},
      {[](BackendConnector& c) { c.TryRequestDailyBonus([](const JsonObject&) { FAIL(); }); },
       "[TryRequestDailyBonus] Not connected."},
      {[](BackendConnector& c) { c.StartSpin({}, {}, {}, 1, 0); }, "[StartSpin]Not connected."},
      {[](BackendConnector& c) { c.RefreshSpin([] { FAIL(); }); }, "[RefreshSpin]Not connected."},
      {[](BackendConnector& c) { c.UnlockBuiding("2", [] { FAIL(); }); }, "[UnlockBuiding]Not connected."},
      {[](BackendConnector& c) { c.GetShopItems([](const std::map<std::string, ShopItem>&) { FAIL(); }); },
       "[GetShopItems]Not connected."},
      {[](BackendConnector& c) { c.ClaimAdsReward(true, [](const JsonObject&) { FAIL(); }); },
       "[ClaimAdsReward]Not connected."},
      {[](BackendConnector& c) { c.ClaimDoubleReward(true, [](const JsonObject&) { FAIL(); }); },
       "[ClaimDoubleReward] Not connected."},
  };
  for (const auto& guarded : cases) {
    raised.clear();
    guarded.call(*connector);
    EXPECT_TRUE(log.HasWarning(guarded.warning)) << guarded.warning;
    EXPECT_EQ(raised, std::vector<ErrorType>{ErrorType::LOGIN_ERROR}) << guarded.warning;
  }
  EXPECT_TRUE(sdk->calls.empty());
}

TEST_F(ConnectorTest, EveryRequestSendsItsExactFunctionAndArgumentKeys) {
  LogIn();
  int increments = 0;
  // Replaces the tutorial's hook and shows how it was asked: 1 means forced, 0 not. Three requests
  // below carry tutorialIncreament while the final count is 2, so at least one of them fills in
  // its value without asking here.
  connector->TutorialProgress.GetTutorialIncreament = [&](bool force) {
    ++increments;
    return force ? 1 : 0;
  };
  struct Case {
    std::function<void(BackendConnector&)> call;
    std::string operation;
    json request;
  };
  // Payloads are compared as whole JSON values, so an extra key fails like a missing one. The JSON
  // library makes an object of a braced list whose elements are all pairs starting with a string,
  // and otherwise an array, as for {"a", "b"}. StartSpin sends bonusCheat for 1 but leaves the key
  // out for 0, and the player id given to GetTitleData does not appear in its request.
  const std::vector<Case> cases = {
      {[](BackendConnector& c) { c.ReturningPlayerSetUp({}); }, "functions/returnPlayer", nullptr},
      {[](BackendConnector& c) {
         c.NewPlayerSetUp({}, {"a", "b"}, {"1", "2"});
       },
       "functions/newPlayer",
       {{"allPlayerKeys", {"a", "b"}}, {"allDefaultKeys", {"1", "2"}}}},
      {[](BackendConnector& c) { c.GetMinVersion({}); }, "functions/versionRequest", nullptr},
      {[](BackendConnector& c) { c.SetTutorialId(7, {}); }, "functions/setTutorialId", {{"tutorialId", 7}}},
      {[](BackendConnector& c) { c.SetDailyBonusId(4, {}); },
       "functions/testDailyLogin",
       {{"bonusId", 4}, {"tutorialIncreament", 0}}},
      {[](BackendConnector& c) { c.TryRequestDailyBonus({}); },
       "functions/dailyLoginRequest",
       {{"tutorialIncreament", 1}}},
      {[](BackendConnector& c) { c.StartSpin({}, {}, {}, 3, 0); }, "functions/doSpin", {{"noOfSpinsBet", 3}}},
      {[](BackendConnector& c) { c.StartSpin({}, {}, {}, 2, 1); },
       "functions/doSpin",
       {{"noOfSpinsBet", 2}, {"bonusCheat", 1}}},
      {[](BackendConnector& c) { c.RefreshSpin({}); }, "functions/refreshSpin", nullptr},
      {[](BackendConnector& c) { c.UnlockBuiding("3", {}); },
       "functions/unlockFirstBuilding",
       {{"itemType", "3"}, {"tutorialIncreament", 0}}},
      {[](BackendConnector& c) { c.ClaimAdsReward(true, {}); }, "functions/adsRewardRequest", {{"rewardSpin", true}}},
      {[](BackendConnector& c) { c.ClaimDoubleReward(false, {}); },
       "functions/adsDoubleCoinRewardRequest",
       {{"isDouble", false}}},
      {[](BackendConnector& c) {
         c.GetPlayerData("P1", std::vector<std::string>{"k1", "k2"}, {});
       },
       "player-data",
       {{"playerId", "P1"}, {"keys", {"k1", "k2"}}}},
      {[](BackendConnector& c) { c.GetTitleData<std::string>("P1", "t", {}); }, "title-data", {{"keys", {"t"}}}},
  };
  for (const auto& request : cases) {
    request.call(*connector);
    ASSERT_FALSE(sdk->calls.empty());
    EXPECT_EQ(sdk->Last().operation, request.operation);
    EXPECT_EQ(sdk->Last().request, request.request) << request.operation;
    // Drops the unanswered call, so the emptiness check of the next round shows that the next
    // operation really sent something.
    sdk->calls.clear();
  }
  EXPECT_EQ(increments, 2);
}

// The kind depends on the operation, and for GetBuildingList on the code too: 1010 gives
// DATA_ERROR while 1123 gives LOGIN_ERROR. ClaimDoubleReward has no kind of its own here and
// raises LOGIN_ERROR.
TEST_F(ConnectorTest, BackendErrorsRaiseTheKindOfTheirRequestAndLogTheReport) {
  LogIn();
  struct Case {
    std::function<void(BackendConnector&)> call;
    int code;
    ErrorType expected;
  };
  const std::vector<Case> cases = {
      {[](BackendConnector& c) { c.ReturningPlayerSetUp([] { FAIL(); }); }, 1010, ErrorType::LOGIN_ERROR},
      {[](BackendConnector& c) {
         c.GetPlayerData("P1", std::vector<std::string>{"a"}, [](const PlayerDataMap&) { FAIL(); });
       },
       1010, ErrorType::DATA_ERROR},
      {[](BackendConnector& c) { c.GetTitleData<int>("P1", "a", [](int) { FAIL(); }); }, 1010, ErrorType::DATA_ERROR},
      {[](BackendConnector& c) { c.GetBuildingList([](const std::vector<std::string>&) { FAIL(); }); }, 1010,
       ErrorType::DATA_ERROR},
      {[](BackendConnector& c) { c.GetBuildingList([](const std::vector<std::string>&) { FAIL(); }); }, 1123,
       ErrorType::LOGIN_ERROR},
      {[](BackendConnector& c) { c.GetShopItems([](const std::map<std::string, ShopItem>&) { FAIL(); }); }, 1010,
       ErrorType::SHOP_ERROR},
      {[](BackendConnector& c) { c.RefreshSpin([] { FAIL(); }); }, 1010, ErrorType::SPIN_ERROR},
      {[](BackendConnector& c) { c.StartSpin({}, {}, {}, 1, 0); }, 1010, ErrorType::SPIN_ERROR},
      {[](BackendConnector& c) { c.UnlockBuiding("2", [] { FAIL(); }); }, 1010, ErrorType::MERGE_ERROR},
      {[](BackendConnector& c) { c.ClaimDoubleReward(true, [](const JsonObject&) { FAIL(); }); }, 1010,
       ErrorType::LOGIN_ERROR},
  };
  for (const auto& failing : cases) {
    raised.clear();
    failing.call(*connector);
    sdk->Fail(failing.code, "the rules refuse it");
    EXPECT_EQ(raised, std::vector<ErrorType>{failing.expected}) << ErrorTypeName(failing.expected);
  }
  EXPECT_TRUE(log.ErrorContains("the rules refuse it"));
  EXPECT_TRUE(engineLog.Contains(Zorbel::Platform::LogLevel::Error, "the rules refuse it"));
}

// The two runs add up to 20.5 s, so the 20 s limit lies half a second from either check. The
// time-out is raised on the tracker alone: onError has still not been called at the end, and the
// late answer reaches the success callback.
TEST_F(ConnectorTest, LoginTimesOutAfterTwentySecondsAndALateAnswerStillLogsIn) {
  std::string playerId;
  int errors = 0;
  connector->LogInWithDeviceID(
      "device-1", [&](const std::string& id, bool) { playerId = id; }, [&] { ++errors; });
  EXPECT_EQ(sdk->Last().request, json({{"deviceId", "device-1"}, {"createAccount", true}}));
  test.RunSeconds(19.5f, 0.1f);
  EXPECT_TRUE(raised.empty());
  test.RunSeconds(1.0f, 0.1f);
  EXPECT_EQ(raised, std::vector<ErrorType>{ErrorType::LOGIN_TIMEOUT});
  sdk->Succeed({{"playerId", "P9"}, {"newlyCreated", true}});
  EXPECT_EQ(playerId, "P9");
  EXPECT_EQ(errors, 0);
}

// 25 s is past the 20 s limit, so a timer left running after a success or a failure would show up
// as LOGIN_TIMEOUT.
TEST_F(ConnectorTest, AnsweredLoginStopsTheTimeoutAndAFailedOneRaisesLoginErrorBeforeOnError) {
  connector->LogInWithDeviceID(
      "device-1", [](const std::string&, bool) {}, [] {});
  sdk->Succeed({{"playerId", "P1"}});
  test.RunSeconds(25.0f, 0.1f);
  EXPECT_TRUE(raised.empty());

  std::vector<ErrorType> seenByOnError;
  // onError copies raised at the moment it runs. Finding LOGIN_ERROR in the copy proves the order:
  // the tracker is told first, then the caller.
  connector->LogInWithDeviceID(
      "device-1", [](const std::string&, bool) { FAIL(); }, [&] { seenByOnError = raised; });
  sdk->Fail(1001, "unknown device");
  test.RunSeconds(25.0f, 0.1f);
  EXPECT_EQ(seenByOnError, std::vector<ErrorType>{ErrorType::LOGIN_ERROR});
  EXPECT_EQ(raised, std::vector<ErrorType>{ErrorType::LOGIN_ERROR});
}

// Eight keys are asked for and seven come back. The map then has no entry for current_tutorial_id,
// so callers must look a key up before using it. For a null answer the callback is not called at
// all.
TEST_F(ConnectorTest, PlayerDataPassesTheKeysThatExistAndNothingWithoutADataMap) {
  LogIn();
  std::vector<PlayerDataMap> answers;
  const std::vector<std::string> keys{"a", "b", "c", "d", "e", "f", "g", "current_tutorial_id"};
  connector->GetPlayerData("P1", keys, [&](const PlayerDataMap& data) { answers.push_back(data); });
  sdk->Succeed({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}, {"g", "7"}});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].size(), 7u);

  connector->GetPlayerData("P1", keys, [&](const PlayerDataMap& data) { answers.push_back(data); });
  sdk->Succeed(nullptr);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_TRUE(log.HasLog("No data from the Zorbel backend"));
}

// Values arrive as text and the typed read converts them: "12" becomes 12. One vector collects all
// three reads, so its single element shows that the missing key and the unreadable text added
// nothing, not even a 0.
TEST_F(ConnectorTest, SingleKeyReadsConvertOrSkip) {
  LogIn();
  std::vector<int> ints;
  connector->GetPlayerData<int>("P1", "lvl", [&](int value) { ints.push_back(value); });
  sdk->Succeed({{"lvl", "12"}});
  connector->GetPlayerData<int>("P1", "lvl", [&](int value) { ints.push_back(value); });
  sdk->Succeed(json::object());  // key missing: no call
  connector->GetPlayerData<int>("P1", "lvl", [&](int value) { ints.push_back(value); });
  sdk->Succeed({{"lvl", "twelve"}});  // not a number: logged, no call
  EXPECT_EQ(ints, std::vector<int>{12});
  EXPECT_TRUE(log.ErrorContains("twelve"));

  std::string title;
  connector->GetTitleData<std::string>("P1", "motd", [&](std::string value) { title = value; });
  sdk->Succeed(json::object());
  EXPECT_TRUE(log.HasLog("No motd"));
  connector->GetTitleData<std::string>("P1", "motd", [&](std::string value) { title = value; });
  sdk->Succeed({{"motd", "hello"}});
  EXPECT_EQ(title, "hello");
}

// The starting values differ from the connector's defaults, so a test can tell a default that was
// passed from a callback that did not run: spins starts at -1 while a missing value arrives as 0,
// and questId starts at 0 while a missing one arrives as -1.
struct SpinRecord {
  std::vector<std::string> order;
  float rtp = -1;
  int bonus = -1, miniRate = -1, miniRtp = -1;
  int questId = 0, questPoints = 0;
  std::optional<std::vector<int>> completed;
  std::string coins;
  int spins = -1;
  int64_t lastRecharge = -1;
};

class SpinTest : public ConnectorTest {
 protected:
  // The callbacks are passed as spin, data, quest, but the connector calls them as spin, quest,
  // data; order records the real sequence. They write through this, so the fixture has to be alive
  // when the answer is given.
  void Spin() {
    connector->StartSpin(
        [this](float rtp, int bonus, int rate, int payout) {
          spin.order.push_back("spin");
          spin.rtp = rtp, spin.bonus = bonus, spin.miniRate = rate, spin.miniRtp = payout;
        },
        [this](const std::string& coins, int spins, int64_t last) {
          spin.order.push_back("data");
          spin.coins = coins, spin.spins = spins, spin.lastRecharge = last;
        },
        [this](int id, int points, const std::optional<std::vector<int>>& completed) {
          spin.order.push_back("quest");
          spin.questId = id, spin.questPoints = points, spin.completed = completed;
        },
        1, 0);
  }
  SpinRecord spin;
};

// The coin amount has 24 digits, more than a 64-bit integer can hold, and must come through as the
// same text.
TEST_F(SpinTest, AFullAnswerCallsSpinQuestAndDataInThatOrder) {
  LogIn();
  Spin();
  sdk->Succeed({{"spinRtp", 2.5},
                {"bonus", 1},
                {"miniRate", 40},
                {"miniRtp", 7},
                {"current_qid", 4},
                {"qpts", 9},
                {"completedQuest", {3, 5}},
                {"coin", "123456789012345678901234"},
                {"spin", 48},
                {"last_recharge", 1700000000}});
  EXPECT_EQ(spin.order, (std::vector<std::string>{"spin", "quest", "data"}));
  EXPECT_FLOAT_EQ(spin.rtp, 2.5f);
  EXPECT_EQ(std::tie(spin.bonus, spin.miniRate, spin.miniRtp), std::make_tuple(1, 40, 7));
  EXPECT_EQ(std::tie(spin.questId, spin.questPoints), std::make_tuple(4, 9));
  EXPECT_EQ(spin.completed, (std::vector<int>{3, 5}));
  EXPECT_EQ(spin.coins, "123456789012345678901234");
  EXPECT_EQ(spin.spins, 48);
  EXPECT_EQ(spin.lastRecharge, 1700000000);
}

// The first answer has bonus 2, and its 40 and 7 are reported as 0 and 0, while the full answer
// with bonus 1 keeps them. A coin sent as the number 500 becomes the text "500". Absent quest
// fields give -1, and an absent completedQuest gives no list rather than an empty one.
TEST_F(SpinTest, SparseAnswersUseTheDefaults) {
  LogIn();
  Spin();
  sdk->Succeed({{"bonus", 2}, {"miniRate", 40}, {"miniRtp", 7}, {"coin", 500}});
  EXPECT_EQ(std::tie(spin.bonus, spin.miniRate, spin.miniRtp), std::make_tuple(2, 0, 0));
  EXPECT_FLOAT_EQ(spin.rtp, 0.0f);
  EXPECT_EQ(std::tie(spin.questId, spin.questPoints), std::make_tuple(-1, -1));
  EXPECT_FALSE(spin.completed.has_value());
  EXPECT_EQ(spin.coins, "500");
  EXPECT_EQ(spin.spins, 0);
  EXPECT_EQ(spin.lastRecharge, 0);

  // Without this reset, order would still hold the calls of the first spin. The next answer gives
  // completedQuest as the text "[7]", which has to be read like a real array.
  spin = {};
  Spin();
  sdk->Succeed({{"coin", "5"}, {"completedQuest", "[7]"}});  // no "bonus": OnSpin is not called
  EXPECT_EQ(spin.order, (std::vector<std::string>{"quest", "data"}));
  EXPECT_EQ(spin.completed, std::vector<int>{7});
}

TEST_F(SpinTest, AFailedOutcomeOrAMissingAnswerCallsNothingAndRaisesSpinError) {
  LogIn();
  // The answers are an outcome of "refused" although coin and bonus are present, a null answer,
  // and one without coin. The last shows that the connector checks before it calls anything, since
  // its bonus would otherwise trigger the spin callback.
  for (const json& answer : {json{{"spin_outcome", "refused"}, {"coin", "1"}, {"bonus", 0}}, json(nullptr),
                             json{{"bonus", 0}, {"spin", 3}}}) {
    raised.clear();
    Spin();
    sdk->Succeed(answer);
    EXPECT_TRUE(spin.order.empty()) << answer.dump();
    EXPECT_EQ(raised, std::vector<ErrorType>{ErrorType::SPIN_ERROR}) << answer.dump();
  }
}

// The time-out raises an error but does not forget the request. The quest callback runs too,
// although the answer has no quest fields, so callers must cope with data after a SPIN_TIMEOUT.
TEST_F(SpinTest, NoAnswerWithinTheTimeoutRaisesSpinTimeoutAndALateAnswerIsStillHandled) {
  LogIn();
  Spin();
  test.RunSeconds(20.5f, 0.1f);
  EXPECT_EQ(raised, std::vector<ErrorType>{ErrorType::SPIN_TIMEOUT});
  sdk->Succeed({{"bonus", 0}, {"coin", "10"}});
  EXPECT_EQ(spin.order, (std::vector<std::string>{"spin", "quest", "data"}));
}

class MergeBatchTest : public ConnectorTest {
 protected:
  // The two events are static and outlive the fixture, while the handlers capture this. They are
  // kept as members because the destructor has to hand the same ones back; otherwise a merge in a
  // later test would call into a destroyed fixture.
  MergeBatchTest() {
    sentHandler = Zorbel::Base::ZbAction<>::FromCallable([this] { ++sent; });
    receivedHandler = Zorbel::Base::ZbAction<>::FromCallable([this] { ++received; });
    BackendConnector::MergeRequestSent.AddListener(sentHandler);
    BackendConnector::MergeRequestReceived.AddListener(receivedHandler);
  }
  ~MergeBatchTest() override {
    BackendConnector::MergeRequestSent.RemoveListener(sentHandler);
    BackendConnector::MergeRequestReceived.RemoveListener(receivedHandler);
  }
  Zorbel::Base::ZbAction<> sentHandler, receivedHandler;
  int sent = 0, received = 0;
};

// One second after the start the 5 s interval has not passed, so actions wait in the queue. The
// sixth fills the batch and sends it at once. Entry 5 is the last action added, so the order is
// kept, and the sent event fires once for the request, not six times.
TEST_F(MergeBatchTest, SixActionsWithinTheIntervalGoAsOneRequestOfSix) {
  LogIn();
  test.RunSeconds(1.0f, 0.1f);
  for (int i = 0; i < 5; ++i) connector->BuildingItemRequest(BuildingItemRequestType::MERGE, "1_" + std::to_string(i));
  EXPECT_TRUE(sdk->calls.empty());
  EXPECT_FALSE(connector->IsMergeSynced());
  connector->BuildingItemRequest(BuildingItemRequestType::MERGE, "1_9");
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->Last().operation, "functions/mergeRequest");
  // Refers into the recorded call, so it may be read only until Succeed below takes that call off
  // the list.
  const json& args = sdk->Last().request;
  ASSERT_EQ(args["requests"].size(), 6u);
  EXPECT_EQ(args["requests"][5], json({{"RequestType", "merge"}, {"ItemId", "1_9"}}));
  EXPECT_EQ(args["hasBuySell"], false);
  EXPECT_EQ(args["tutorialIncreament"], 0);
  EXPECT_TRUE(connector->QueuedBuildingRequests().empty());
  EXPECT_EQ(sent, 1);

  sdk->Succeed({{"success", true}});
  EXPECT_TRUE(connector->IsMergeSynced());
  EXPECT_EQ(received, 1);
}

// 5.5 s is past the interval, so a single BUY leaves within the call itself. ForceSendRequests
// later sends one SELL although neither the interval has passed nor six actions are waiting.
TEST_F(MergeBatchTest, AnActionAfterTheIntervalGoesAloneAndBuyOrSellSetsHasBuySell) {
  LogIn();
  test.RunSeconds(5.5f, 0.1f);
  connector->BuildingItemRequest(BuildingItemRequestType::BUY, "2_1");
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->Last().request["requests"].size(), 1u);
  EXPECT_EQ(sdk->Last().request["hasBuySell"], true);
  sdk->Succeed({{"success", true}});

  connector->BuildingItemRequest(BuildingItemRequestType::SELL, "2_1");
  EXPECT_TRUE(sdk->calls.empty());  // within 5 s of the last send: queued
  EXPECT_FALSE(connector->IsMergeSynced());
  connector->ForceSendRequests();
  EXPECT_EQ(sdk->Last().request["hasBuySell"], true);
  connector->ForceSendRequests();  // empty queue: nothing more
  EXPECT_EQ(sdk->calls.size(), 1u);
}

TEST_F(MergeBatchTest, OnlyABooleanTrueSuccessCountsAndFailuresRaiseMergeError) {
  LogIn();
  // The text "true", false, null and an object without the key all count as refusals. A failed
  // request does not block the next one: each round sends its action and gets exactly one
  // MERGE_ERROR.
  for (const json& answer : {json{{"success", "true"}}, json{{"success", false}}, json(nullptr), json::object()}) {
    raised.clear();
    connector->BuildingItemRequest(BuildingItemRequestType::MERGE, "1_1");
    connector->ForceSendRequests();
    sdk->Succeed(answer);
    EXPECT_EQ(raised, std::vector<ErrorType>{ErrorType::MERGE_ERROR}) << answer.dump();
    EXPECT_FALSE(connector->IsMergeSynced());
  }
  EXPECT_EQ(received, 0);
  raised.clear();
  connector->BuildingItemRequest(BuildingItemRequestType::MERGE, "1_1");
  connector->ForceSendRequests();
  sdk->Fail(1010, "merge refused");
  EXPECT_EQ(raised, std::vector<ErrorType>{ErrorType::MERGE_ERROR});
  EXPECT_TRUE(engineLog.Contains(Zorbel::Platform::LogLevel::Error, "merge refused"));
  EXPECT_TRUE(connector->QueuedBuildingRequests().empty());  // sent actions are not queued again
}

// There is no LogIn here. Unlike the guarded operations, which raise LOGIN_ERROR, the building
// queue raises MERGE_ERROR, and it keeps its action for a later send.
TEST_F(MergeBatchTest, LoggedOutSendKeepsTheQueueAndRaisesMergeError) {
  connector->BuildingItemRequest(BuildingItemRequestType::MERGE, "1_1");
  connector->ForceSendRequests();
  EXPECT_EQ(raised, (std::vector<ErrorType>{ErrorType::MERGE_ERROR}));
  EXPECT_EQ(connector->QueuedBuildingRequests().size(), 1u);
  EXPECT_TRUE(engineLog.Has(Zorbel::Platform::LogLevel::Warning, "[SendCombinedRequest]Not connected."));
  EXPECT_EQ(sent, 0);
}

// A row is an id, a display name and a JSON text with the price. The id holds type and level:
// "2_1" is type 2, level 1. "2_0" is left out although its price is readable; "4_1" has no Price,
// so it is logged and skipped without losing the other rows. A price may be a number or text, and
// 12000000000 does not fit in 32 bits.
TEST_F(ConnectorTest, CatalogueSkipsPlaceholdersAndKeepsReadableItems) {
  LogIn();
  std::map<std::string, ShopItem> shop;
  connector->GetShopItems([&](const std::map<std::string, ShopItem>& items) { shop = items; });
  sdk->Succeed(json::array(
      {json::array({"2_0", "Locked", R"({"Price":1})"}), json::array({"2_1", "Carousel", R"({"Price":500})"}),
       json::array({"3_2", "Wheel", R"({"Price":"12000000000"})"}), json::array({"4_1", "Broken", R"({"Cost":5})"})}));
  ASSERT_EQ(shop.size(), 2u);
  const ShopItem& carousel = shop.at("2_1");
  EXPECT_EQ(std::make_tuple(carousel.Type(), carousel.Level(), carousel.Price(), carousel.DisplayName()),
            std::make_tuple(2, 1, int64_t{500}, std::string("Carousel")));
  EXPECT_EQ(shop.at("3_2").Price(), 12000000000);
  EXPECT_TRUE(log.ErrorContains("4_1"));
}

// The request goes out without a LogIn. "3_1" appears twice in the answer and twice in the list,
// so callers can count copies.
TEST_F(ConnectorTest, InventoryListsItemIdsInOrderWithoutAGuard) {
  std::vector<std::string> ids;
  connector->GetBuildingList([&](const std::vector<std::string>& list) { ids = list; });
  sdk->Succeed(json::array({"3_1", "1_2", "3_1"}));
  EXPECT_EQ(ids, (std::vector<std::string>{"3_1", "1_2", "3_1"}));
}

// The test still holds the SDK, so it can answer after the connector is gone. A frame runs first
// so that the destruction has taken effect; the late answer must then find out that its connector
// no longer exists.
TEST_F(ConnectorTest, AnswersAfterTheConnectorIsGoneAreDropped) {
  LogIn();
  bool called = false;
  connector->GetMinVersion([&](const JsonObject&) { called = true; });
  connector->DestroyConnection();
  test.Run(1);
  sdk->Succeed({{"minVersion", "1.0.0"}});
  EXPECT_FALSE(called);
}

// While the scene has a connector, Instance returns that one. Afterwards it builds one with the
// defaults: a 20 s time-out, 3 retries and no tracker, so whoever needs the errors has to set
// ErrorTracker on it.
TEST_F(ConnectorTest, InstanceFindsTheSceneConnectorOrMakesOne) {
  EXPECT_EQ(&BackendConnector::Instance(test.scene()), connector);
  connector->DestroyConnection();
  test.Run(1);
  BackendConnector& fresh = BackendConnector::Instance(test.scene());
  EXPECT_EQ(fresh.ErrorTracker, nullptr);  // a new connector, not the one the test set up
  EXPECT_EQ(fresh.gameObject().name(), "BackendConnector");
  EXPECT_EQ(fresh._requestTimeout, 20.0f);
  EXPECT_EQ(fresh.MaxRetries(), 3);
}

}  // namespace
