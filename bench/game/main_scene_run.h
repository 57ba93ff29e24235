#pragma once
// One run of the whole game for the main scene's benchmarks: a fresh data folder, the content's art and
// the real scenes against the embedded backend, headless on a 540 x 960 screen at 60 Hz, from the login
// to the slot screen as a player gets there (the daily popup tapped away). Every tap and drag goes
// through the engine's pointer input. Frames are measured one by one on the calling (main) thread:
// CPU time, and heap allocations (C and C++) of the frame's own thread and of the whole program.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "desktop/software_target.h"
#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "scenes/game_scenes.h"

namespace zorbel_bench {

double ThreadCpuMilliseconds();

struct FrameCosts {
  std::vector<double> cpuMs;
  std::vector<long long> allocations;         // the main thread's
  std::vector<long long> programAllocations;  // every thread's (the backend's worker too)

  void Add(const FrameCosts& more);
};

// Sets the frame counters of a benchmark: frames, cpu_ms_median, cpu_ms_p99, cpu_ms_worst,
// allocations_per_frame, frames_with_allocations, allocations_worst_frame and
// program_allocations_per_frame.
void ReportFrames(const FrameCosts& costs, benchmark::State& state);

class MainSceneRun {
 public:
  // `drawn`: every frame is drawn by the software renderer into a picture of the screen's size.
  explicit MainSceneRun(bool drawn);
  ~MainSceneRun();
  MainSceneRun(const MainSceneRun&) = delete;
  MainSceneRun& operator=(const MainSceneRun&) = delete;

  // Empty when the run reached the slot screen, else what went wrong.
  const std::string& error() const { return _error; }

  Zorbel::Platform::Engine& engine() { return *_engine; }
  Zorbel::Platform::PointerInput& pointer() { return *_pointer; }

  // Ticks one frame of 1/60 s.
  void Frame();
  void Frames(int frames);
  // Ticks until `done` holds or `seconds` of game time have passed; whether `done` holds.
  bool Until(const std::function<bool()>& done, float seconds);
  // Measures `frames` frames; `beforeFrame(i)` runs inside frame i's measurement (a player's input).
  FrameCosts Measure(int frames, const std::function<void(int)>& beforeFrame = {});
  // Measures frames until `done` holds (at most `seconds`); `beforeFrame` runs inside each frame's measurement.
  FrameCosts MeasureUntil(const std::function<bool()>& done, float seconds,
                          const std::function<void()>& beforeFrame = {});

  // The screen point at the centre of a UI element or of a world object.
  Zorbel::Platform::Vector2 ScreenOf(Zorbel::Platform::GameObject& object) const;
  // Presses and releases at a point (outside any measurement, panels in the way closed first).
  void Tap(Zorbel::Platform::Vector2 point);
  // Closes a level-up or award panel the game opened.
  void ClosePanels();
  bool SwitchToThePark();

 private:
  bool ReachTheSlotScreen();

  std::filesystem::path _folder;
  std::optional<Zorbel::Platform::SoftwareTarget> _picture;
  std::unique_ptr<Zorbel::Platform::Engine> _engine;
  std::shared_ptr<GameScenes::SharedAssets> _assets;
  std::unique_ptr<Zorbel::Platform::PointerInput> _pointer;
  std::string _error;
};

}  // namespace zorbel_bench
