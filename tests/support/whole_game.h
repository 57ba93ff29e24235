#pragma once
// One run of the whole game for a test: the real scenes and content art on an engine with a hand-stepped
// clock (frames of 1/60 s), against the embedded backend the scenes register, on a 540 x 960 screen or
// one of the given size, optionally drawn into a software picture. The run's data lives in a fresh
// folder of its own, or in the caller's folder (to play a second run over what the first one stored).
// Taps go through the engine's pointer input.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/software_target.h"
#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "scenes/game_scenes.h"
#include "tests/support/common_layer_player.h"
#include "tests/support/temp_folder.h"

namespace test_support {

struct WholeGameSettings {
  uint32_t seed = 3;
  std::string version = "0.1.0";
  // Empty: a fresh folder, removed with the run.
  std::filesystem::path dataFolder;
  int width = 540;
  int height = 960;
  // Draw every frame into a software picture of the screen's size.
  bool drawn = false;
  // Play against this zorbel-server (http://host:port) instead of the embedded backend.
  std::optional<std::string> serverUrl;
};

class WholeGame {
 public:
  explicit WholeGame(const WholeGameSettings& settings);
  virtual ~WholeGame();
  WholeGame(const WholeGame&) = delete;
  WholeGame& operator=(const WholeGame&) = delete;

  // Loads the login scene: the game starts as a player's does.
  void StartLogin();
  void RunFrames(int frames);
  void RunSeconds(float seconds);
  // Called before every frame that RunFrames and RunUntil tick: what a runner does each frame as a
  // player would (nothing here).
  virtual void BeforeFrame() {}
  // Ticks frames until `done` holds or `seconds` of game time have passed; whether `done` holds.
  bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f);
  bool InMainScene() const;
  // Quits as the game's runner does: the quit notice, then ticks until the quit work is done or
  // its deadline passes; whether it was done.
  bool Quit();

  const std::filesystem::path& dataFolder() const { return _folder; }
  // The engine's pointer input (made on first use).
  Zorbel::Platform::PointerInput& pointer();
  // What the player does about the common layer's popup and panels (taps through pointer()).
  CommonLayerPlayer CommonLayer();
  bool drawn() const { return _picture.has_value(); }
  // The picture of a drawn run.
  Zorbel::Platform::SoftwareTarget& picture() { return *_picture; }
  const Zorbel::Platform::SoftwareTarget& picture() const { return *_picture; }

  std::unique_ptr<Zorbel::Platform::Engine> engine;
  std::shared_ptr<GameScenes::SharedAssets> assets;

 private:
  TempFolder _freshFolder;
  std::filesystem::path _folder;
  std::optional<Zorbel::Platform::SoftwareTarget> _picture;
  std::unique_ptr<Zorbel::Platform::PointerInput> _pointer;
};

}  // namespace test_support
