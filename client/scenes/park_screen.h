#pragma once
// The scene wiring of the theme park screen in the main scene "MainThemePark": builds the
// screen's root object "ThemePark" and what stands on it.
#include "scenes/game_scenes.h"
#include "scenes/screen_frame.h"

namespace Zorbel::Platform {
class GameObject;
class Scene;
}  // namespace Zorbel::Platform

class CommonV;

namespace GameScenes {

// Builds the "ThemePark" root of the main scene inside `frame`; answers the root.
Zorbel::Platform::GameObject& BuildParkScreen(Zorbel::Platform::Scene& scene, SharedAssets& assets,
                                              const ScreenFrame& frame);
// Joins the park to the common layer built beside it: the coin-advert button and the level-up panel's close.
void LinkParkToCommon(Zorbel::Platform::GameObject& parkRoot, CommonV& common);

}  // namespace GameScenes
