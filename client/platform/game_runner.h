#pragma once
// Runs the game: makes the engine from the command-line options, loads the start scene and ticks
// the frame loop. Headless it ticks at a fixed step of 1/60 s for a given number of frames (or until
// the game quits). A windowed front end drives the same engine with real frame times.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/frame_stats.h"

namespace Zorbel::Platform {

struct RunnerOptions {
  // Frames to run; 0 runs until the game quits.
  int64_t frames = 0;
  std::filesystem::path contentFolder;
  // Empty: DefaultDataFolder().
  std::filesystem::path dataFolder;
  std::optional<uint32_t> seed;
  std::string version = "0.0.0";
  std::string startScene;
  Application::UrlMode urlMode = Application::UrlMode::Log;
};

// The per-user data folder: $XDG_DATA_HOME/zorbel-park, else ~/.local/share/zorbel-park, else
// ./zorbel-park-data when no home folder is known.
std::filesystem::path DefaultDataFolder();

class GameRunner {
 public:
  static constexpr float HeadlessStep = 1.0f / 60.0f;
  // A run without a frame limit reports that it is still going once per minute of game time.
  static constexpr int64_t ProgressFrames = 3600;

  explicit GameRunner(const RunnerOptions& options);

  Engine& engine() { return *_engine; }
  const RunnerOptions& options() const { return _options; }

  // Loads the content's art into the engine's libraries, once at start-up (false, with an error log,
  // on a fault).
  bool LoadArt();
  // Loads the start scene (false, with an error log, when it cannot be loaded).
  bool LoadStartScene();
  // Loads the start scene, ticks at HeadlessStep and then quits the application (raising its quit
  // notice if the game has not quit itself); answers the process exit code. Without a frame limit it
  // says so at the start and logs its progress every ProgressFrames frames.
  int RunHeadless();
  // Ends the run: the game hears that it quits (once; nothing new when it has quit itself), then the
  // engine keeps ticking until the application's quit work is done or its deadline passes (requests
  // still on their way to the backend). Both front ends end this way.
  void Quit();
  // Ticks `frames` frames of `step` seconds, stopping early when the game quits; answers the
  // number of frames ticked. Each tick's CPU time goes into frameStats().
  int64_t TickFrames(int64_t frames, float step);
  // The exit code of a run that got this far: 1 (with the reason in the error log) when the game
  // reported that it cannot be reached, else 0.
  int ExitCode() const;
  // The CPU time of the frames ticked so far (a windowed front end records its own ticks here too).
  FrameStats& frameStats() { return _frameStats; }

 private:
  RunnerOptions _options;
  std::unique_ptr<Engine> _engine;
  FrameStats _frameStats;
};

}  // namespace Zorbel::Platform
