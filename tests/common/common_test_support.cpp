/*
 * Replaces the backend and the advert service with in-memory versions and builds the world that
 * the common layer's tests run in. A request made through HandBackend is logged and its callback
 * parked until the test calls Answer, while advert calls return tasks that finish on their own.
 * CommonWorld's constructor loads the content and sets the player's starting values; Build has to
 * follow before model, controller or view is used, because they are null until then. The model
 * holds pointers to the world's fields and flags, so the tests and the domain work on the same
 * values.
 */
#include "tests/common/common_test_support.h"

#include "data/content_loader.h"
#include "online/backend_connector.h"
#include "platform/scene.h"
#include "services/audio_manager.h"
#include "startup/zorbel_managers.h"

namespace common_test {

using namespace Zorbel::Platform;
using Zorbel::Data::DataFieldInt;
using Zorbel::Data::DataFieldString;
using Zorbel::Online::BackendConnector;
using Zorbel::Online::JsonObject;

// The count is cleared before the event is raised, so a listener that calls back in here finds
// nothing queued and cannot send the same actions twice. batchesSent counts batches, not actions:
// three queued actions make one.
void HandBackend::ForceSendRequests() {
  if (queuedActions == 0) return;
  queuedActions = 0;
  ++batchesSent;
  BackendConnector::MergeRequestSent.Invoke();
}

void HandBackend::ConfirmBatch() { BackendConnector::MergeRequestReceived.Invoke(); }

// Answer takes from pending only, while the log keeps its entry until a test clears it, so
// positions in the two lists need not match.
void HandBackend::ClaimAdsReward(bool spinReward, std::function<void(const JsonObject&)> callback) {
  requests.push_back(spinReward ? "adsRewardRequest spin" : "adsRewardRequest coin");
  pending.push_back(std::move(callback));
}

void HandBackend::SetDailyBonusId(int id, std::function<void(const JsonObject&)> callback) {
  requests.push_back("testDailyLogin " + std::to_string(id));
  pending.push_back(std::move(callback));
}

void HandBackend::TryRequestDailyBonus(std::function<void(const JsonObject&)> callback) {
  requests.push_back("dailyLoginRequest");
  pending.push_back(std::move(callback));
}

// The callback leaves the queue before it runs, so it may make a new request without disturbing
// the one being answered. A request must be waiting: front() on an empty deque is undefined.
void HandBackend::Answer(const JsonObject& answer) {
  auto callback = std::move(pending.front());
  pending.pop_front();
  callback(answer);
}

namespace {
std::shared_ptr<Zorbel::Task::ZbTaskBase> Done() {
  return std::make_shared<Zorbel::Task::ZbTask<bool>>(
      [](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<bool> { co_return true; });
}
}  // namespace

std::shared_ptr<Zorbel::Task::ZbTaskBase> PickedAds::Init() { return Done(); }
std::shared_ptr<Zorbel::Task::ZbTaskBase> PickedAds::LoadAd(const std::string&) { return Done(); }
std::shared_ptr<Zorbel::Task::ZbTaskBase> PickedAds::LoadBanner(const std::string&) { return Done(); }
std::shared_ptr<Zorbel::Task::ZbTaskBase> PickedAds::ShowBanner(const std::string&) { return Done(); }

// The result is copied when the advert is shown, so changing it afterwards affects only later
// adverts.
std::shared_ptr<Zorbel::Task::ZbTask<Zorbel::Ads::ShowAdResult>> PickedAds::ShowAd(const std::string& placementId) {
  shown.push_back(placementId);
  const Zorbel::Ads::ShowAdResult picked = result;
  return std::make_shared<Zorbel::Task::ZbTask<Zorbel::Ads::ShowAdResult>>(
      [picked](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<Zorbel::Ads::ShowAdResult> { co_return picked; });
}

CommonWorld::CommonWorld(const std::filesystem::path& folder) {
  EngineSettings settings;
  settings.dataFolder = folder.empty() ? _freshFolder.path() : folder;
  settings.contentFolder = ZORBEL_CONTENT_DIR;
  settings.seed = 3;
  _engine = std::make_unique<Engine>(settings);
  data = Zorbel::Data::ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR);
  // Expected totals in the tests build on these values: 1000 coins plus rewards of 280 and 300
  // make 1580. Coins are text because a total may outgrow the integer types.
  data.Field<DataFieldString>("PlayerCoins").SetValue("1000");
  data.Field<DataFieldInt>("PlayerSpins").SetValue(30);
  data.Field<DataFieldInt>("PlayerLevel").SetValue(1);
  data.Field<DataFieldInt>("PlayerXp").SetValue(0);
  ZorbelManagers::Of(_engine->scene()).AdsManager = ads;
  CommonV::SceneReady = false;
}

// The engine goes first, so whatever its objects do on their way out happens before the statics
// are cleared. Those statics outlive this world and would otherwise carry over into the next
// test's.
CommonWorld::~CommonWorld() {
  _engine.reset();
  CommonV::SceneReady = false;
  Zorbel::Audio::PlaySfxOnInvoke::SceneReady = nullptr;
}

void CommonWorld::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) _engine->Tick(dt);
}

void CommonWorld::Build() {
  auto& root = _engine->scene().CreateGameObject("Common");
  model = &root.AddComponent<CommonM>();
  model->AdsRewardTable = &data.Table("AdsRewardTable");
  model->RateGamePlayerLevel = &data.Field<DataFieldInt>("RateGamePlayerLevel");
  model->PlayerCoins = &data.Field<DataFieldString>("PlayerCoins");
  model->PlayerXp = &data.Field<DataFieldInt>("PlayerXp");
  model->PlayerLevel = &data.Field<DataFieldInt>("PlayerLevel");
  model->PlayerId = &data.Field<DataFieldString>("PlayerId");
  model->PlayerSpins = &data.Field<DataFieldInt>("PlayerSpins");
  model->LevelUpTable = &data.Table("LevelUpTable");
  model->LevelUpXpReq = &data.Field<DataFieldInt>("LevelUpXpReq");
  model->LevelUpLv = &data.Field<DataFieldInt>("LevelUpLv");
  model->LevelUpRewardGroupId = &data.Field<DataFieldInt>("LevelUpRewardGroupId");
  model->RewardGroupTable = &data.Table("RewardGroupTable");
  model->RewardItemTable = &data.Table("RewardItemTable");
  model->BuildingTypeUnlockTable = &data.Table("BuildingTypeUnlockTable");
  model->BlockUnlockTable = &data.Table("BlockUnlockByLvlTable");
  model->DailyLoginTable = &data.Table("DailyLoginTable");
  model->Language = &data.Language("LanguageData");
  model->ErrorTracker = errors;
  model->IsSlotMachineIdle = &slotIdle;
  model->IsDraggingBuilding = &dragging;
  model->IsShopOpened = &shopOpen;
  controller = &root.AddComponent<CommonC>();
  // All three interfaces lead to the same object, so every kind of request lands in one log in the
  // order it was made.
  controller->_iMerge = &backend;
  controller->_iAds = &backend;
  controller->_iDailyLogin = &backend;
  view = &root.AddComponent<CommonV>();
  root.AddComponent<Common>().SetParts(model, controller, view);
  // The start and the first screen's transition.
  Run(6);
}

}  // namespace common_test
