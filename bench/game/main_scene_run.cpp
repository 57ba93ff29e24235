/*
 * Drives the whole game from login to the slot screen in fixed 1/60 s ticks and records what
 * individual ticks cost. The constructor does the setup and leaves any failure in _error, so
 * callers check error() before using the run. Waiting goes through Until and measuring through
 * Measure, and both advance the engine through Frame. Input goes through _pointer or a short-lived
 * CommonLayerPlayer that waits with the same Until. Measured costs collect in FrameCosts, which
 * ReportFrames turns into benchmark counters.
 */
#include "bench/game/main_scene_run.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "bench/common/alloc_counter.h"
#include "desktop/sdl_renderer.h"
#include "platform/asset_libraries.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/camera.h"
#include "tests/support/common_layer_player.h"

namespace zorbel_bench {

using namespace Zorbel::Platform;

// Counts only time the calling thread spends on the CPU, so sleeping or waiting adds nothing; 2 s
// and 500,000 ns give 2000.5 ms.
double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// `more` must be another object: a vector may not insert a range of its own elements.
void FrameCosts::Add(const FrameCosts& more) {
  cpuMs.insert(cpuMs.end(), more.cpuMs.begin(), more.cpuMs.end());
  allocations.insert(allocations.end(), more.allocations.begin(), more.allocations.end());
  programAllocations.insert(programAllocations.end(), more.programAllocations.begin(), more.programAllocations.end());
}

void ReportFrames(const FrameCosts& costs, benchmark::State& state) {
  std::vector<double> sorted = costs.cpuMs;
  std::sort(sorted.begin(), sorted.end());
  // Nearest-rank percentile: with 10 frames, 0.5 gives rank 5 (index 4) and 0.99 gives ceil(9.9) =
  // 10, the slowest frame. The clamp keeps the rank within the vector, and the empty case returns
  // before indexing.
  const auto at = [&](double share) {
    if (sorted.empty()) return 0.0;
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
  };
  long long allocations = 0, worst = 0, program = 0;
  int framesWithAllocations = 0;
  for (long long count : costs.allocations) {
    allocations += count;
    worst = std::max(worst, count);
    framesWithAllocations += count > 0 ? 1 : 0;
  }
  for (long long count : costs.programAllocations) program += count;
  const double frames = static_cast<double>(sorted.size());
  state.counters["frames"] = frames;
  state.counters["cpu_ms_median"] = at(0.5);
  state.counters["cpu_ms_p99"] = at(0.99);
  state.counters["cpu_ms_worst"] = sorted.empty() ? 0.0 : sorted.back();
  state.counters["allocations_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
  state.counters["frames_with_allocations"] = framesWithAllocations;
  state.counters["allocations_worst_frame"] = static_cast<double>(worst);
  state.counters["program_allocations_per_frame"] = frames > 0 ? static_cast<double>(program) / frames : 0.0;
}

MainSceneRun::MainSceneRun(bool drawn) {
  std::random_device random;
  _folder = std::filesystem::temp_directory_path() / ("zorbel-bench-main-" + std::to_string(random()));
  EngineSettings settings;
  settings.dataFolder = _folder;
  settings.contentFolder = ZORBEL_CONTENT_DIR;
  settings.seed = 3;
  settings.version = "0.1.0";  // at the backend's minimum version: no update prompt
  _engine = std::make_unique<Engine>(settings);
  _engine->screen().SetSize(540, 960);
  _engine->screen().ClearSafeArea();
  _engine->SetTriggerStep(std::make_unique<TriggerContacts>());
  if (drawn) {
    // Needs the screen size set above, and must exist before the renderer that draws into it.
    _picture.emplace(_engine->screen().width(), _engine->screen().height());
    _engine->SetRenderer(std::make_unique<SdlRenderer>(_picture->renderer()));
  }
  if (std::string error = _engine->assets().LoadArt(ZORBEL_CONTENT_DIR); !error.empty()) {
    _error = error;
    // _pointer is still null here, so pointer() must not be called after this failure.
    return;
  }
  _assets = GameScenes::RegisterGameScenes(*_engine);
  _pointer = std::make_unique<PointerInput>(*_engine);
  if (!ReachTheSlotScreen()) _error = "the slot screen was not reached";
}

MainSceneRun::~MainSceneRun() {
  // Users go before what they use: the pointer input refers to the engine, and the engine's
  // renderer draws through _picture. The data folder is removed once the engine is gone, with the
  // error_code overload so that a failed removal does not throw from the destructor.
  _pointer.reset();
  _engine.reset();
  _picture.reset();
  std::error_code ignored;
  std::filesystem::remove_all(_folder, ignored);
}

void MainSceneRun::Frame() { _engine->Tick(1.0f / 60.0f); }

void MainSceneRun::Frames(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

// Tests `done` before each tick, so a condition that already holds costs no frame, and once more
// after the last tick. 20 seconds allow 1200 ticks.
bool MainSceneRun::Until(const std::function<bool()>& done, float seconds) {
  for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
    if (done()) return true;
    Frame();
  }
  return done();
}

FrameCosts MainSceneRun::Measure(int frames, const std::function<void(int)>& beforeFrame) {
  FrameCosts costs;
  // Reserved up front because the push_backs below run before the later counter readings; a
  // growing vector would be counted as the frame's own allocation.
  costs.cpuMs.reserve(static_cast<size_t>(frames));
  costs.allocations.reserve(static_cast<size_t>(frames));
  costs.programAllocations.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const long long program = AllocationCount();
    const long long own = ThreadAllocationCount();
    // Read last before the frame and first after it, which keeps the allocation counter calls out
    // of the CPU time.
    const double started = ThreadCpuMilliseconds();
    if (beforeFrame) beforeFrame(i);
    Frame();
    costs.cpuMs.push_back(ThreadCpuMilliseconds() - started);
    costs.allocations.push_back(ThreadAllocationCount() - own);
    costs.programAllocations.push_back(AllocationCount() - program);
  }
  return costs;
}

FrameCosts MainSceneRun::MeasureUntil(const std::function<bool()>& done, float seconds,
                                      const std::function<void()>& beforeFrame) {
  FrameCosts costs;
  for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !done(); ++frame) {
    // One-frame measurements let `done` and the growth of `costs` stay outside the measured span.
    // Reaching the time limit is not reported, so a caller that cares tests `done` itself.
    costs.Add(Measure(1, [&](int) {
      if (beforeFrame) beforeFrame();
    }));
  }
  return costs;
}

