// The slot screen's decorative birds once their pool is warm: a minute of frames at 60 Hz with birds
// sent every half to one second, after a minute that has handed out every copy of the pool. Reports heap
// allocations per frame (target: 0) and the birds in the air at the end.
#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "slot/bird_spawner.h"
#include "slot/slot_templates.h"

namespace {

using namespace Zorbel::Platform;

void BM_BirdsOnceTheirPoolIsWarm(benchmark::State& state) {
  Engine engine;
  SlotTemplates::Register(engine, 0.7f);
  const SlotTemplates::Prefabs prefabs = SlotTemplates::Build(engine.scene());
  GameObject& sky = engine.scene().CreateGameObject("Sky");
  auto& birds = sky.AddComponent<BirdSpawner>();
  birds._birdPrefab = prefabs.Bird;
  birds._sky = &sky;
  birds._birdSpawnPosition = {-2000.0f, 565.0f, 0.0f};
  birds.IntervalMinBirdSpawn = 0.5f;
  birds.IntervalMaxBirdSpawn = 1.0f;
  for (int frame = 0; frame < 60 * 60; ++frame) engine.Tick(1.0f / 60.0f);
  constexpr int FRAMES = 60 * 60;
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = zorbel_bench::AllocationCount();
    for (int frame = 0; frame < FRAMES; ++frame) engine.Tick(1.0f / 60.0f);
    allocations = zorbel_bench::AllocationCount() - before;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / FRAMES;
  state.counters["birds_flying"] = birds.BirdsFlying();
}
BENCHMARK(BM_BirdsOnceTheirPoolIsWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
