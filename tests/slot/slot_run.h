#pragma once
// One run of the whole game up to the slot screen, headless with a hand-stepped clock against the
// embedded backend: the real login, the real main scene, pointer events on the real buttons. The
// backend's spin answers can be held back, dropped or passed; a second backend over the same database,
// in developer mode, grants spins and reads the player's stored data.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/sdk/backend_sdk.h"
#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "desktop/software_target.h"
#include "scenes/game_scenes.h"
#include "server/backend.h"
#include "slot/slot.h"
#include "tests/support/common_layer_player.h"

namespace SlotTest {

// Passes every call to the embedded backend; "doSpin" can instead be held until released or dropped.
class SpinSteeringSdk : public Zorbel::Platform::BackendSdk {
 public:
  explicit SpinSteeringSdk(std::shared_ptr<Zorbel::Platform::BackendSdk> inner) : _inner(std::move(inner)) {}
  enum class Spin { Pass, Hold, Drop } spin = Spin::Pass;
  // Every "doSpin" answer, in order.
  std::vector<nlohmann::json> answers;
  // When set, answers "doSpin" in place of the backend (the developer backend's cheat spins); the answer
  // is delivered by the next DeliverAnswers, as a backend answers after the call.
  std::function<nlohmann::json(const nlohmann::json& args)> answerSpin;
  void DeliverAnswers();

  void LoginWithAndroidDeviceID(const std::string& deviceId, bool create,
                                std::function<void(const Zorbel::Platform::LoginResult&)> ok,
                                Zorbel::Platform::BackendErrorCallback error) override;
  bool IsClientLoggedIn() const override { return _inner->IsClientLoggedIn(); }
  void ExecuteFunction(const std::string& name, const nlohmann::json& args, std::function<void(const nlohmann::json&)> ok,
                       Zorbel::Platform::BackendErrorCallback error) override;
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   std::function<void(const Zorbel::Platform::DataResult&)> ok,
                   Zorbel::Platform::BackendErrorCallback error) override;
  void GetTitleData(const std::vector<std::string>& keys, std::function<void(const Zorbel::Platform::DataResult&)> ok,
                    Zorbel::Platform::BackendErrorCallback error) override;
  void GetUserInventory(std::function<void(const std::vector<Zorbel::Platform::InventoryItem>&)> ok,
                        Zorbel::Platform::BackendErrorCallback error) override;
  void GetCatalogItems(std::function<void(const std::vector<Zorbel::Platform::CatalogItem>&)> ok,
                       Zorbel::Platform::BackendErrorCallback error) override;
  const std::string& TitleId() const override { return _inner->TitleId(); }
  // Sends the held spin now.
  void ReleaseHeldSpin();

 private:
  std::shared_ptr<Zorbel::Platform::BackendSdk> _inner;
  std::function<void()> _held;
  std::function<void()> _answer;
};

class SlotRun {
 public:
  // With a picture of `width` x `height` when `drawn`.
  explicit SlotRun(bool drawn = false, int width = 540, int height = 960);
  ~SlotRun();

  bool StartToSlotScreen();
  // What the player does about the common layer's popup and panels on the way.
  test_support::CommonLayerPlayer CommonLayer();
  void RunFrames(int frames);
  bool RunUntil(const std::function<bool()>& done, float seconds);

  SlotMachineM& Model() const { return *_model; }
  SlotMachineV& View() const { return *_view; }
  SlotMachineC& Controller() const { return *_controller; }
  SlotHud& Hud() const { return *_hud; }
  // Presses and releases the pointer at the centre of a screen element (a path under the slot screen).
  void Press(const std::string& element);
  void Release(const std::string& element);
  void Click(const std::string& element);
  // The player's data as the backend stores it.
  std::map<std::string, std::string> StoredPlayerData();
  // Adds spins on the backend (developer function) and has the controller re-read them.
  void GrantSpins(int spins);
  // From now on every spin is played by the developer backend with the bonus cheat of `bonusType`.
  void CheatBonusSpins(int bonusType);
  // While true, every frame of RunFrames and RunUntil plays a running mini game as a player would: it taps the next
  // cannon and, at the result, presses Continue (or the doubling advert first, when doubleMiniGames).
  bool playMiniGames = true;
  bool doubleMiniGames = false;
  void SavePicture(const std::filesystem::path& file);

  std::shared_ptr<SpinSteeringSdk> sdk;
  std::unique_ptr<Zorbel::Platform::Engine> engine;
  std::shared_ptr<GameScenes::SharedAssets> assets;

 private:
  Zorbel::Platform::Vector2 CentreOf(const std::string& element) const;
  void PlayMiniGameStep();

  std::filesystem::path _folder;
  std::optional<Zorbel::Platform::SoftwareTarget> _target;
  std::unique_ptr<Zorbel::Platform::PointerInput> _pointer;
  std::unique_ptr<Zorbel::Server::Backend> _developer;
  std::string _ticket;
  SlotMachineM* _model = nullptr;
  SlotMachineV* _view = nullptr;
  SlotMachineC* _controller = nullptr;
  SlotHud* _hud = nullptr;
};

// The visible board, bottom row first, that the content tools' cascade model leaves after playing
// `result` (its outcomes) on the published board `board` (with padding).
std::string ReplayedFinalBoard(const std::string& board, const nlohmann::ordered_json& result, int width, int height);

}  // namespace SlotTest
