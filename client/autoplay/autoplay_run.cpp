#include "autoplay/autoplay_run.h"

#include "platform/world/box_collider_2d.h"

namespace Autoplay {

using namespace Zorbel::Platform;

int RunHeadless(GameRunner& runner, GameScenes::SharedAssets& assets, const AutoplaySettings& settings) {
  Engine& engine = runner.engine();
  engine.SetTriggerStep(std::make_unique<TriggerContacts>());
  if (!runner.LoadStartScene()) return 1;
  AutoplayPlayer player(engine, assets, settings, [&runner] { runner.TickFrames(1, GameRunner::HeadlessStep); });
  const int code = player.Play();
  if (!engine.application().quitRequested()) engine.application().Quit();
  return code;
}

}  // namespace Autoplay
