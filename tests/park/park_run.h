#pragma once
// The whole game, headless with a hand-stepped clock, against the embedded backend: log-in, the main
// scene and the park, driven through the engine's pointer input (presses, drags and releases at the
// screen points of the real buildings, blocks and buttons) with the trigger contacts running.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "park/building.h"
#include "park/park_shop_view.h"
#include "park/theme_park_c.h"
#include "park/theme_park_m.h"
#include "park/theme_park_v.h"
#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "desktop/software_target.h"
#include "scenes/game_scenes.h"
#include "server/backend.h"
#include "server/http_front.h"
#include "tests/support/whole_game.h"

namespace park_test {

// How the run reaches its backend: in process, or over HTTP to a game server on a loopback port (the
// same backend code and database file; the run then paces its game time to the wall clock).
enum class ParkBackend { Embedded, Http };

class ParkRun : public test_support::WholeGame {
 public:
  explicit ParkRun(const std::filesystem::path& folder, ParkBackend link = ParkBackend::Embedded, int width = 540,
                   int height = 960);
  // Ends the run the way a killed process does: no pause, no quit, nothing saved on the way out
  // (the game server stops first; what it has not answered is lost).
  ~ParkRun() override = default;

  // Logs in and waits until the park has checked its layout and its shop is ready.
  bool StartGame();
  // From the slot screen the common layer opens on, through the daily popup, to the park.
  bool ReachThePark();
  // The park tests' names for RunFrames and RunUntil; Seconds rounds to the nearest frame.
  void Frames(int frames) { RunFrames(frames); }
  void Seconds(float seconds);
  bool Until(const std::function<bool()>& done, float seconds = 10.0f) { return RunUntil(done, seconds); }

  ThemeParkM& Model() const;
  ThemeParkC& Controller() const;
  ThemeParkV& View() const;
  ParkShopView& Shop() const;

  Zorbel::Platform::Vector2 ScreenOf(Zorbel::Platform::GameObject& object) const;
  Zorbel::Platform::Vector2 BlockPoint(const std::string& blockId) const;
  Zorbel::Platform::Vector2 BuildingPoint(const std::string& internalId) const;
  void Tap(Zorbel::Platform::Vector2 point);
  void TapObject(Zorbel::Platform::GameObject& object) { Tap(ScreenOf(object)); }
  // Presses at `from`, moves to `to` over some frames, holds a frame and releases.
  void Drag(Zorbel::Platform::Vector2 from, Zorbel::Platform::Vector2 to, int64_t finger = 0);
  void Press(int64_t finger, Zorbel::Platform::Vector2 point);
  void Move(int64_t finger, Zorbel::Platform::Vector2 point);
  void Release(int64_t finger, Zorbel::Platform::Vector2 point);

  // Sends what the park holds and waits for the backend's answers.
  bool SyncWithBackend();
  // The backend's own record: owned item ids and coins.
  std::vector<std::string> BackendInventory();
  std::string BackendCoins();
  void GiveCoins(int coins);
  Zorbel::Online::GameError& Errors() const { return *assets->ErrorTracker; }
  // Item id per block of the park on screen (only blocks with a building), and counts per item id of
  // level 1 and above.
  std::map<std::string, std::string> Layout() const;
  std::map<std::string, int> OwnedCounts() const;
  // Saves a picture of the next frame.
  void Picture(const std::filesystem::path& file);

 private:
  std::shared_ptr<Zorbel::Server::Backend> _backend;
  std::unique_ptr<Zorbel::Server::HttpFront> _server;
  bool CallFunction(const std::string& name, const nlohmann::json& args, nlohmann::json& answer);
};

}  // namespace park_test
