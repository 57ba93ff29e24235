// Software rendering of a busy screen: 300 world sprites, 60 UI elements with text, a particle
// emitter. Reports frames per second and heap allocations per frame after warm-up (the target is 0).
#include "bench/common/alloc_counter.h"

#include "desktop/sdl_renderer.h"
#include "desktop/software_target.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/graphics/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/sprite_renderer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace Zorbel::Platform;

// Builds a fixed, crowded scene and times how fast the engine can tick it while drawing into an
// off-screen picture. The builder is registered under a scene name, and loading that name runs it
// to fill the scene. Art has to be loaded first, since the builder looks up sprites by name.
// Warm-up ticks then run outside the timed loop, so that first-use costs stay out of the results.
void BuildBusyScene(Scene& scene) {
  GameObject& cameraObject = scene.CreateGameObject("camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<Camera>().orthographicSize = 4.8f;
  const std::string keys = "1234567890ABCVWX";
  for (int i = 0; i < 300; ++i) {
    GameObject& object = scene.CreateGameObject("sprite");
    // A grid of 20 columns and 15 rows: i = 45 is column 5, row 2, at (-1.25, -3.3).
    object.transform().SetPosition(
        {-2.5f + 0.25f * static_cast<float>(i % 20), -4.5f + 0.6f * static_cast<float>(i / 20), 0});
    object.transform().SetLocalScale({0.4f, 0.4f, 1});
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
    // The 16 keys repeat out of step with the 20 columns, so row 1 starts at "symbol_5" (20 % 16 =
    // 4). The renderer gets the address of the library's own sprite.
    renderer.sprite =
        &scene.engine().assets().sprites().Get(std::string("symbol_") + keys[static_cast<size_t>(i) % keys.size()]);
    renderer.sortingOrder = i % 7;
  }
  GameObject& sparks = scene.CreateGameObject("sparks");
  sparks.AddComponent<ParticleSystem>().rateOverTime = 60;

  GameObject& canvasObject = scene.CreateGameObject("canvas");
  canvasObject.AddComponent<Canvas>();
  for (int i = 0; i < 60; ++i) {
    GameObject& element = scene.CreateGameObject("element", &canvasObject);
    RectTransform& rect = element.AddComponent<RectTransform>();
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetSizeDelta({120, 44});
    rect.SetAnchoredPosition({70.0f + 135.0f * static_cast<float>(i % 4), -30.0f - 48.0f * static_cast<float>(i / 4)});
    // Four columns make parity follow the column: columns 0 and 2 hold images, 1 and 3 hold text,
    // 30 of each.
    if (i % 2 == 0) {
      element.AddComponent<Image>().sprite = &scene.engine().assets().sprites().Get("ui_button");
    } else {
      Text& text = element.AddComponent<Text>();
      text.SetText("Coins " + std::to_string(1000 * i));
      text.fontSize = 22;
      text.alignment = TextAnchor::MiddleCenter;
    }
  }
}

void BM_RenderBusyScene(benchmark::State& state) {
  EngineSettings settings;
  settings.dataFolder = std::filesystem::temp_directory_path() / "zorbel-bench-render";
  settings.seed = 1;
  Engine engine(settings);
  // Must match the size of the target below.
  engine.screen().SetSize(540, 960);
  std::string error = engine.assets().LoadArt(ZORBEL_CONTENT_DIR);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  SoftwareTarget target(540, 960);
  engine.SetRenderer(std::make_unique<SdlRenderer>(target.renderer()));
  engine.scenes().Register("Busy", BuildBusyScene);
  engine.LoadScene("Busy");
  for (int i = 0; i < 120; ++i) engine.Tick(1.0f / 60);  // warm-up: textures painted, particles at their peak

  // Read after the warm-up, so the difference taken after the loop leaves out loading and scene
  // building.
  long long before = zorbel_bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Tick(1.0f / 60);
    ++frames;
  }
  long long allocations = zorbel_bench::AllocationCount() - before;
  state.SetItemsProcessed(frames);
  // kIsRate divides by CPU time here, because the benchmark is registered without UseRealTime.
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  // Dividing as doubles keeps rare allocations visible: 3 in 600 frames gives 0.005, not 0.
  state.counters["allocations_per_frame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_RenderBusyScene)->Unit(benchmark::kMillisecond);

}  // namespace
