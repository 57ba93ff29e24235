#pragma once
// The scene wiring of the slot machine screen in the main scene "MainThemePark": builds the
// screen's root object "SlotMachine" and what stands on it.
#include "scenes/game_scenes.h"
#include "scenes/screen_frame.h"

namespace Zorbel::Platform {
class GameObject;
class Scene;
}  // namespace Zorbel::Platform
class CommonV;

namespace GameScenes {

// Builds the "SlotMachine" root of the main scene inside `frame`; answers the root.
Zorbel::Platform::GameObject& BuildSlotScreen(Zorbel::Platform::Scene& scene, SharedAssets& assets,
                                              const ScreenFrame& frame);
// Level-up rewards wait for the player to come back to the slot screen: the common view's gate-reward
// hook hands the levels gained to the slot screen's award queue.
void LinkSlotAwards(Zorbel::Platform::GameObject& slotRoot, CommonV& common);

}  // namespace GameScenes
