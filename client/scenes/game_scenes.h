#pragma once
// The scene wiring of the start of the game: the shared assets (content data fields and tables, the
// one GameError), the backend SDK chosen by the deployment settings, the login scene, the
// "AnalyticsManager" template and the main scene "MainThemePark" with its common, slot and park
// roots (their screens are added to those roots as they are built).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/data_assets.h"
#include "foundation/flag_object.h"
#include "online/game_error.h"
#include "startup/deployment_settings.h"

namespace Zorbel::Platform {
class Engine;
}

namespace GameScenes {

inline constexpr const char* LOGIN_SCENE = "Login";
inline constexpr const char* MAIN_SCENE = "MainThemePark";

// What every screen of the run shares.
struct SharedAssets {
  // The content folder the run reads (layouts, tables, art).
  std::filesystem::path Content;
  Zorbel::Data::DataAssets Data;
  std::shared_ptr<Zorbel::Online::GameError> ErrorTracker = std::make_shared<Zorbel::Online::GameError>();
  // The flags that let one screen read another's state: the slot machine is idle (written by the slot
  // controller), a building is being dragged and the shop is open (written by the park); the common
  // layer reads all three to decide whether the view may switch.
  FlagObject SlotMachineIdle{true};
  FlagObject ParkDraggingBuilding;
  FlagObject ParkShopOpened;
  // Against a game server over the network, frames are paced to the wall clock (see RealTimePacer):
  // `WallClockPace` game seconds to a wall-clock second (a test may run its paced game faster, as long
  // as the server's answers still come well within the game's time-outs).
  bool PaceToWallClock = false;
  double WallClockPace = 1.0;
  // The backend SDK the scenes' connector talks through (tests may wrap it before a scene loads).
  std::shared_ptr<Zorbel::Platform::BackendSdk> Sdk;
};

// Loads the content's data assets and the deployment settings ("settings/deployment.json" of the
// engine's content folder, with `serverUrl`, when given, switching the backend to that server),
// makes the backend SDK, and registers the scenes and templates; the content's art must be loaded
// into the engine's libraries first (GameRunner::LoadArt). The assets live as long as the
// returned object, which must outlive the engine's scenes. Throws when content or settings are broken.
std::shared_ptr<SharedAssets> RegisterGameScenes(Zorbel::Platform::Engine& engine,
                                                 const std::optional<std::string>& serverUrl = std::nullopt);

}  // namespace GameScenes
