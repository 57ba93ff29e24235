/*
 * Packs one AutoplayPlayer run into a callable that a front end starts with its frame step.
 */
#include "autoplay/autoplay_run.h"

#include "platform/application.h"
#include "platform/engine.h"

namespace Autoplay {

FramePlayer MakeFramePlayer(Zorbel::Platform::Engine& engine, GameScenes::SharedAssets& assets,
                            AutoplaySettings settings) {
  // Engine and assets are held by reference and must outlive the callable; the settings are its
  // own.
  return [&engine, &assets, settings = std::move(settings)](const std::function<bool()>& frame) {
    AutoplayPlayer player(engine, assets, settings, frame);
    const int code = player.Play();
    // The player may already have quit during a cascade, so the notice is not raised twice.
    if (!engine.application().quitRequested()) engine.application().Quit();
    return code;
  };
}

}  // namespace Autoplay
