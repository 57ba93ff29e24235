/*
 * Assembles a full game on one engine and moves it on only when the test asks for frames. The
 * constructor sets the screen size, then the optional renderer, the art and the scenes; StartLogin
 * then loads the first scene. RunFrames and RunUntil call BeforeFrame ahead of each tick.
 */
#include "tests/support/whole_game.h"

#include <stdexcept>

#include "desktop/sdl_renderer.h"
#include "platform/asset_libraries.h"
#include "platform/graphics/screen.h"
#include "platform/quit_work.h"
#include "platform/scene.h"

namespace test_support {

using namespace Zorbel::Platform;

// A caller's folder is used as it is and outlives the run; only _freshFolder is deleted.
WholeGame::WholeGame(const WholeGameSettings& settings)
    : _folder(settings.dataFolder.empty() ? _freshFolder.path() : settings.dataFolder) {
  EngineSettings engineSettings;
  engineSettings.dataFolder = _folder;
  engineSettings.contentFolder = ZORBEL_CONTENT_DIR;
  engineSettings.version = settings.version;
  engineSettings.seed = settings.seed;
  engine = std::make_unique<Engine>(engineSettings);
  engine->screen().SetSize(settings.width, settings.height);
  if (settings.drawn) {
    _picture.emplace(settings.width, settings.height);
    engine->SetRenderer(std::make_unique<SdlRenderer>(_picture->renderer()));
  }
  if (const std::string error = engine->assets().LoadArt(ZORBEL_CONTENT_DIR); !error.empty()) {
    throw std::runtime_error(error);
  }
  assets = GameScenes::RegisterGameScenes(*engine, settings.serverUrl);
}

WholeGame::~WholeGame() {
  // Members would otherwise go in reverse order, with the engine last, after the picture its
  // renderer draws into and the fresh folder holding its data.
  _pointer.reset();
  engine.reset();
}

void WholeGame::StartLogin() { engine->LoadScene(GameScenes::LOGIN_SCENE); }

void WholeGame::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    BeforeFrame();
    engine->Tick(1.0f / 60.0f);
  }
}

void WholeGame::RunSeconds(float seconds) {
  // A condition that never holds makes RunUntil use up the whole time.
  RunUntil([] { return false; }, seconds);
}

bool WholeGame::RunUntil(const std::function<bool()>& done, float seconds) {
  // Part frames are cut off: 0.03 s is 1.8 frames, so one is ticked. A condition that already
  // holds ticks none.
  for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
    if (done()) return true;
    BeforeFrame();
    engine->Tick(1.0f / 60.0f);
  }
  // Checks once more, since the last tick may have met the condition.
  return done();
}

bool WholeGame::Quit() { return QuitAndFinishWork(*engine); }

bool WholeGame::InMainScene() const { return engine->scene().name() == GameScenes::MAIN_SCENE; }

PointerInput& WholeGame::pointer() {
  if (!_pointer) _pointer = std::make_unique<PointerInput>(*engine);
  return *_pointer;
}

CommonLayerPlayer WholeGame::CommonLayer() {
  // The lambda keeps `this`, so the returned player must not be used after this object is gone.
  return CommonLayerPlayer(
      *engine, pointer(), [this](const std::function<bool()>& done, float seconds) { return RunUntil(done, seconds); });
}

}  // namespace test_support
