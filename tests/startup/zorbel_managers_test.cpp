// The start-up registry: the services it creates, a start that does not wait for adverts, the
// missing analytics template, and the deployment settings file.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "platform/engine.h"
#include "services/ad_mediation_sdk.h"
#include "startup/log_in.h"
#include "startup/zorbel_managers.h"
#include "tasks/task_extensions.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace Zorbel::Platform;

// Drives an engine tick by tick and checks what the start-up registry has created, kept or refused
// by then. Each fixture test gets a new engine over a temporary data folder, reaches the registry
// through that engine's scene and, where services are needed, starts the init task by hand before
// ticking. The log back end and the advert SDK's settings are global, so the destructor resets
// them for the next test. The settings-file and secret tests feed good and malformed input to
// DeploymentSettings and expect a ZbException for the bad input.
class ManagersTest : public ::testing::Test {
 protected:
  ManagersTest() {
    EngineSettings settings;
    settings.dataFolder = folder;
    settings.contentFolder = ZORBEL_CONTENT_DIR;
    engine = std::make_unique<Engine>(settings);
  }
  ~ManagersTest() override {
    Zorbel::Base::ZbLog::Init(nullptr);
    Zorbel::Ads::AdMediationSdk::Settings = {};
    // Members are destroyed only after this body, so the engine is gone before the temporary
    // folder it was given.
    engine.reset();
  }
  ZorbelManagers& Managers() { return ZorbelManagers::Of(engine->scene()); }
  void RegisterHub() {
    engine->templates().Register(
        "AnalyticsManager", [](GameObject& root) { root.AddComponent<Zorbel::Analytics::SlotAnalyticsManager>(); });
  }
  test_support::TempFolder dataFolder;
  // Must stay declared after dataFolder: members initialise in declaration order, and this one
  // reads its path.
  const std::filesystem::path folder = dataFolder.path();
  std::unique_ptr<Engine> engine;
};

TEST_F(ManagersTest, InitCompletesWithAllServicesEvenIfAdvertsNeverBecomeReady) {
  RegisterHub();
  Zorbel::Ads::AdMediationSdk::Settings.initSeconds = 1e9f;  // the advert SDK never gets ready
  auto init = Managers().Init();
  Zorbel::Task::TaskExtensions::Start(init);
  // Five ticks of 1/60 s make about 0.083 game seconds against an advert wait of 1e9, so an init
  // that waited for the adverts would still be running at the assertion below.
  for (int i = 0; i < 5 && init->IsRunning(); ++i) engine->Tick(1.0f / 60.0f);
  ASSERT_TRUE(init->IsSuccess());
  EXPECT_NE(Managers().AdsManager, nullptr);
  // Fatal, unlike its neighbours, because the next two lines dereference the pointer.
  ASSERT_NE(Managers().AnalyticsManager, nullptr);
  EXPECT_EQ(Managers().AnalyticsManager->gameObject().name(), "AnalyticsManager");
  EXPECT_EQ(Managers().AnalyticsManager->Backends().size(), 3u);
  EXPECT_NE(Managers().NotificationManager, nullptr);
  EXPECT_NE(Managers().InAppReviewManager, nullptr);
  EXPECT_FALSE(Zorbel::Ads::AdMediationSdk::IsInitialized());
}

TEST_F(ManagersTest, AMissingAnalyticsTemplateFaultsInitWithItsName) {
  // RegisterHub is left out on purpose, so init finds no template under the name it needs.
  auto init = Managers().Init();
  Zorbel::Task::TaskExtensions::Start(init);
  engine->Tick(1.0f / 60.0f);
  ASSERT_TRUE(init->HasError());
  EXPECT_NE(init->Error()->Message().find("AnalyticsManager"), std::string::npos);
  EXPECT_EQ(Managers().NotificationManager, nullptr);
}

TEST_F(ManagersTest, EveryEngineHasOneRegistryThatSurvivesSceneLoads) {
  ZorbelManagers& registry = Managers();
  registry.ATTRIBUTION_APP_TOKEN = "first";
  engine->scenes().Register("Empty", [](Scene&) {});
  engine->LoadScene("Empty");
  engine->Tick(1.0f / 60.0f);
  // The same address shows that the scene load did not replace the registry, and the token below
  // shows that its state was kept too.
  EXPECT_EQ(&Managers(), &registry);
  EXPECT_EQ(Managers().ATTRIBUTION_APP_TOKEN, "first");

  test_support::TempFolder otherFolder;
  EngineSettings otherSettings;
  // The second engine gets its own folder, declared before it so that the folder outlives it.
  otherSettings.dataFolder = otherFolder.path();
  Engine other(otherSettings);
  ZorbelManagers& otherRegistry = ZorbelManagers::Of(other.scene());
  EXPECT_NE(&otherRegistry, &registry);
  EXPECT_EQ(otherRegistry.ATTRIBUTION_APP_TOKEN, "");
  EXPECT_EQ(otherRegistry.gameObject().name(), ZorbelManagers::OBJECT_NAME);
}

