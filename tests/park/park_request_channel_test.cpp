// The park's ordered channel: batching, one request in flight, unlocks in order, flush and discard.
#include <gtest/gtest.h>

#include "online/backend_connector.h"
#include "platform/scene.h"
#include "tests/park/park_fixture.h"
#include "tests/support/scripted_sdk.h"
#include "tests/support/test_engine.h"

namespace park_test {
namespace {

using Zorbel::Online::BackendConnector;
using Zorbel::Online::ErrorType;

class ChannelTest : public ::testing::Test {
 protected:
  ChannelTest() { channel.MinIntervals = 5.0f; }
  std::size_t Sent() const { return backend.sentBatches.size(); }
  FakeParkBackend backend;
  Zorbel::Online::GameError errors;
  float now = 100.0f;
  ParkRequestChannel channel{backend, errors, [this] { return now; }};
};

TEST_F(ChannelTest, BatchesGoWhenMoreThanFiveWaitOrFiveSecondsHavePassed) {
  channel.QueueAction("buy", "1_1");  // the first send is due at once
  ASSERT_EQ(Sent(), 1u);
  BackendConnector::MergeRequestReceived.Invoke();
  for (int i = 0; i < 5; ++i) channel.QueueAction("merge", "1_1");
  EXPECT_EQ(Sent(), 1u);
  channel.QueueAction("sell", "1_2");
  ASSERT_EQ(Sent(), 2u);
  EXPECT_EQ(backend.sentBatches[1].size(), 6u);
  BackendConnector::MergeRequestReceived.Invoke();
  channel.QueueAction("buy", "1_1");
  now += 4.0f;
  channel.Update();
  EXPECT_EQ(Sent(), 2u);
  now += 1.5f;
  channel.Update();
  EXPECT_EQ(Sent(), 3u);
}

TEST_F(ChannelTest, OneRequestInFlightAndUnlocksKeepTheirPlace) {
  channel.QueueAction("buy", "1_1");
  channel.QueueUnlock("2", nullptr);
  channel.QueueAction("buy", "2_1");
  channel.Flush();
  EXPECT_EQ(Sent(), 1u);
  EXPECT_TRUE(backend.unlocks.empty());
  BackendConnector::MergeRequestReceived.Invoke();
  EXPECT_EQ(backend.unlocks, std::vector<std::string>{"2"});
  EXPECT_EQ(Sent(), 1u);
  backend.Deliver();  // the unlock's answer
  ASSERT_EQ(Sent(), 2u);
  EXPECT_EQ(backend.sentBatches[1][0].ItemId, "2_1");
  EXPECT_TRUE(channel.InFlight());
}

TEST_F(ChannelTest, ARefusalEndsTheRequestAndSendsNothingMoreUntilTheParkDecides) {
  channel.QueueAction("buy", "1_1");
  channel.QueueAction("buy", "1_1");
  bool freed = false;
  channel.WhenNothingInFlight([&] { freed = true; });
  errors.Type.SetValue(ErrorType::MERGE_ERROR);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(channel.InFlight());
  EXPECT_EQ(Sent(), 1u);
  channel.Discard();
  channel.Flush();
  EXPECT_EQ(Sent(), 1u);
  EXPECT_TRUE(channel.IsIdle());
}

TEST_F(ChannelTest, FlushThenWaitsUntilEverythingIsAnswered) {
  channel.QueueAction("buy", "1_1");
  channel.QueueAction("buy", "1_2");
  int ran = 0;
  channel.FlushThen([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  BackendConnector::MergeRequestReceived.Invoke();  // the first purchase; the second goes now
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(Sent(), 2u);
  BackendConnector::MergeRequestReceived.Invoke();
  EXPECT_EQ(ran, 1);
  channel.FlushThen([&] { ++ran; });
  EXPECT_EQ(ran, 2);
}

// A request whose answer carries coin totals (a spin, or the common layer's advert and daily requests)
// goes out only after the purchases the channel still holds in its batching window are answered:
// otherwise the backend's total, taken before the purchase, would overwrite the client's.
TEST(ChannelAndConnector, ASpinAndTheQueueSyncWaitForTheActionsTheChannelHolds) {
  test_support::TestEngine test;
  auto sdk = std::make_shared<test_support::ScriptedSdk>();
  auto& connector = test.engine().scene().CreateGameObject("BackendConnector").AddComponent<BackendConnector>(sdk);
  connector.ErrorTracker = std::make_shared<Zorbel::Online::GameError>();
  connector.LogInWithDeviceID("device-1", [](const std::string&, bool) {}, [] {});
  sdk->Succeed({{"playerId", "P1"}, {"newlyCreated", false}});
  float now = 100.0f;
  ParkRequestChannel channel{connector, *connector.ErrorTracker, [&] { return now; }};
  channel.QueueAction("buy", "1_1");  // the first send goes at once
  ASSERT_EQ(sdk->calls.size(), 1u);
  sdk->Succeed({{"success", true}});
  channel.QueueAction("buy", "1_2");  // held: within the batching window
  ASSERT_TRUE(sdk->calls.empty());

  connector.StartSpin([](float, int, int, int) {}, [](const std::string&, int, int64_t) {},
                      [](int, int, const std::optional<std::vector<int>>&) {}, 1, 0);
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->Last().operation, "functions/mergeRequest");
  EXPECT_EQ(sdk->Last().request["requests"][0]["ItemId"], "1_2");
  sdk->Succeed({{"success", true}});
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->Last().operation, "functions/doSpin");

  // Without anything held the answer is at once.
  bool answered = false;
  connector.SendHeldActionsThen([&] { answered = true; });
  EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace park_test
