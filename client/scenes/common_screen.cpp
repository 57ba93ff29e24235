#include "scenes/common_screen.h"

#include "platform/scene.h"

namespace GameScenes {

Zorbel::Platform::GameObject& BuildCommonScreen(Zorbel::Platform::Scene& scene, SharedAssets& /*assets*/,
                                                 const ScreenFrame& /*frame*/) {
  return scene.CreateGameObject("Common");
}

}  // namespace GameScenes
