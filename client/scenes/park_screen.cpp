#include "scenes/park_screen.h"

#include "platform/scene.h"

namespace GameScenes {

Zorbel::Platform::GameObject& BuildParkScreen(Zorbel::Platform::Scene& scene, SharedAssets& /*assets*/,
                                                 const ScreenFrame& /*frame*/) {
  return scene.CreateGameObject("ThemePark");
}

}  // namespace GameScenes
