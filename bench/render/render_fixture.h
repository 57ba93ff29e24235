#pragma once
// One engine with its art drawing into a software picture of the given size: what every render
// benchmark measures. `Measure` ticks the engine once per iteration (after `prepare`, which changes the
// scene the way the game would between frames) and reports frames per second, the worst frame and the
// heap allocations per frame (C and C++) after the warm-up.
#include "bench/common/alloc_counter.h"

#include "desktop/scaled_frame.h"
#include "desktop/sdl_renderer.h"
#include "desktop/software_target.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/graphics/screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zorbel_bench {

// Draws at a logical size into a frame and scales it up to the picture, as a high-DPI window does
// with the software renderer.
class ScaledUpRenderer : public Zorbel::Platform::IRenderer {
 public:
  ScaledUpRenderer(SDL_Renderer* sdl, int width, int height)
      : _inner(sdl), _frame(sdl), _width(width), _height(height) {}
  void Render(Zorbel::Platform::Engine& engine) override {
    bool scaled = _frame.Begin(_width, _height);
    _inner.Render(engine);
    if (scaled) _frame.End();
  }

 private:
  Zorbel::Platform::SdlRenderer _inner;
  Zorbel::Platform::ScaledFrame _frame;
  int _width, _height;
};

struct RenderRig {
  // Draws width x height pixels; with a logical size, the frame is drawn at that size and scaled up.
  RenderRig(int width, int height, int logicalWidth = 0, int logicalHeight = 0) : target(width, height) {
    const bool scaled = logicalWidth > 0 && logicalHeight > 0;
    Zorbel::Platform::EngineSettings settings;
    settings.dataFolder = std::filesystem::temp_directory_path() / "zorbel-bench-render";
    settings.seed = 1;
    engine = std::make_unique<Zorbel::Platform::Engine>(settings);
    engine->screen().SetSize(scaled ? logicalWidth : width, scaled ? logicalHeight : height);
    error = engine->assets().LoadArt(ZORBEL_CONTENT_DIR);
    if (scaled)
      engine->SetRenderer(std::make_unique<ScaledUpRenderer>(target.renderer(), logicalWidth, logicalHeight));
    else
      engine->SetRenderer(std::make_unique<Zorbel::Platform::SdlRenderer>(target.renderer()));
  }

  // Loads the scene, warms up (textures painted, particles at their peak), then measures.
  void Measure(benchmark::State& state, const std::string& name, std::function<void(Zorbel::Platform::Scene&)> build,
               const std::function<void(int64_t frame)>& prepare = {}) {
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine->scenes().Register(name, std::move(build));
    engine->LoadScene(name);
    int64_t frame = 0;
    for (; frame < 1200; ++frame) {
      if (prepare) prepare(frame);
      engine->Tick(1.0f / 60);
    }
    long long before = AllocationCount();
    int64_t frames = 0;
    double worst = 0;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      if (prepare) prepare(frame++);
      engine->Tick(1.0f / 60);
      worst =
          std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      ++frames;
    }
    long long allocations = AllocationCount() - before;
    state.SetItemsProcessed(frames);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["worst_frame_ms"] = worst;
    state.counters["allocations_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  }

  Zorbel::Platform::SoftwareTarget target;
  std::unique_ptr<Zorbel::Platform::Engine> engine;
  std::string error;
};

}  // namespace zorbel_bench
