// Headless frames with 100 running tweens (coin counters with shortened texts, integer tweens, text
// tweens) and 100 running animation components (scale, flight, colour, rotation and canvas fade
// runs, ping-ponging in loops). Reports frames per second and heap allocations per frame once
// running; the allocations of the big-number library (GMP) are counted with those of operator new.
#include <benchmark/benchmark.h>

#include <gmp.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/world/sprite_renderer.h"
#include "presentation/presentation.h"

// Heap allocations made so far through operator new (alloc_count.cpp).
long long PresentationBenchAllocations();

namespace {

using namespace Zorbel::Platform;

// Running total that is never reset, so it carries over between calls of the benchmark; only
// differences between two readings mean anything.
long long gmpAllocations = 0;

void* CountedGmpAlloc(std::size_t size) {
  ++gmpAllocations;
  return std::malloc(size);
}
// Counts every resize as one allocation, even when realloc keeps the block where it is. GMP also
// passes the old size, which realloc does not need.
void* CountedGmpRealloc(void* pointer, std::size_t, std::size_t size) {
  ++gmpAllocations;
  return std::realloc(pointer, size);
}
void GmpFree(void* pointer, std::size_t) { std::free(pointer); }

// GMP gets its memory from malloc through the hooks above, not from operator new, so the two
// counts do not overlap and can be added.
long long Allocations() { return PresentationBenchAllocations() + gmpAllocations; }

GameObject& UiElement(Scene& scene, GameObject& canvas, const char* name) {
  GameObject& object = scene.CreateGameObject(name, &canvas);
  object.AddComponent<RectTransform>();
  return object;
}

// Creates 34 + 33 + 33 = 100 tweens. Their length of 1.0e5 dwarfs the measured time: the 240
// warm-up ticks advance the clock by only 4 seconds.
void BuildTweens(Scene& scene, GameObject& canvas) {
  for (int i = 0; i < 34; ++i) {
    GameObject& coins = UiElement(scene, canvas, "Coins");
    auto& text = coins.AddComponent<Text>();
    auto& tween = coins.AddComponent<UIBigIntTween>();
    tween._duration = 1.0e5f;  // keeps counting for the whole run
    auto& shortener = coins.AddComponent<UINumberShortener>();
    shortener._uiText = &text;
    shortener._uiTweener = &tween;
    shortener._maxLength = 4;
    shortener._abbreviations = {'K', 'M', 'B', 'T'};
    shortener._isTweenNumber = true;
    // Comes after the wiring, so the shortener already has its text, tween and limits when the
    // number arrives. The 30 digits exceed any 64-bit integer, which makes this a real big-number
    // load.
    shortener.UpdateText("123456789012345678901234567890");
  }
  for (int i = 0; i < 33; ++i) {
    auto& tween = scene.CreateGameObject("Level").AddComponent<UIIntTween>();
    tween._duration = 1.0e5f;
    tween._animateEaseIn = true;
    // The target stays below the int32_t maximum of 2,147,483,647. The empty callback leaves the
    // cost of showing the number out of these 33 tweens.
    tween.SetValues(
        0, 2000000000, [](int32_t) {}, nullptr);
  }
  for (int i = 0; i < 33; ++i) {
    GameObject& spins = UiElement(scene, canvas, "Spins");
    auto& text = spins.AddComponent<Text>();
    auto& tween = spins.AddComponent<UITextTween>();
    tween._displayUIText = &text;
    tween._animateEaseOut = true;
    tween.ChangeTo(2000000000, 1.0e5f);
  }
}

// Adds a run with the settings shared by all the animations and returns it, so the caller sets
// only the target that differs by type. `_loop` keeps it going past its `_time` of 0.5, or 30
// ticks, which is far shorter than the benchmark.
template <class Run>
Run& Looping(GameObject& object) {
  auto& run = object.AddComponent<Run>();
  run._time = 0.5f;
  run._isPingPong = true;
  run._loop = true;
  return run;
}

// Each of the 20 rounds adds five runs, four on the sprite object and one on the panel, which
// makes 100. The fade sits on its own object beside a CanvasGroup, added first.
void BuildAnimations(Scene& scene, GameObject& canvas) {
  for (int i = 0; i < 20; ++i) {
    GameObject& object = scene.CreateGameObject("Animated");
    object.AddComponent<SpriteRenderer>();
    Looping<AnimScale>(object)._scaleTo = {2, 2, 1};
    Looping<AnimFly>(object)._offset = {1, 2, 0};
    auto& colour = Looping<AnimColour>(object);
    colour._endColour = Color(1, 0, 0, 0.5f);
    Looping<AnimRotate>(object)._angle = 90.0f;
    GameObject& panel = UiElement(scene, canvas, "Panel");
    panel.AddComponent<CanvasGroup>();
    Looping<UICanvasFade>(panel)._fadeTo = 0.2f;
  }
}

// One loop per type, because the start methods have different names. Called once everything is
// built, so all runs start before the same tick.
void StartAnimations(Scene& scene) {
  for (auto* run : scene.FindObjectsOfType<AnimScale>()) run->StartAnim();
  for (auto* run : scene.FindObjectsOfType<AnimFly>()) run->StartFlyTo();
  for (auto* run : scene.FindObjectsOfType<AnimColour>()) run->StartAnim();
  for (auto* run : scene.FindObjectsOfType<AnimRotate>()) run->StartAnim();
  for (auto* run : scene.FindObjectsOfType<UICanvasFade>()) run->StartFade();
}

void BM_Presentation100TweensAnd100Animations(benchmark::State& state) {
  // Installed before the engine and the tweens exist, so that their GMP allocations are counted.
  // GMP's default allocator also uses malloc, so a block obtained before this call can still go
  // through GmpFree.
  mp_set_memory_functions(CountedGmpAlloc, CountedGmpRealloc, GmpFree);
  EngineSettings settings;
  settings.dataFolder = std::filesystem::temp_directory_path() / "zorbel-bench-presentation";
  settings.seed = 1;
  Engine engine(settings);
  Scene& scene = engine.scene();
  GameObject& canvas = scene.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  engine.Tick(1.0f / 60.0f);
  BuildTweens(scene, canvas);
  BuildAnimations(scene, canvas);
  StartAnimations(scene);
  for (int i = 0; i < 240; ++i) engine.Tick(1.0f / 60.0f);  // warm-up: values have grown their storage

  // Read after the warm-up, so building the scene and the first growth of buffers are left out of
  // the difference.
  const long long allocationsBefore = Allocations();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  const long long allocations = Allocations() - allocationsBefore;

  // Counted after the timed loop: a tween or animation that stopped on the way lowers this number
  // and shows that the frames carried less load than intended.
  std::size_t running = 0;
  for (auto* run : scene.FindObjectsOfType<AnimRun>()) running += run->IsRunning() ? 1 : 0;
  for (auto* tween : scene.FindObjectsOfType<UIBigIntTween>()) running += tween->IsTransiting() ? 1 : 0;
  for (auto* tween : scene.FindObjectsOfType<UIIntTween>()) running += tween->IsTransiting() ? 1 : 0;
  for (auto* tween : scene.FindObjectsOfType<UITextTween>()) running += tween->IsTransiting() ? 1 : 0;
  state.counters["running"] = static_cast<double>(running);
  // kIsRate divides the iteration count by the elapsed time; one iteration is one tick, so the
  // result is frames per second.
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// The library picks the iteration count and may call the function several times. Each call builds
// a new engine and warms it up outside the timed loop.
BENCHMARK(BM_Presentation100TweensAnd100Animations);

}  // namespace
