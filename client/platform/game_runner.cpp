/*
 * Builds an engine from the run options and drives it from start scene to exit code. RunHeadless
 * loads the scene, advances time through TickFrames, ends the run with Quit and then asks ExitCode
 * for the result. It does not load art, so a caller that needs it calls LoadArt first.
 */
#include "platform/game_runner.h"

#include <cstdlib>
#include <exception>
#include <fmt/format.h>

#include "platform/asset_libraries.h"
#include "platform/engine_log.h"
#include "platform/quit_work.h"

namespace Zorbel::Platform {
namespace {

EngineSettings SettingsFrom(const RunnerOptions& options) {
  EngineSettings settings;
  settings.dataFolder = options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder;
  settings.contentFolder = options.contentFolder;
  settings.version = options.version;
  settings.seed = options.seed;
  settings.urlMode = options.urlMode;
  return settings;
}

}  // namespace

// A relative value counts as unset, so XDG_DATA_HOME=data falls through to HOME; otherwise the
// folder would move with the working directory.
std::filesystem::path DefaultDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::filesystem::path(dataHome) / "zorbel-park";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "zorbel-park";
  return std::filesystem::current_path() / "zorbel-park-data";
}

GameRunner::GameRunner(const RunnerOptions& options)
    : _options(options), _engine(std::make_unique<Engine>(SettingsFrom(options))) {}

bool GameRunner::LoadArt() {
  std::string error = _engine->assets().LoadArt(_options.contentFolder);
  // An empty string from the library means success.
  if (error.empty()) return true;
  Debug::LogError("zorbel-park: the art could not be loaded: " + error);
  return false;
}

bool GameRunner::LoadStartScene() {
  // Turns exceptions derived from std::exception into a logged false; others pass through to the
  // caller.
  try {
    _engine->LoadScene(_options.startScene);
    return true;
  } catch (const std::exception& error) {
    Debug::LogError(fmt::format("The start scene could not be loaded: {}", error.what()));
    return false;
  }
}

int64_t GameRunner::TickFrames(int64_t frames, float step) {
  int64_t ticked = 0;
  // The quit request is checked before each tick, so a tick that raises it still counts, and a
  // game that has already quit gets none.
  while ((frames == 0 || ticked < frames) && !_engine->application().quitRequested()) {
    const auto started = FrameStats::Clock::now();
    _engine->Tick(step);
    _frameStats.RecordSince(started);
    ++ticked;
  }
  return ticked;
}

int GameRunner::RunHeadless() {
  if (!LoadStartScene()) return 1;
  int64_t ticked = 0;
  if (_options.frames > 0) {
    ticked = TickFrames(_options.frames, HeadlessStep);
  } else {
    Debug::Log("zorbel-park: running headless until the game quits (Ctrl+C stops it; --frames N stops after N frames)");
    while (!_engine->application().quitRequested()) {
      ticked += TickFrames(ProgressFrames, HeadlessStep);
      // A batch cut short by quitting logs no progress: quitting at frame 5000 makes the second
      // batch 1400, and 5000 is no multiple of 3600.
      if (ticked % ProgressFrames == 0) {
        Debug::Log(
            fmt::format("zorbel-park: {} frames headless ({:.0f} s of game time)", ticked, _engine->clock().time()));
      }
    }
  }
  // Comes before ExitCode, so a blocked reason set while the run winds down still decides the
  // result.
  Quit();
  Debug::Log(
      fmt::format("zorbel-park: ran {} frames headless ({:.1f} s of game time)", ticked, _engine->clock().time()));
  return ExitCode();
}

// The run is over: the game hears that it quits (it saves what it keeps and sends what it queued),
// once, and what it sent is given the time to be answered.
void GameRunner::Quit() { QuitAndFinishWork(*_engine); }

// Logs the reason on each call, so ask once per run.
int GameRunner::ExitCode() const {
  const std::string& reason = _engine->application().blockedReason();
  if (reason.empty()) return 0;
  Debug::LogError("zorbel-park: the game was not reached: " + reason);
  return 1;
}

}  // namespace Zorbel::Platform
