/*
 * Runs the park's model and controller against a backend double whose read and unlock callbacks
 * wait in one queue until they are delivered. The constructor loads the content and fills the
 * shop; StartPark then builds the engine, model, controller and domain, so the version and
 * beforeStart have to be set before it is called. Building actions take another path: sending a
 * batch raises its event at once, and the test then acknowledges or refuses it. Tick and the block
 * lookups need StartPark to have run.
 */
#include "tests/park/park_fixture.h"

#include <fstream>
#include <sstream>

#include "park/park_ids.h"

namespace park_test {

namespace {
// The controller tests need no view; the domain starts with this empty one.
class NoView : public Zorbel::MVC::BaseView {};
}  // namespace

using Zorbel::Platform::Engine;
using Zorbel::Platform::EngineSettings;

// The queue is emptied before the callbacks run, so one that asks again adds to a fresh queue and
// not to the one being walked.
void FakeParkBackend::Deliver() {
  auto now = std::move(answers);
  answers.clear();
  for (auto& answer : now) answer();
}

void FakeParkBackend::DeliverAll() {
  // The limit of 20 rounds ends a chain of callbacks that keeps asking, where an open loop would
  // hang the test.
  for (int i = 0; i < 20 && !answers.empty(); ++i) Deliver();
}

void FakeParkBackend::GetShopItems(std::function<void(const std::map<std::string, ShopItem>&)> OnReceivedItems) {
  // The shop is read at delivery, so a test can still change it after the request.
  answers.push_back([this, OnReceivedItems] { OnReceivedItems(shop); });
}

void FakeParkBackend::UnlockBuiding(const std::string& itemType, std::function<void()> OnOutcomeReceived) {
  unlocks.push_back(itemType);
  answers.push_back([OnOutcomeReceived] { OnOutcomeReceived(); });
}

void FakeParkBackend::GetBuildingList(std::function<void(const std::vector<std::string>&)> OnBuildingListReceived) {
  ++inventoryReads;
  answers.push_back([this, OnBuildingListReceived] { OnBuildingListReceived(inventory); });
}

void FakeParkBackend::BuildingItemRequest(const std::string& actionRequest, const std::string& itemId) {
  queued.push_back({actionRequest, itemId});
}

void FakeParkBackend::ForceSendRequests() {
  if (queued.empty()) return;
  // The batch is recorded and the queue cleared before the event, so a listener sees the batch in
  // sentBatches and can queue new actions without losing them.
  sentBatches.push_back(queued);
  queued.clear();
  Zorbel::Online::BackendConnector::MergeRequestSent.Invoke();
}

void FakeParkBackend::GetPlayerData(const std::string&, const std::vector<std::string>& keys,
                                    std::function<void(const Zorbel::Online::PlayerDataMap&)> OnDataRecieved) {
  answers.push_back([this, keys, OnDataRecieved] {
    Zorbel::Online::PlayerDataMap answer;
    for (const auto& key : keys) {
      // A key with no stored value is left out of the answer and not returned as empty.
      if (playerData.count(key)) answer[key] = playerData[key];
    }
    OnDataRecieved(answer);
  });
}

ParkFixture::ParkFixture() {
  assets = Zorbel::Data::ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR);
  const Zorbel::Data::DataTable& catalogue = assets.Table("BuildingXpTable");
  for (int row = 0; row < catalogue.NoOfRows(); ++row) {
    const auto itemId = catalogue.CellValue<std::string>(row, "ItemId[id]");
    // Ids ending in "_0" stay out of the shop: 1_0 is skipped, while 1_1 and 1_10 are kept.
    if (itemId.size() > 2 && itemId.substr(itemId.size() - 2) == "_0") continue;
    backend.shop.emplace(itemId, ShopItem(itemId, std::to_string(catalogue.CellValue<int64_t>(row, "Price")),
                                          catalogue.CellValue<std::string>(row, "DisplayName")));
  }
  assets.Field<Zorbel::Data::DataFieldString>("PlayerCoins").SetValue("100000");
  SetLevel(1);
}

// Members die in reverse order, which would take the backend and assets before the engine.
// Resetting it first ends the park's objects while what they point to still exists.
ParkFixture::~ParkFixture() { engine.reset(); }

void ParkFixture::StartPark() {
  EngineSettings settings;
  settings.dataFolder = folder;
  settings.contentFolder = ZORBEL_CONTENT_DIR;
  settings.version = version;
  settings.seed = 3;
  engine = std::make_unique<Engine>(settings);
  auto& object = engine->scene().CreateGameObject("ThemePark");
  model = &object.AddComponent<ThemeParkM>();
  controller = &object.AddComponent<ThemeParkC>();
  FillParkModel(*model, assets, {&dragging, &shopOpened, errors});
  model->SavedParkSetUp.Attach(&engine->files(), "TEST", version);
  controller->UseBackend(&backend, &backend, &backend);
  // The model is filled and the save attached by now, but the domain does not exist yet, so
  // changes made here are in place when it starts.
  if (beforeStart) beforeStart();
  auto& domain = object.AddComponent<ThemePark>();
  domain.SetParts(model, controller, &object.AddComponent<NoView>());
  Tick(2);
}

void ParkFixture::Tick(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine->Tick(dt);
}

void ParkFixture::Settle() { backend.DeliverAll(); }

// Only the event is raised; the double's inventory stays as the test left it.
void ParkFixture::AcknowledgeBatch() { Zorbel::Online::BackendConnector::MergeRequestReceived.Invoke(); }

void ParkFixture::RefuseBatch() { errors->Type.SetValue(Zorbel::Online::ErrorType::MERGE_ERROR); }

std::string ParkFixture::InternalOn(const std::string& blockId) const { return model->ParkBuildings[blockId]; }

std::string ParkFixture::BuildingOn(const std::string& blockId) const {
  const std::string id = InternalOn(blockId);
  // A block leads to an internal id and that to an item id; a free block stops before the second
  // lookup.
  return id.empty() ? "" : model->AllBuildings[id];
}

void ParkFixture::SetLevel(int level) { assets.Field<Zorbel::Data::DataFieldInt>("PlayerLevel").SetValue(level); }

void ParkFixture::SetCoins(const std::string& coins) {
  assets.Field<Zorbel::Data::DataFieldString>("PlayerCoins").SetValue(coins);
}

// Binary mode keeps line ends as stored. A missing file reads as an empty string.
std::string ParkFixture::ReadFile(const std::string& name) const {
  std::ifstream in(folder / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ParkFixture::WriteFile(const std::string& name, const std::string& text) const {
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // method returns.
  std::ofstream(folder / name, std::ios::binary) << text;
}

}  // namespace park_test
