/*
 * Runs a whole game for the park tests against a real backend kept in SQLite, reached either
 * inside the process or over local HTTP. The constructor replaces the game's Sdk before login, and
 * StartGame then plays through login and the slot screen until the park accepts input. Gestures go
 * in as pointer events with frames run between them, so the game handles them as it would a
 * player's. The queries read either the client's model or the backend's record; SyncWithBackend
 * has to settle the channel before the two can be compared.
 */
#include "tests/park/park_run.h"

#include <stdexcept>

#include "online/backend_connector.h"
#include "park/block.h"
#include "park/park_ids.h"
#include "online/sdk/backend_client.h"
#include "online/sdk/backend_sdk.h"
#include "online/sdk/embedded_transport.h"
#include "online/sdk/http_transport.h"
#include "server/backend.h"
#include "server/game_content.h"
#include "server/sqlite_storage.h"
#include "platform/engine.h"
#include "platform/graphics/screen.h"
#include "desktop/sdl_renderer.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/camera.h"
#include "tests/support/common_layer_player.h"

namespace park_test {

using namespace Zorbel::Platform;

namespace {
// Built in a function because the base class needs the finished settings before the constructor's
// body runs. The fixed seed gives each run the same starting point for random draws.
test_support::WholeGameSettings RunSettings(const std::filesystem::path& folder, int width, int height) {
  test_support::WholeGameSettings settings;
  settings.width = width;
  settings.height = height;
  settings.seed = 7;
  settings.dataFolder = folder;
  return settings;
}
}  // namespace

ParkRun::ParkRun(const std::filesystem::path& folder, ParkBackend link, int width, int height)
    : WholeGame(RunSettings(folder, width, height)) {
  engine->SetTriggerStep(std::make_unique<TriggerContacts>());
  // The deployment's backend, in developer mode so that the test may hand out coins.
  using namespace Zorbel::Server;
  _backend = std::make_shared<Backend>(std::make_shared<SqliteStorage>((dataFolder() / "backend.db").string()),
                                       GameContent::Load(ZORBEL_CONTENT_DIR), [] {
                                         BackendOptions options;
                                         options.developerMode = true;
                                         return options;
                                       }());
  // Read before either branch replaces the Sdk, since the new client needs the same title id.
  const std::string titleId = assets->Sdk->TitleId();
  if (link == ParkBackend::Embedded) {
    assets->Sdk = std::make_shared<BackendClient>(std::make_unique<EmbeddedTransport>(*engine, _backend), titleId);
    return;
  }
  HttpSettings settings;
  // Port 0 lets the system pick a free port, so parallel runs don't collide. The number is known
  // only after Start, which is why the client's address is built below it.
  settings.port = 0;
  settings.workerThreads = 2;
  _server = std::make_unique<HttpFront>(*_backend, settings);
  _server->Start();
  HttpTransportSettings client{"http://127.0.0.1:" + std::to_string(_server->Port())};
  assets->Sdk = std::make_shared<BackendClient>(std::make_unique<HttpTransport>(engine->scheduler(), client), titleId);
  assets->PaceToWallClock = true;
}

// Each stage must succeed before the next begins, and a timeout in one returns false. The last
// wait also covers the time before the model exists, hence the null check ahead of its fields.
bool ParkRun::StartGame() {
  StartLogin();
  if (!Until([&] { return engine->scene().name() == GameScenes::MAIN_SCENE; }, 15.0f)) return false;
  if (!ReachThePark()) return false;
  return Until(
      [&] {
        auto* model = engine->scene().FindObjectOfType<ThemeParkM>(true);
        return model && model->ShopDataReady.Value() && !model->ParkInputLocked.Value() &&
               model->SavedParkSetUp.BuildingOnBlock.has_value();
      },
      15.0f);
}

// As a player does after the start: through the daily popup to the slot screen, then the switch
// button to the park.
bool ParkRun::ReachThePark() {
  test_support::CommonLayerPlayer player = CommonLayer();
  return player.ReachTheSlotScreen() && player.SwitchToThePark();
}

// Counts 60 frames to a second and rounds to the nearest frame: 0.33 s is 19.8 frames, so 20 are
// run where plain truncation would give 19.
void ParkRun::Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

// These four dereference the search result directly, so call them only while the park scene holds
// the object, as it does after StartGame has returned true.
ThemeParkM& ParkRun::Model() const { return *engine->scene().FindObjectOfType<ThemeParkM>(true); }
ThemeParkC& ParkRun::Controller() const { return *engine->scene().FindObjectOfType<ThemeParkC>(true); }
ThemeParkV& ParkRun::View() const { return *engine->scene().FindObjectOfType<ThemeParkV>(true); }
ParkShopView& ParkRun::Shop() const { return *engine->scene().FindObjectOfType<ParkShopView>(true); }

// Corners 0 and 2 are diagonal, so their mean is the centre: (100, 200) and (300, 260) give (200,
// 230). Interface corners serve as screen points as they are, while a world object has to be
// projected through the main camera.
Vector2 ParkRun::ScreenOf(GameObject& object) const {
  if (auto* rect = object.GetComponent<RectTransform>()) {
    const auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
  }
  const Vector3 screen = Camera::main()->WorldToScreenPoint(object.transform().position());
  return {screen.x, screen.y};
}

Vector2 ParkRun::BlockPoint(const std::string& blockId) const {
  Block* block = View().BlockOf(blockId);
  return ScreenOf(block->gameObject());
}

Vector2 ParkRun::BuildingPoint(const std::string& internalId) const {
  return ScreenOf(View().BuildingOf(internalId)->gameObject());
}

// The way is cleared before the finger goes down, as anything covering the point would take the
// press. The frame afterwards lets the game handle the press before a move or release follows.
void ParkRun::Press(int64_t finger, Vector2 point) {
  CommonLayer().ClearTheWayTo(point);
  pointer().PointerDown(finger, point);
  Frames(1);
}

void ParkRun::Move(int64_t finger, Vector2 point) {
  pointer().PointerMove(finger, point);
  Frames(1);
}

void ParkRun::Release(int64_t finger, Vector2 point) {
  pointer().PointerUp(finger, point);
  Frames(1);
}

void ParkRun::Tap(Vector2 point) {
  Press(0, point);
  Release(0, point);
}

// Moves in eight equal steps, one frame each: from x 100 to 180 the finger visits 110, 120 and so
// on up to 180. Counting starts at 1 because Press has already touched the starting point. The
// extra frame holds the finger on the target before it lifts.
void ParkRun::Drag(Vector2 from, Vector2 to, int64_t finger) {
  Press(finger, from);
  constexpr int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    Move(finger, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  Frames(1);
  Release(finger, to);
  Frames(2);
}

// Flushes again at each check, so actions queued during the wait don't sit out the batching
// window. An idle channel isn't enough: queued buildings, locked input or a running construction
// also keep it waiting. Returns false after 20 seconds.
bool ParkRun::SyncWithBackend() {
  ParkRequestChannel& channel = Controller().Channel();
  return Until(
      [&] {
        if (!channel.IsIdle()) channel.Flush();
        return channel.IsIdle() && Model().CreateBuildingsQueue.empty() && !Model().ParkInputLocked.Value() &&
               !View().IsConstructing();
      },
      20.0f);
}

// Sorted so that tests can compare without depending on the backend's order; an item owned twice
// appears twice. An error or timeout gives an empty list, the same as an empty inventory.
std::vector<std::string> ParkRun::BackendInventory() {
  std::vector<std::string> items;
  bool done = false;
  assets->Sdk->GetUserInventory(
      [&](const std::vector<InventoryItem>& answer) {
        for (const auto& item : answer) items.push_back(item.itemId);
        done = true;
      },
      [&](const BackendError&) { done = true; });
  Until([&] { return done; }, 5.0f);
  std::sort(items.begin(), items.end());
  return items;
}

// Needs a logged-in player, whose id it reads from the game's data. The total stays text, and is
// empty if the request fails or no coins are recorded.
std::string ParkRun::BackendCoins() {
  std::string coins;
  bool done = false;
  const std::string playerId = assets->Data.Field<Zorbel::Data::DataFieldString>("PlayerId").Value();
  assets->Sdk->GetUserData(
      playerId, {"coins"},
      [&](const DataResult& answer) {
        if (answer.Data && answer.Data->count("coins")) coins = answer.Data->at("coins");
        done = true;
      },
      [&](const BackendError&) { done = true; });
  Until([&] { return done; }, 5.0f);
  return coins;
}

// True means only that an answer arrived; its content isn't examined. On an error or timeout the
// caller's answer is left unchanged.
bool ParkRun::CallFunction(const std::string& name, const nlohmann::json& args, nlohmann::json& answer) {
  bool done = false, ok = false;
  assets->Sdk->ExecuteFunction(
      name, args,
      [&](const nlohmann::json& result) {
        answer = result;
        ok = done = true;
      },
      [&](const BackendError&) { done = true; });
  Until([&] { return done; }, 5.0f);
  return ok;
}

// The client's total is set from the backend's answer, which keeps both sides equal. If the call
// fails, neither the field nor the display data is touched here.
void ParkRun::GiveCoins(int coins) {
  nlohmann::json answer;
  if (CallFunction("coinCheat", {{"noOfCoins", coins}}, answer)) {
    assets->Data.Field<Zorbel::Data::DataFieldString>("PlayerCoins").SetValue(answer["coin"].get<std::string>());
  }
}

// Goes from block to internal id to item id, and leaves empty blocks out.
std::map<std::string, std::string> ParkRun::Layout() const {
  std::map<std::string, std::string> layout;
  for (const auto& [blockId, internalId] : Model().ParkBuildings) {
    if (!internalId.empty()) layout[blockId] = Model().AllBuildings[internalId];
  }
  return layout;
}

// Level 0 marks a placeholder, which isn't owned: a park with 1_1, 1_1, 1_2 and 2_0 gives 1_1
// twice and 1_2 once.
std::map<std::string, int> ParkRun::OwnedCounts() const {
  std::map<std::string, int> counts;
  for (const auto& [blockId, itemId] : Layout()) {
    if (ParkIds::Split(itemId)->Level >= 1) ++counts[itemId];
  }
  return counts;
}

// Attaches a renderer for a single frame. It is detached before the target it draws into is
// destroyed at the end of the function, and the engine is left with no renderer.
void ParkRun::Picture(const std::filesystem::path& file) {
  SoftwareTarget target(engine->screen().width(), engine->screen().height());
  engine->SetRenderer(std::make_unique<SdlRenderer>(target.renderer()));
  Frames(1);
  engine->SetRenderer(nullptr);
  target.SavePng(file.string());
}

}  // namespace park_test
