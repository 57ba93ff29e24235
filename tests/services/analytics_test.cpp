// The analytics hub: its template, the three backends started together, numbered values and the
// files the desktop backends write.
#include <gtest/gtest.h>

#include <fstream>

#include "online/backend_connector.h"
#include "services/event_log_file.h"
#include "services/ads_button_pressed.h"
#include "services/slot_analytics_manager.h"
#include "tasks/task_extensions.h"
#include "tests/support/test_engine.h"

namespace {

using namespace Zorbel::Analytics;
using test_support::TestEngine;

// Reads a file with one JSON document per line. A missing file gives an empty list, which the
// tests use as "nothing was sent"; a malformed line throws from parse. The hub is still alive when
// this runs, so an event must be in the file by the time its send call returns.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(AnalyticsTest, CreateNeedsTheTemplate) {
  // A fresh engine with no template registered under the name that Create looks for, so Create
  // throws.
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  try {
    SlotAnalyticsManager::Create();
    FAIL() << "no error";
  } catch (const Zorbel::Base::ZbException& error) {
    EXPECT_EQ(error.Message(), "can not find AnalyticsManager inside the resource folder.");
  }
}

TEST(AnalyticsTest, InitStartsTheThreeBackendsAndValuesGoOutNumbered) {
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  // The template has to be registered before Create, under exactly this name; the root object gets
  // the hub as its component.
  test.engine().templates().Register(
      "AnalyticsManager", [](Zorbel::Platform::GameObject& root) { root.AddComponent<SlotAnalyticsManager>(); });
  SlotAnalyticsManager& hub = SlotAnalyticsManager::Create();
  EXPECT_TRUE(hub.gameObject().survivesSceneLoad());
  hub.Attribution = {"abcdef123456", false, 7, {11111, 22222, 33333, 44444}};
  hub.TitleId = "ZB7F3";
  auto init = hub.Init();
  Zorbel::Task::TaskExtensions::Start(init);
  test.Run(2);
  ASSERT_TRUE(init->IsSuccess());
  ASSERT_EQ(hub.Backends().size(), 3u);

  std::vector<std::any> values;
  // Eleven values, 1 to 11, go out as value_01 to value_11, with the number padded to two digits.
  for (int i = 1; i <= 11; ++i) values.emplace_back(i);
  hub.SendEventWithValue("SPIN_END", values);
  hub.SendCustomEvent("tok001");

  const auto engineLines = Lines(test.dataFolder() / "analytics-engine.jsonl");
  ASSERT_EQ(engineLines.size(), 1u);
  const auto& data = engineLines[0]["data"];
  // Eleven values and the title id make 12 entries. The title id has the fixed key value_15, so 12
  // to 14 stay absent instead of being filled or shifted.
  EXPECT_EQ(data.size(), 12u);
  EXPECT_EQ(data["value_01"], 1);
  EXPECT_EQ(data["value_11"], 11);
  EXPECT_EQ(data["value_15"], "ZB7F3");
  EXPECT_EQ(Lines(test.dataFolder() / "analytics-app.jsonl").size(), 1u);
  const auto attribution = Lines(test.dataFolder() / "analytics-attribution.jsonl");
  // The custom event goes out by its token here and adds no line to the engine file, which holds
  // just the numbered event.
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["token"], "tok001");
  // The app secret never reaches a file.
  std::ifstream in(test.dataFolder() / "analytics-attribution.jsonl");
  // The raw text is searched, not the parsed fields, so the number would be found under whatever
  // key it was written.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("22222"), std::string::npos);
}

TEST(AnalyticsTest, EventFilesCreateAMissingDataFolder) {
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  // Two folder levels are missing, so the log has to create the whole path and not just the last
  // folder.
  const auto file = test.dataFolder() / "fresh" / "player" / "analytics-engine.jsonl";
  EventLogFile log(file);
  EXPECT_TRUE(log.Append({{"event", "LOGIN"}}));
  EXPECT_TRUE(log.Append({{"event", "SPIN_START"}}));
  const auto lines = Lines(file);
  // The second Append adds a line after the first and does not replace the file.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["event"], "SPIN_START");

  // A folder that cannot be made is reported, not thrown.
  std::ofstream(test.dataFolder() / "not-a-folder") << "x";
  EXPECT_FALSE(EventLogFile(test.dataFolder() / "not-a-folder" / "events.jsonl").Append({{"event", "LOGIN"}}));
}

