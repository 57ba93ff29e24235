#pragma once
// The scene wiring of the common layer (coins, spins, XP and level, screen switching, top bar and panels) in the main scene "MainThemePark": builds the
// screen's root object "Common" and what stands on it.
#include "scenes/game_scenes.h"
#include "scenes/screen_frame.h"

namespace Zorbel::Platform {
class GameObject;
class Scene;
}  // namespace Zorbel::Platform

namespace GameScenes {

// Builds the "Common" root of the main scene inside `frame`; answers the root.
Zorbel::Platform::GameObject& BuildCommonScreen(Zorbel::Platform::Scene& scene, SharedAssets& assets,
                                                 const ScreenFrame& frame);

}  // namespace GameScenes
