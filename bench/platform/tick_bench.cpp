// Headless ticks of a steady scene of about 300 objects: components that move every frame, frame
// routines that wait for frames, seconds, conditions and the end of the frame, and per-frame
// scheduler items. Reports frames per second and heap allocations per frame after warm-up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/platform.h"

// Heap allocations made so far (alloc_count.cpp).
long long PlatformBenchAllocations();

namespace {

using namespace Zorbel::Platform;

class Mover : public Component {
 protected:
  void Update() override {
    Vector3 p = transform().localPosition();
    p.x += Time::deltaTime();
    if (p.x > 10.0f) p.x = 0.0f;
    transform().SetLocalPosition(p);
  }
  void LateUpdate() override { (void)transform().position(); }
};

class Pulser : public Component {
 public:
  int beats = 0;

 protected:
  void Start() override {
    StartCoroutine(EveryFrame());
    StartCoroutine(Blink());
  }

 private:
  FrameRoutine EveryFrame() {
    while (true) {
      ++beats;
      co_await NextFrame{};
      co_await EndOfFrame{};
    }
  }
  FrameRoutine Blink() {
    while (true) {
      co_await WaitForSeconds{0.25f};
      co_await WaitUntil([this] { return beats % 2 == 0; });
      transform().SetLocalScale(transform().localScale() * -1.0f);
    }
  }
};

void BuildScene(Engine& engine) {
  engine.templates().Register("Building", [](GameObject& root) {
    root.AddComponent<Mover>();
    GameObject& roof = root.scene().CreateGameObject("Roof", &root);
    roof.AddComponent<Mover>();
    GameObject& sign = root.scene().CreateGameObject("Sign", &roof);
    sign.AddComponent<Pulser>();
  });
  engine.scenes().Register("Bench", [](Scene& scene) {
    GameObject& park = scene.CreateGameObject("Park");
    for (int i = 0; i < 100; ++i) scene.Instantiate("Building", &park);
  });
  engine.LoadScene("Bench");
}

void BM_HeadlessTick300Objects(benchmark::State& state) {
  EngineSettings settings;
  settings.dataFolder = std::filesystem::temp_directory_path() / "zorbel-bench-tick";
  settings.seed = 1;
  Engine engine(settings);
  BuildScene(engine);
  int counter = 0;
  engine.scheduler().AddPerFrameItem(FramePhase::Update, [&counter] {
    ++counter;
    return true;
  });
  for (int i = 0; i < 120; ++i) engine.Tick(1.0f / 60.0f);  // warm-up: every queue has its capacity

  const long long allocationsBefore = PlatformBenchAllocations();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  const long long allocations = PlatformBenchAllocations() - allocationsBefore;

  state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessTick300Objects);

}  // namespace
