// One whole spin of the slot screen with the longest stored cascade, played headless at 60 Hz in the
// real main scene (after the real login against the embedded backend): CPU time per frame (median and
// worst) and heap allocations per frame (C and C++) of the main thread, and apart those of the whole
// program (the embedded backend's worker answers the spin), measured on the second play of the spin,
// once the first has warmed the pools. Targets: worst frame under 1 ms of CPU, 0 allocations.
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/graphics/screen.h"
#include "scenes/game_scenes.h"
#include "slot/slot.h"

namespace {

using namespace Zorbel::Platform;

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The id of the stored result with the most matches, explosions and collections.
int LongestCascade(const nlohmann::ordered_json& results) {
  int best = 1;
  std::size_t bestSteps = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    std::size_t steps = 0;
    for (const auto& outcome : results[i].at("O")) {
      steps += outcome.contains("M") ? outcome["M"].size() : 0;
      steps += outcome.contains("E") ? outcome["E"].size() : 0;
      steps += outcome.contains("C") ? 1 : 0;
    }
    if (steps > bestSteps) {
      bestSteps = steps;
      best = static_cast<int>(i) + 1;
    }
  }
  return best;
}

struct FrameCosts {
  std::vector<double> cpu;
  std::vector<long long> allocations;         // the main thread's (the frame's own)
  std::vector<long long> programAllocations;  // every thread's (the embedded backend's worker too)
};

constexpr int kMostFrames = 60 * 60;

// Plays result `id` as a spin from IDLE back to IDLE, one frame at a time.
FrameCosts PlaySpin(Engine& engine, SlotMachineM& model, int id) {
  FrameCosts costs;
  // Reserved up front: the lists growing would otherwise count as the frames' allocations.
  costs.cpu.reserve(kMostFrames);
  costs.allocations.reserve(kMostFrames);
  costs.programAllocations.reserve(kMostFrames);
  model.State->SetValue(SlotMachineState::SPIN);
  model.SpinResults->GetNewSet(model.SpinResults->StoredResults(), id);
  for (int frame = 0; frame < kMostFrames && model.State->Value() != SlotMachineState::IDLE; ++frame) {
    const long long programBefore = zorbel_bench::AllocationCount();
    const long long ownBefore = zorbel_bench::ThreadAllocationCount();
    const double before = ThreadCpuMilliseconds();
    engine.Tick(1.0f / 60.0f);
    const double cpu = ThreadCpuMilliseconds() - before;
    const long long own = zorbel_bench::ThreadAllocationCount() - ownBefore;
    const long long program = zorbel_bench::AllocationCount() - programBefore;
    costs.cpu.push_back(cpu);
    costs.allocations.push_back(own);
    costs.programAllocations.push_back(program);
  }
  return costs;
}

void BM_SlotSpinWithTheLongestCascade(benchmark::State& state) {
  std::random_device random;
  const auto folder = std::filesystem::temp_directory_path() / ("zorbel-bench-slot-" + std::to_string(random()));
  EngineSettings settings;
  settings.dataFolder = folder;
  settings.contentFolder = ZORBEL_CONTENT_DIR;
  settings.seed = 1;
  settings.version = "0.1.0";  // at the backend's minimum version: no update prompt
  {
    Engine engine(settings);
    engine.screen().SetSize(540, 960);
    if (std::string error = engine.assets().LoadArt(ZORBEL_CONTENT_DIR); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto assets = GameScenes::RegisterGameScenes(engine);
    engine.LoadScene(GameScenes::LOGIN_SCENE);
    SlotMachineM* model = nullptr;
    for (int frame = 0; frame < 60 * 20 && !(model && model->State); ++frame) {
      engine.Tick(1.0f / 60.0f);
      if (engine.scene().name() == GameScenes::MAIN_SCENE) model = engine.scene().FindObjectOfType<SlotMachineM>(true);
    }
    if (model == nullptr || !model->State) {
      state.SkipWithError("the slot screen did not start");
      return;
    }
    for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60.0f);
    const int id = LongestCascade(model->SpinResults->StoredResults());
    PlaySpin(engine, *model, id);  // warm-up: pools, textures, routines
    FrameCosts costs;
    for (auto _ : state) costs = PlaySpin(engine, *model, id);
    std::vector<double> sorted = costs.cpu;
    std::sort(sorted.begin(), sorted.end());
    long long allocations = 0;
    long long worstAllocations = 0;
    int framesWithAllocations = 0;
    for (long long count : costs.allocations) {
      allocations += count;
      worstAllocations = std::max(worstAllocations, count);
      framesWithAllocations += count > 0 ? 1 : 0;
    }
    long long programAllocations = 0;
    for (long long count : costs.programAllocations) programAllocations += count;
    const double frames = static_cast<double>(costs.cpu.size());
    state.counters["result_id"] = id;
    state.counters["frames"] = frames;
    state.counters["cpu_ms_median"] = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    state.counters["cpu_ms_worst"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["allocations_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["allocations_worst_frame"] = static_cast<double>(worstAllocations);
    state.counters["frames_with_allocations"] = framesWithAllocations;
    state.counters["program_allocations_per_frame"] =
        frames > 0 ? static_cast<double>(programAllocations) / frames : 0.0;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SlotSpinWithTheLongestCascade)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
