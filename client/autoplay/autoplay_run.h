#pragma once
// A headless autoplay run of the game: the runner's start scene (the login) at the fixed headless
// step, the trigger contacts on, the autoplay player playing it (see AutoplayPlayer), and the quit
// notice raised at the end as a closed game raises it.
#include "autoplay/autoplay_player.h"
#include "platform/game_runner.h"

namespace Autoplay {

// Answers the process exit code: the player's (0: client and backend agree), or 1 when the start
// scene does not load.
int RunHeadless(Zorbel::Platform::GameRunner& runner, GameScenes::SharedAssets& assets,
                const AutoplaySettings& settings);

}  // namespace Autoplay
