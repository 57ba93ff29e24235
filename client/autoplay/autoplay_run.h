#pragma once
// The autoplay player as the driver of a front end's frames (headless or in the window): given the
// front end's one-frame step once the login scene is loaded, it plays (see AutoplayPlayer) and raises
// the quit notice at the end as a closed game raises it; it answers the player's exit code.
#include <functional>

#include "autoplay/autoplay_player.h"

namespace Autoplay {

using FramePlayer = std::function<int(const std::function<bool()>& frame)>;

FramePlayer MakeFramePlayer(Zorbel::Platform::Engine& engine, GameScenes::SharedAssets& assets,
                            AutoplaySettings settings);

}  // namespace Autoplay
