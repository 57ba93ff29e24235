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
#include "tests/support/pass_through_sdk.h"
#include "tests/support/whole_game.h"

namespace SlotTest {

// Passes every call to the embedded backend; "doSpin" can instead be held until released or dropped.
class SpinSteeringSdk : public test_support::PassThroughSdk {
 public:
  using PassThroughSdk::PassThroughSdk;
  enum class Spin { Pass, Hold, Drop } spin = Spin::Pass;
  // Every "doSpin" answer, in order.
  std::vector<nlohmann::json> answers;
  // When set, answers "doSpin" in place of the backend (the developer backend's cheat spins); the answer
  // is delivered by the next DeliverAnswers, as a backend answers after the call.
  std::function<nlohmann::json(const nlohmann::json& args)> answerSpin;
  void DeliverAnswers();

  void ExecuteFunction(const std::string& name, const nlohmann::json& args,
                       std::function<void(const nlohmann::json&)> ok,
                       Zorbel::Platform::BackendErrorCallback error) override;
  // Sends the held spin now.
  void ReleaseHeldSpin();

 private:
  std::function<void()> _held;
  std::function<void()> _answer;
};

class SlotRun : public test_support::WholeGame {
 public:
  // With a picture of `width` x `height` when `drawn`.
  explicit SlotRun(bool drawn = false, int width = 540, int height = 960);

  bool StartToSlotScreen();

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
  // Writes one value of the player's stored data straight into the backend's database (a test's short
  // cut to a state the game reaches only after long play, such as the level that unlocks quests).
  void WriteStoredPlayerData(const std::string& key, const std::string& value);
  // From now on every spin is played by the developer backend with the bonus cheat of `bonusType`.
  void CheatBonusSpins(int bonusType);
  // While true, every frame of RunFrames and RunUntil plays a running mini game as a player would: it taps the next
  // cannon and, at the result, presses Continue (or the doubling advert first, when doubleMiniGames).
  bool playMiniGames = true;
  bool doubleMiniGames = false;
  void SavePicture(const std::filesystem::path& file);

  std::shared_ptr<SpinSteeringSdk> sdk;

 private:
  Zorbel::Platform::Vector2 CentreOf(const std::string& element) const;
  void BeforeFrame() override;
  void PlayMiniGameStep();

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
