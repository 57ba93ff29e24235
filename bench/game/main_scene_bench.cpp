// The main scene "MainThemePark" as a player plays it (bench/game/main_scene_run.h): the slot screen
// idle, a spin from the SPIN button's tap until the machine is idle again (its cascade included), and
// the park while a building is dragged about. Each reports the main thread's CPU time per frame
// (median, 99th percentile, worst) and heap allocations per frame after a warm-up, for the game's frame
// alone (drawn:0, as a headless run) and drawn by the software renderer (drawn:1). Targets: 99th
// percentile under 2 ms, 0 allocations per frame. Run pinned and repeated, e.g.
//   taskset -c 3 build/release/bench/zorbel_bench_main_scene --benchmark_repetitions=3
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/game/main_scene_run.h"
#include "park/building.h"
#include "park/park_ids.h"
#include "park/theme_park_m.h"
#include "park/theme_park_v.h"
#include "platform/scene.h"
#include "platform/ui/selectable.h"
#include "slot/mini_game.h"
#include "slot/slot.h"
#include "slot/slot_machine_v.h"

namespace {

using namespace Zorbel::Platform;
using zorbel_bench::FrameCosts;
using zorbel_bench::MainSceneRun;

constexpr int kWarmUpFrames = 600;

// Argument 0: the game's frame alone (a headless run); 1: drawn too, by the software renderer at 540 x 960.
bool Drawn(const benchmark::State& state) { return state.range(0) != 0; }

void BM_MainSceneIdle(benchmark::State& state) {
  MainSceneRun run(Drawn(state));
  if (!run.error().empty()) return state.SkipWithError(run.error().c_str());
  run.Frames(kWarmUpFrames);
  FrameCosts costs;
  for (auto _ : state) costs = run.Measure(1200);
  zorbel_bench::ReportFrames(costs, state);
}
BENCHMARK(BM_MainSceneIdle)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// An element of the slot screen by its path (null: none).
GameObject* SlotElement(MainSceneRun& run, const std::string& path) {
  return run.engine().scene().Find("Canvas/Screen/SlotScreen/" + path);
}

void Click(MainSceneRun& run, GameObject* element) {
  if (element == nullptr) return;
  const Vector2 at = run.ScreenOf(*element);
  run.pointer().PointerDown(0, at);
  run.pointer().PointerUp(0, at);
}

// What a player does in a frame of a spin that opened the mini game: fires the cannons, then goes on
// from the result without the advert (tapping the game's own buttons through the pointer).
void PlayMiniGame(MainSceneRun& run, const MiniGame* game) {
  if (game == nullptr || !game->IsRunning()) return;
  if (game->IsInMiniGame()) {
    for (MiniGamePicker* cannon : game->_cannons)
      if (cannon != nullptr && !cannon->HasClicked()) return Click(run, &cannon->gameObject());
  }
  if (game->IsAtResult() && game->_miniGamePanel && game->_miniGamePanel->_continueButton)
    Click(run, &game->_miniGamePanel->_continueButton->gameObject());
}

// Taps SPIN and measures every frame until the machine is idle again (a mini game it opens played
// through); false when no spin started or it did not end.
bool MeasureOneSpin(MainSceneRun& run, const SlotMachineM& model, FrameCosts& costs) {
  GameObject* button = SlotElement(run, "SpinButton");
  const auto* view = run.engine().scene().FindObjectOfType<SlotMachineV>(true);
  if (button == nullptr || view == nullptr) return false;
  run.ClosePanels();
  const Vector2 at = run.ScreenOf(*button);
  costs.Add(run.Measure(2, [&](int frame) {
    if (frame == 0)
      run.pointer().PointerDown(0, at);
    else
      run.pointer().PointerUp(0, at);
  }));
  bool started = false;
  costs.Add(run.MeasureUntil(
      [&] {
        started = started || model.State->Value() != SlotMachineState::IDLE;
        return started && model.State->Value() == SlotMachineState::IDLE;
      },
      120.0f, [&] { PlayMiniGame(run, view->_miniGame); }));
  return started && model.State->Value() == SlotMachineState::IDLE;
}

void BM_MainSceneSpinAndCascade(benchmark::State& state) {
  MainSceneRun run(Drawn(state));
  if (!run.error().empty()) return state.SkipWithError(run.error().c_str());
  const auto* model = run.engine().scene().FindObjectOfType<SlotMachineM>(true);
  if (model == nullptr || !model->State) return state.SkipWithError("no slot machine");
  FrameCosts warmUp;
  for (int spin = 0; spin < 3; ++spin)
    if (!MeasureOneSpin(run, *model, warmUp)) return state.SkipWithError("a warm-up spin did not play");
  FrameCosts costs;
  int spins = 0;
  for (auto _ : state) {
    for (; spins < 10; ++spins)
      if (!MeasureOneSpin(run, *model, costs)) break;
  }
  if (spins == 0) return state.SkipWithError("no spin played");
  state.counters["spins"] = spins;
  zorbel_bench::ReportFrames(costs, state);
}
BENCHMARK(BM_MainSceneSpinAndCascade)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A building of the park on a block, to drag. A new player's park has only a placeholder: tapping it
// builds the first building, as a player does.
Building* BuildingToDrag(MainSceneRun& run) {
  auto* model = run.engine().scene().FindObjectOfType<ThemeParkM>(true);
  auto* view = run.engine().scene().FindObjectOfType<ThemeParkV>(true);
  if (model == nullptr || view == nullptr) return nullptr;
  const auto find = [&](int level) -> Building* {
    for (const auto& [internalId, itemId] : model->AllBuildings) {
      const auto parts = ParkIds::Split(itemId);
      const std::string block = model->BlockOf(internalId);
      if (parts && (level == 0 ? parts->Level == 0 : parts->Level >= 1) && !block.empty() &&
          model->ParkBlockStates[block] == BlockState::UNLOCKED_OCCUPIED)
        return view->BuildingOf(internalId);
    }
    return nullptr;
  };
  if (Building* built = find(1)) return built;
  if (Building* placeholder = find(0)) {
    run.Tap(run.ScreenOf(placeholder->gameObject()));
    run.Frames(60);
  }
  return find(1);
}

void BM_MainSceneParkDrag(benchmark::State& state) {
  MainSceneRun run(Drawn(state));
  if (!run.error().empty()) return state.SkipWithError(run.error().c_str());
  if (!run.SwitchToThePark()) return state.SkipWithError("the park was not reached");
  auto* model = run.engine().scene().FindObjectOfType<ThemeParkM>(true);
  run.Until(
      [&] {
        return model->ShopDataReady.Value() && !model->ParkInputLocked.Value() &&
               model->SavedParkSetUp.BuildingOnBlock.has_value();
      },
      15.0f);
  run.Frames(kWarmUpFrames);
  Building* building = BuildingToDrag(run);
  if (building == nullptr) return state.SkipWithError("no building in the park");
  const Vector2 from = run.ScreenOf(building->gameObject());
  // Round and round a circle beside the building's place, one pointer move a frame.
  const auto along = [&](int frame) {
    const double angle = frame * 2.0 * 3.14159265358979 / 120.0;
    return Vector2{from.x + 60.0f * static_cast<float>(std::cos(angle)) - 60.0f,
                   from.y + 60.0f * static_cast<float>(std::sin(angle))};
  };
  run.ClosePanels();
  run.pointer().PointerDown(0, from);
  run.Frame();
  for (int frame = 0; frame < 240; ++frame) {
    run.pointer().PointerMove(0, along(frame));
    run.Frame();
  }
  if (!building->IsDraggingThis()) return state.SkipWithError("the building is not dragged");
  FrameCosts costs;
  for (auto _ : state) costs = run.Measure(1200, [&](int frame) { run.pointer().PointerMove(0, along(frame)); });
  run.pointer().PointerMove(0, from);
  run.pointer().PointerUp(0, from);
  run.Frames(2);
  zorbel_bench::ReportFrames(costs, state);
}
BENCHMARK(BM_MainSceneParkDrag)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