Vector2 MainSceneRun::ScreenOf(GameObject& object) const {
  if (auto* rect = object.GetComponent<RectTransform>()) {
    const auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
  }
  // Anything without a RectTransform needs a main camera in the scene, as the pointer is
  // dereferenced unchecked.
  const Vector3 screen = Camera::main()->WorldToScreenPoint(object.transform().position());
  return {screen.x, screen.y};
}

namespace {
test_support::CommonLayerPlayer PlayerOf(MainSceneRun& run) {
  return test_support::CommonLayerPlayer(
      run.engine(), run.pointer(),
      [&run](const std::function<bool()>& done, float seconds) { return run.Until(done, seconds); });
}
}  // namespace

void MainSceneRun::Tap(Vector2 point) {
  // Clearing may tick frames of its own. The press and the release then get a tick each, so the
  // game sees them in separate frames.
  PlayerOf(*this).ClearTheWayTo(point);
  _pointer->PointerDown(0, point);
  Frame();
  _pointer->PointerUp(0, point);
  Frame();
}

void MainSceneRun::ClosePanels() { PlayerOf(*this).ClosePanels(); }

bool MainSceneRun::SwitchToThePark() { return PlayerOf(*this).SwitchToThePark(); }

bool MainSceneRun::ReachTheSlotScreen() {
  _engine->LoadScene(GameScenes::LOGIN_SCENE);
  if (!Until([&] { return _engine->scene().name() == GameScenes::MAIN_SCENE; }, 20.0f)) return false;
  return PlayerOf(*this).ReachTheSlotScreen();
}

}  // namespace zorbel_bench
