#include "scenes/slot_screen.h"

#include "platform/scene.h"

namespace GameScenes {

Zorbel::Platform::GameObject& BuildSlotScreen(Zorbel::Platform::Scene& scene, SharedAssets& /*assets*/,
                                                 const ScreenFrame& /*frame*/) {
  return scene.CreateGameObject("SlotMachine");
}

}  // namespace GameScenes
