// zorbel-park: the game client's command-line front end.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

#include "autoplay/autoplay_run.h"
#include "desktop/desktop_runner.h"
#include "platform/art_gallery.h"
#include "platform/demo_scene.h"
#include "platform/game_runner.h"
#include "scenes/game_scenes.h"
#include "server/log.h"

namespace {

using namespace Zorbel::Platform;

// What the command line asks for.
struct Launch {
  // The scene, content and seed settings handed to the runner; ParseCommandLine fills them in two
  // steps, with defaults before parsing and the given values after it.
  RunnerOptions options;
  DisplayOptions display;
  bool headless = false;
  bool stats = false;
  // Set when --server was given; otherwise it stays empty and is passed on like that to
  // RegisterGameScenes.
  std::optional<std::string> serverUrl;
  // Game seconds for the autoplay player to play (none: a person plays).
  std::optional<double> autoplaySeconds;
};

// Reads the command line into `launch`; answers an exit code when the program should stop here (help,
// version, a wrong option).
std::optional<int> ParseCommandLine(int argc, char** argv, Launch& launch) {
  CLI::App app{"Zorbel Park"};
  app.option_defaults()->always_capture_default();  // --help shows each default
  app.set_version_flag("--version", std::string("zorbel-park ") + ZORBEL_VERSION);

  RunnerOptions& options = launch.options;
  // These values are set before the options are registered, because always_capture_default reads
  // each bound variable at the moment of add_option to show it in --help.
  options.version = ZORBEL_VERSION;
  options.contentFolder = ZORBEL_DEFAULT_CONTENT_DIR;
  options.startScene = GameScenes::LOGIN_SCENE;
  // The parser writes into this plain string, and the path in `options` is replaced from it once
  // parsing has succeeded.
  std::string content = options.contentFolder.string();
  std::string dataDir;
  // Appears in the help text only; `dataDir` itself stays empty, and `options.dataFolder` is left
  // alone unless --data-dir is given.
  const std::string defaultDataDir = DefaultDataFolder().string();
  uint32_t seed = 0;
  app.add_flag("--headless", launch.headless, "Run without a window at a fixed time step of 1/60 s");
  app.add_option("--frames", options.frames, "Frames to run, headless or in the window (0: until the game quits)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--content", content, "Content folder")->check(CLI::ExistingDirectory);
  auto* dataOption = app.add_option("--data-dir", dataDir, "Data folder (default: " + defaultDataDir + ")");
  // The empty default string keeps --help from showing the placeholder 0 as if it were the seed
  // used.
  auto* seedOption =
      app.add_option("--seed", seed, "Seed of the engine's random numbers (default: a fresh one)")->default_str("");
  app.add_option("--scene", options.startScene,
                 fmt::format("Scene to start with: {} (the game), {} (the game's main scene), {} (the engine demo) "
                             "or {} (the art set)",
                             GameScenes::LOGIN_SCENE, GameScenes::MAIN_SCENE, DemoSceneName, ArtGallerySceneName));
  std::string serverUrl;
  auto* serverOption = app.add_option("--server", serverUrl, "Play against a running zorbel-server (http://host:port)");
  DisplayOptions& display = launch.display;
  // Built from the display's own defaults, so leaving the option out parses back to the same size:
  // 540 by 960 becomes "540x960" and then 540 and 960 again.
  std::string windowSize = fmt::format("{}x{}", display.width, display.height);
  app.add_option("--screenshot", display.screenshotPath, "Save the last frame as a PNG file");
  app.add_option("--window-size", windowSize, "Window or screenshot size in pixels, WxH");
  double autoplaySeconds = 0.0;
  auto* autoplayOption =
      app.add_option("--autoplay", autoplaySeconds,
                     "Let the autoplay player play for SECONDS of game time from the login, then check the client "
                     "against the backend (exit 1 when they differ); --seed makes its choices reproducible")
          ->check(CLI::PositiveNumber)
          ->default_str("");
  app.add_flag("--stats", launch.stats, "Print the CPU time per frame (median, 99th percentile, worst) at exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version requests arrive here as exceptions too; exit() prints what each needs and
    // returns 0 for those, and a nonzero code for a real parse error.
    return app.exit(error);
  }
  if (!ParseWindowSize(windowSize, display.width, display.height)) {
    std::fprintf(stderr, "zorbel-park: --window-size must be WxH with sizes from 16 to 8192, not \"%s\"\n",
                 windowSize.c_str());
    return 2;
  }
  options.contentFolder = content;
  // An option converts to true when it was given, which separates an explicit --seed 0 from no
  // seed at all.
  if (*dataOption) options.dataFolder = dataDir;
  if (*seedOption) options.seed = seed;
  if (*serverOption) launch.serverUrl = serverUrl;
  // Autoplay overrides --scene, since its player begins at the login. Without --seed it takes seed
  // 1, so plain autoplay runs use the same seed each time.
  if (*autoplayOption) {
    launch.autoplaySeconds = autoplaySeconds;
    options.startScene = GameScenes::LOGIN_SCENE;
    if (!options.seed) options.seed = 1;
  }
  if (!launch.headless) options.urlMode = Application::UrlMode::SystemOpener;
  return std::nullopt;
}

// The autoplay player, its lines on the console.
FramePlayer MakeAutoplay(const Launch& launch, GameRunner& runner, GameScenes::SharedAssets& game) {
  // Call this only when `autoplaySeconds` holds a value, since it is dereferenced unchecked; Play
  // tests it first.
  Autoplay::AutoplaySettings settings;
  settings.seconds = *launch.autoplaySeconds;
  settings.seed = runner.options().seed.value_or(1);
  settings.print = [](const std::string& line) {
    std::printf("autoplay: %s\n", line.c_str());
    // Flushed line by line, so progress shows at once even when stdout is a pipe or a file.
    std::fflush(stdout);
  };
  return Autoplay::MakeFramePlayer(runner.engine(), game, std::move(settings));
}

// Runs the game once; `restart` tells whether the game asked to start again (only a windowed run does).
int Play(const Launch& launch, bool& restart) {
  // The runner lives inside this call, so its destructor has run before main calls StartAgain;
  // execv would run no destructors.
  GameRunner runner(launch.options);
  if (!runner.LoadArt()) return 1;
  // The embedded backend's JSON lines go to a file in the data folder, apart from the game's console.
  const auto backendLog = runner.engine().settings().dataFolder / "backend.log";
  // Set before the scenes are registered, so that lines logged from there on go to the file. A
  // failure here is reported but does not stop the game.
  if (!Zorbel::Server::SetLogFile(backendLog)) {
    std::fprintf(stderr, "zorbel-park: cannot write %s; the backend logs to this console\n", backendLog.c_str());
  }
  // The demo and the art gallery are registered before the scene check below, which lets --scene
  // name them as well as the game's own scenes.
  RegisterDemoContent(runner.engine());
  RegisterArtGallery(runner.engine());
  std::shared_ptr<GameScenes::SharedAssets> game;
  try {
    game = GameScenes::RegisterGameScenes(runner.engine(), launch.serverUrl);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbel-park: %s\n", error.what());
    return 1;
  }
  // The name can be checked only now, once the scenes are registered. An unknown one ends with 2,
  // the same code as a bad --window-size.
  if (!runner.engine().scenes().Has(launch.options.startScene)) {
    std::fprintf(stderr, "zorbel-park: there is no scene \"%s\"; the scenes are: %s\n",
                 launch.options.startScene.c_str(),
                 fmt::format("{}", fmt::join(runner.engine().scenes().Names(), ", ")).c_str());
    return 2;
  }
  // An empty FramePlayer stands for a person playing.
  const FramePlayer player = launch.autoplaySeconds ? MakeAutoplay(launch, runner, *game) : FramePlayer{};
  const int code =
      launch.headless ? RunHeadless(runner, launch.display, player) : RunWindowed(runner, launch.display, player);
  // The early returns above leave `restart` untouched, so the caller must start it at false.
  restart = !launch.headless && runner.engine().application().restartRequested();
  if (launch.stats) std::printf("zorbel-park: %s\n", runner.frameStats().Summary().c_str());
  return code;
}

// Replaces this process with a fresh run of the same program and the same arguments (no shell in
// between); answers only when that fails.
int StartAgain(char** argv) {
  Zorbel::Server::SetLogFile({});  // closes the backend's log file
  std::printf("zorbel-park: restarting\n");
  // execv replaces the process's memory without flushing stdio, so text still in the buffer would
  // be lost.
  std::fflush(stdout);
  ::execv("/proc/self/exe", argv);
  std::fprintf(stderr, "zorbel-park: cannot restart: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Launch launch;
  // The test is whether a code is present, not its value: --help gives 0 and still stops here.
  if (const auto exitCode = ParseCommandLine(argc, argv, launch)) return *exitCode;
  bool restart = false;
  const int code = Play(launch, restart);
  return restart ? StartAgain(argv) : code;
}
