// zorbel-park: the game client's command-line front end.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/demo_scene.h"
#include "platform/game_runner.h"
#include "platform/render/art_gallery.h"
#include "platform/render/desktop_runner.h"
#include "scenes/game_scenes.h"
#include "server/log.h"

int main(int argc, char** argv) {
  using namespace Zorbel::Platform;
  CLI::App app{"Zorbel Park"};
  app.option_defaults()->always_capture_default();  // --help shows each default
  app.set_version_flag("--version", std::string("zorbel-park ") + ZORBEL_VERSION);

  RunnerOptions options;
  options.version = ZORBEL_VERSION;
  options.contentFolder = ZORBEL_DEFAULT_CONTENT_DIR;
  options.startScene = GameScenes::LOGIN_SCENE;
  bool headless = false;
  std::string content = options.contentFolder.string();
  std::string dataDir;
  const std::string defaultDataDir = DefaultDataFolder().string();
  uint32_t seed = 0;
  app.add_flag("--headless", headless, "Run without a window at a fixed time step of 1/60 s");
  app.add_option("--frames", options.frames, "Frames to run, headless or in the window (0: until the game quits)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--content", content, "Content folder")->check(CLI::ExistingDirectory);
  auto* dataOption = app.add_option("--data-dir", dataDir, "Data folder (default: " + defaultDataDir + ")");
  auto* seedOption = app.add_option("--seed", seed, "Seed of the engine's random numbers (default: a fresh one)")
                         ->default_str("");
  app.add_option("--scene", options.startScene,
                 fmt::format("Scene to start with: {} (the game), {} (the game's main scene), {} (the engine demo) "
                             "or {} (the art set)",
                             GameScenes::LOGIN_SCENE, GameScenes::MAIN_SCENE, DemoSceneName, ArtGallerySceneName));
  std::string serverUrl;
  auto* serverOption = app.add_option("--server", serverUrl, "Play against a running zorbel-server (http://host:port)");
  DisplayOptions display;
  std::string windowSize = fmt::format("{}x{}", display.width, display.height);
  app.add_option("--screenshot", display.screenshotPath, "Save the last frame as a PNG file");
  app.add_option("--window-size", windowSize, "Window or screenshot size in pixels, WxH");
  CLI11_PARSE(app, argc, argv);
  if (!ParseWindowSize(windowSize, display.width, display.height)) {
    std::fprintf(stderr, "zorbel-park: --window-size must be WxH with sizes from 16 to 8192, not \"%s\"\n",
                 windowSize.c_str());
    return 2;
  }

  options.contentFolder = content;
  if (*dataOption) options.dataFolder = dataDir;
  if (*seedOption) options.seed = seed;

  if (!headless) options.urlMode = Application::UrlMode::SystemOpener;
  GameRunner runner(options);
  // The embedded backend's JSON lines go to a file in the data folder, apart from the game's console.
  const auto backendLog = runner.engine().settings().dataFolder / "backend.log";
  if (!Zorbel::Server::SetLogFile(backendLog)) {
    std::fprintf(stderr, "zorbel-park: cannot write %s; the backend logs to this console\n", backendLog.c_str());
  }
  RegisterDemoContent(runner.engine());
  RegisterArtGallery(runner.engine());
  std::shared_ptr<GameScenes::SharedAssets> game;
  try {
    game = GameScenes::RegisterGameScenes(runner.engine(), *serverOption ? std::optional(serverUrl) : std::nullopt);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbel-park: %s\n", error.what());
    return 1;
  }
  if (!runner.engine().scenes().Has(options.startScene)) {
    std::fprintf(stderr, "zorbel-park: there is no scene \"%s\"; the scenes are: %s\n", options.startScene.c_str(),
                 fmt::format("{}", fmt::join(runner.engine().scenes().Names(), ", ")).c_str());
    return 2;
  }
  const int code = headless ? RunHeadless(runner, display) : RunWindowed(runner, display);
  BackendSdk::Install(nullptr);
  return code;
}
