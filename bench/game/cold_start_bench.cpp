// The cold start on a fresh data folder, headless, in wall time. Target: under 1 s to the first frame
// of "MainThemePark", most of it the embedded backend's first log-in.
// - ColdStartThroughTheLogin: in this process, from making the engine (the art, the scenes, the
//   backend) through the login scene and the player's first log-in to the end of the main scene's first
//   frame; also the main thread's CPU time.
// - ColdStartOfTheProgram: the game program launched as a player's shell would, `zorbel-park
//   --headless --frames 1 --scene MainThemePark --data-dir <fresh>`, from launch to its exit after that
//   one frame (loading the program, the art, the scenes and the backend included); also its CPU time.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/game/main_scene_run.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "scenes/game_scenes.h"

extern char** environ;

namespace {

using namespace Zorbel::Platform;
using Clock = std::chrono::steady_clock;

std::filesystem::path FreshFolder() {
  std::random_device random;
  return std::filesystem::temp_directory_path() / ("zorbel-bench-cold-" + std::to_string(random()));
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void BM_ColdStartThroughTheLogin(benchmark::State& state) {
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    const auto folder = FreshFolder();
    const auto started = Clock::now();
    const double cpuStarted = zorbel_bench::ThreadCpuMilliseconds();
    bool reached = false;
    {
      EngineSettings settings;
      settings.dataFolder = folder;
      settings.contentFolder = ZORBEL_CONTENT_DIR;
      settings.seed = 3;
      settings.version = "0.1.0";
      Engine engine(settings);
      engine.screen().SetSize(540, 960);
      if (engine.assets().LoadArt(ZORBEL_CONTENT_DIR).empty()) {
        auto assets = GameScenes::RegisterGameScenes(engine);
        engine.LoadScene(GameScenes::LOGIN_SCENE);
        for (int frame = 0; frame < 60 * 30 && !reached; ++frame) {
          reached = engine.scene().name() == GameScenes::MAIN_SCENE;
          engine.Tick(1.0f / 60.0f);  // the main scene's first frame, once it is loaded
        }
        wall.push_back(Seconds(Clock::now() - started));
        cpu.push_back((zorbel_bench::ThreadCpuMilliseconds() - cpuStarted) / 1e3);
        state.PauseTiming();  // tearing down is not part of the start
      } else {
        state.PauseTiming();
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.ResumeTiming();
    if (!reached) return state.SkipWithError("the main scene was not reached");
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["wall_s_median"] = wall[wall.size() / 2];
  state.counters["wall_s_worst"] = wall.back();
  state.counters["main_thread_cpu_s_median"] = cpu[cpu.size() / 2];
}
BENCHMARK(BM_ColdStartThroughTheLogin)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColdStartOfTheProgram(benchmark::State& state) {
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    const auto folder = FreshFolder();
    const std::string program = ZORBEL_PARK_PROGRAM;
    const std::string dataDir = folder.string();
    std::vector<std::string> words = {program,   "--headless",    "--frames",   "1",
                                      "--scene", "MainThemePark", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto started = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned == 0) wait4(child, &status, 0, &usage);
    wall.push_back(Seconds(Clock::now() - started));
    cpu.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("zorbel-park did not run to its first frame");
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["wall_s_median"] = wall[wall.size() / 2];
  state.counters["wall_s_worst"] = wall.back();
  state.counters["cpu_s_median"] = cpu[cpu.size() / 2];
}
BENCHMARK(BM_ColdStartOfTheProgram)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
