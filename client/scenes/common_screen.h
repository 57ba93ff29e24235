#pragma once
// The scene wiring of the common layer (coins, spins, XP and level, screen switching, top bar and
// panels) in the main scene "MainThemePark": builds the screen's root object "Common" with the
// common domain, and the top bar, buttons and panels from "layout/common.json".
#include "scenes/game_scenes.h"
#include "scenes/screen_frame.h"

namespace Zorbel::Platform {
class Engine;
class GameObject;
class Scene;
}  // namespace Zorbel::Platform

namespace GameScenes {

// Scenes that play the game to the main scene and open the settings panel, a level-up or the
// rating prompt there,
// for pictures of them (--scene <name> --screenshot).
inline constexpr const char* PREVIEW_SETTINGS_SCENE = "PreviewSettings";
inline constexpr const char* PREVIEW_LEVEL_UP_SCENE = "PreviewLevelUp";
inline constexpr const char* PREVIEW_RATING_SCENE = "PreviewRating";

// Builds the "Common" root of the main scene inside `frame`; answers the root. Throws
// std::runtime_error naming "layout/common.json" when it is missing or lacks an element.
Zorbel::Platform::GameObject& BuildCommonScreen(Zorbel::Platform::Scene& scene, SharedAssets& assets,
                                                const ScreenFrame& frame);

void RegisterCommonPreviewScenes(Zorbel::Platform::Engine& engine);

}  // namespace GameScenes