TEST_F(ManagersTest, StartingTheServicesOfAGoneRegistryCreatesNothing) {
  RegisterHub();
  ZorbelManagers& registry = Managers();
  // The task is created while the registry lives but started only after the registry is freed, so
  // its body has to notice the loss itself. From the tick on, `registry` dangles and must not be
  // used.
  auto init = registry.Init();
  engine->scene().Destroy(registry.gameObject());
  engine->Tick(1.0f / 60.0f);  // freed at the end of the frame
  Zorbel::Task::TaskExtensions::Start(init);
  engine->Tick(1.0f / 60.0f);
  ASSERT_TRUE(init->IsSuccess());
  // A gone registry counts as a finished start with the result false, not as an error. The
  // template was registered, so its absence cannot explain why no AnalyticsManager object exists.
  EXPECT_FALSE(init->GetResult());
  EXPECT_EQ(engine->scene().Find("AnalyticsManager"), nullptr);
}

TEST_F(ManagersTest, TheDeploymentSettingsFileFeedsTheServicesAndNamesItsFaults) {
  const auto settings =
      DeploymentSettings::Load(std::filesystem::path(ZORBEL_CONTENT_DIR) / DeploymentSettings::FILE_NAME);
  EXPECT_EQ(settings.Backend.transport, "embedded");
  EXPECT_EQ(settings.AdsSdkKey.size(), 86u);
  for (const char* placement : {"AdsforSpin", "AdsforCoin", "doublecoin"}) {
    ASSERT_TRUE(settings.AdUnits.contains(placement)) << placement;
    EXPECT_EQ(settings.AdUnits.at(placement).size(), 16u);
  }
  EXPECT_EQ(settings.Attribution.appToken.size(), 12u);
  EXPECT_EQ(settings.AttributionTokens.size(), 28u);
  Managers().ApplySettings(settings);
  EXPECT_EQ(Managers().ATTRIBUTION_APP_TOKEN, settings.Attribution.appToken);
  EXPECT_EQ(Managers().ATTRIBUTION_SECRET_ID, 0) << "the repository's settings carry no secret";
  EXPECT_EQ(Zorbel::Ads::MediatedAdsManager::AdUnits, settings.AdUnits);
  EXPECT_EQ(LogInC::StoreName, "our website");
  EXPECT_EQ(LogInC::StoreUrl, "https://zorbel-park.example/download");

  // Without a store the prompts name Google Play (and open the game settings' page); a store without
  // an http or https address is refused.
  const auto noStore = folder / "no-store.json";
  // Starting from the shipped file keeps every other setting valid, so the results below depend on
  // the store entry alone.
  auto json =
      nlohmann::json::parse(std::ifstream(std::filesystem::path(ZORBEL_CONTENT_DIR) / DeploymentSettings::FILE_NAME));
  json.erase("store");
  // The temporary stream closes at the end of the statement, so the file is complete before Load
  // reads it.
  std::ofstream(noStore) << json.dump();
  Managers().ApplySettings(DeploymentSettings::Load(noStore));
  EXPECT_EQ(LogInC::StoreName, "Google Play");
  EXPECT_EQ(LogInC::StoreUrl, "");
  json["store"] = {{"name", "Shop"}, {"url", "file:///etc/passwd"}};
  std::ofstream(noStore) << json.dump();
  EXPECT_THROW(DeploymentSettings::Load(noStore), Zorbel::Base::ZbException);

  const auto broken = folder / "deployment.json";
  // Well-formed JSON with an ads section that lacks adUnits; the message must name both the file
  // and the missing key.
  std::ofstream(broken) << R"({"backend": {"transport": "embedded"}, "ads": {"sdkKey": "k"}})";
  try {
    DeploymentSettings::Load(broken);
    FAIL() << "no error";
  } catch (const Zorbel::Base::ZbException& error) {
    EXPECT_NE(error.Message().find("deployment.json"), std::string::npos);
    EXPECT_NE(error.Message().find("adUnits"), std::string::npos);
  }
}

TEST(DeploymentSecretTest, TheSecretParsesFromItsSettingAndAMalformedOneIsRefusedWithoutEchoingIt) {
  Zorbel::Analytics::AttributionSettings attribution;
  // The number before the colon becomes secretId, here 5, and the four after it fill secretInfo in
  // order.
  DeploymentSettings::ParseSecret("5:1785039789,476356722,519587780,1187829810", attribution);
  EXPECT_EQ(attribution.secretId, 5);
  EXPECT_EQ(attribution.secretInfo, (std::array<int64_t, 4>{1785039789, 476356722, 519587780, 1187829810}));

  // In turn: no colon, three numbers instead of four, a trailing comma, a wrong separator, an id
  // that is not a number, and extra text after the fourth number.
  for (const char* bad : {"5", "5:1,2,3", "5:1,2,3,4,", "5;1,2,3,4", "x:1,2,3,4", "5:1,2,3,4 9"}) {
    Zorbel::Analytics::AttributionSettings untouched;
    try {
      DeploymentSettings::ParseSecret(bad, untouched);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const Zorbel::Base::ZbException& error) {
      // For the input "5" this means the message may not contain that digit anywhere.
      EXPECT_EQ(error.Message().find(bad), std::string::npos) << "the message repeats the secret";
      EXPECT_NE(error.Message().find(DeploymentSettings::SECRET_VARIABLE), std::string::npos);
    }
    // A refused text leaves the id at its default, even where the part before the colon would
    // parse.
    EXPECT_EQ(untouched.secretId, 0);
  }
}

}  // namespace