// Gives each test a hub that is already initialized. No frame runs after Start, so tests that send
// at once rely on the backends being ready when Start returns.
class HubTest : public ::testing::Test {
 protected:
  HubTest() {
    test.engine().templates().Register(
        "AnalyticsManager", [](Zorbel::Platform::GameObject& root) { root.AddComponent<SlotAnalyticsManager>(); });
    hub = &SlotAnalyticsManager::Create();
    // Each token carries its own index, so a token found in the file tells which slot it came
    // from: tok12 is slot 12.
    for (int i = 0; i < ATTRIBUTION_TOKEN_COUNT; ++i) hub->AttributionTokens.push_back("tok" + std::to_string(i));
    // The hub gets a pointer to the field, not a number; the value 4 turns up again among the
    // common event values.
    hub->PlayerLevel = &level;
    hub->Attribution.appToken = "abcdef123456";
    auto init = hub->Init();
    Zorbel::Task::TaskExtensions::Start(init);
  }
  std::vector<std::string> EngineEvents() const {
    std::vector<std::string> names;
    for (const auto& line : Lines(test.dataFolder() / "analytics-engine.jsonl")) names.push_back(line["event"]);
    return names;
  }
  std::vector<std::string> Tokens() const {
    std::vector<std::string> tokens;
    for (const auto& line : Lines(test.dataFolder() / "analytics-attribution.jsonl")) tokens.push_back(line["token"]);
    return tokens;
  }
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  Zorbel::Data::DataFieldInt level{"level", 4};
  SlotAnalyticsManager* hub = nullptr;
};

// Held events gather in a batch. MergeRequestSent alone writes nothing; MergeRequestReceived lets
// the batch out, in the order in which its events were queued.
TEST_F(HubTest, BuildingEventsWaitForTheConfirmedCombinedRequest) {
  using Zorbel::Online::BackendConnector;
  hub->QueueHeldEvent(EventEnum::UNLOCK_BUILDING, {std::string("2_1")});  // no batch yet: creates the first
  EXPECT_EQ(hub->HeldBatchCount(), 1u);
  // Joins the batch that the first event created, as both come out together after a single Sent
  // and Received.
  hub->QueueHeldEvent(EventEnum::MERGE_BUILDING, {std::string("1_2")});
  BackendConnector::MergeRequestSent.Invoke();
  EXPECT_TRUE(EngineEvents().empty());
  BackendConnector::MergeRequestReceived.Invoke();
  EXPECT_EQ(EngineEvents(), (std::vector<std::string>{"UNLOCK_BUILDING", "MERGE_BUILDING"}));

  // A refused request leaves its batch; the next success sends it.
  hub->QueueHeldEvent(EventEnum::MERGE_BUILDING, {std::string("1_3")});
  BackendConnector::MergeRequestSent.Invoke();  // refused: no Received
  BackendConnector::MergeRequestSent.Invoke();
  BackendConnector::MergeRequestReceived.Invoke();
  // Two events from the first round and the one that was left over. The second Sent had nothing
  // new queued, so its success must also cover the earlier batch.
  EXPECT_EQ(EngineEvents().size(), 3u);
}

TEST_F(HubTest, AdvertButtonPressesAreSentAsOpenAdsWithTheirOrigin) {
  using namespace Zorbel::Ads;
  struct Case {
    // A reference, because the press must reach the static event that the hub listens to.
    Zorbel::Base::ZbEvent<>& pressed;
    const char* origin;
  };
  const Case cases[] = {{AdsCoinButtonPressed::Event, "coin_ads_button"},
                        {AdsSpinButtonPressed::Event, "spin_ads_button"},
                        {AdsMenuButtonPressed::Event, "menu_open_ads"}};
  std::size_t sent = 0;
  for (const Case& c : cases) {
    c.pressed.Invoke();
    const auto lines = Lines(test.dataFolder() / "analytics-engine.jsonl");
    // The file keeps growing during the test, so the expected size goes 1, 2, 3: each press adds
    // exactly one line.
    ASSERT_EQ(lines.size(), ++sent) << c.origin;
    EXPECT_EQ(lines.back()["event"], "OPEN_ADS");
    EXPECT_EQ(lines.back()["data"]["value_06"], c.origin) << "after the common five values";
    EXPECT_EQ(hub->LastAdsOrigin(), c.origin);
  }

  // A hub that is gone hears no more presses.
  test.engine().scene().Destroy(hub->gameObject());
  test.Run(1);
  // The event is static and outlives the hub, so the hub has to take its listener away when it is
  // destroyed; the file must stay at three lines.
  AdsCoinButtonPressed::Event.Invoke();
  EXPECT_EQ(Lines(test.dataFolder() / "analytics-engine.jsonl").size(), sent);
}

// Level 4 leaves no token. The three calls after it leave exactly two, from slots 12 and 26, so a
// milestone outside the chosen ones passes without an error.
TEST_F(HubTest, MilestonesGoByTokenOnlyForTheirLevelsAndTypes) {
  hub->SendLevelUpMilestone(4);
  EXPECT_TRUE(Tokens().empty());
  hub->SendLevelUpMilestone(5);
  hub->SendBuildingTypeMilestone("5");
  hub->SendBuildingTypeMilestone("3");
  EXPECT_EQ(Tokens(), (std::vector<std::string>{"tok12", "tok26"}));
  const auto values = hub->CreateEventValues();
  ASSERT_EQ(values.size(), 5u);
  // The second common value is the level read through PlayerLevel. It is still 4, because
  // announcing the milestone for level 5 does not change the field. The cast throws unless the
  // stored type is exactly int.
  EXPECT_EQ(std::any_cast<int>(values[1]), 4);
}

}  // namespace
