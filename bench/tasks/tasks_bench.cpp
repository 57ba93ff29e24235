// Costs of the task runtime: creating and running a task (one that ends at once and one that waits
// a frame), a SerialTask of 1000 zero-length delays, a wait for an event, a frame of 100 tasks that
// wait frame by frame (which must allocate nothing), and a cascade step of 25 short tasks. Each
// reports the heap allocations per iteration ("allocs/iter"). Tasks are made either with
// std::make_shared (one heap allocation per task) or with MakeRecycled (none once warmed up).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "bench/common/alloc_counter.h"
#include "foundation/zb_event.h"
#include "platform/engine.h"
#include "tasks/tasks.h"

namespace {

using namespace Zorbel::Task;

// An engine whose clock the benchmark steps by hand.
std::unique_ptr<Zorbel::Platform::Engine> MakeEngine() {
  Zorbel::Platform::EngineSettings settings;
  settings.dataFolder = std::filesystem::temp_directory_path() / "zorbel-bench-tasks";
  settings.seed = 1;
  return std::make_unique<Zorbel::Platform::Engine>(settings);
}

// How a benchmark makes its tasks.
struct MadeShared {
  template <class T, class... Args>
  static std::shared_ptr<T> Make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }
};
struct MadeRecycled {
  template <class T, class... Args>
  static std::shared_ptr<T> Make(Args&&... args) {
    return MakeRecycled<T>(std::forward<Args>(args)...);
  }
};

template <class Body>
void CountAllocations(benchmark::State& state, Body&& body) {
  const long long before = zorbel_bench::AllocationCount();
  for (auto _ : state) body();
  const long long after = zorbel_bench::AllocationCount();
  state.counters["allocs/iter"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
}

template <class Maker>
void BM_CreateAndRunTaskThatEndsAtOnce(benchmark::State& state) {
  int sum = 0;
  CountAllocations(state, [&] {
    auto task = Maker::template Make<ZbTask<int>>([](CancelTokenPtr) -> ZbAsync<int> { co_return 1; });
    TaskExtensions::Start(task);
    sum += task->GetResult();
  });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK_TEMPLATE(BM_CreateAndRunTaskThatEndsAtOnce, MadeShared);
BENCHMARK_TEMPLATE(BM_CreateAndRunTaskThatEndsAtOnce, MadeRecycled);

template <class Maker>
void BM_CreateAndRunDelayOfOneFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  engine->Tick(0.05f);  // warm the scheduler's queues
  CountAllocations(state, [&] {
    auto task = Maker::template Make<DelayTask>(-1.0f);  // resumes at its first step
    TaskExtensions::Start(task);
    engine->Tick(0.05f);
    benchmark::DoNotOptimize(task->IsSuccess());
  });
}
BENCHMARK_TEMPLATE(BM_CreateAndRunDelayOfOneFrame, MadeShared);
BENCHMARK_TEMPLATE(BM_CreateAndRunDelayOfOneFrame, MadeRecycled);

template <class Maker>
void BM_SerialTaskOf1000ZeroDelays(benchmark::State& state) {
  CountAllocations(state, [&] {
    auto serial = Maker::template Make<SerialTask>();
    for (int i = 0; i < 1000; ++i) serial->AddTask(Maker::template Make<DelayTask>(0.0f));
    TaskExtensions::Start(serial);
    benchmark::DoNotOptimize(serial->GetResult());
  });
}
BENCHMARK_TEMPLATE(BM_SerialTaskOf1000ZeroDelays, MadeShared)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SerialTaskOf1000ZeroDelays, MadeRecycled)->Unit(benchmark::kMicrosecond);

void BM_RerunSerialTaskOf1000ZeroDelays(benchmark::State& state) {
  auto serial = std::make_shared<SerialTask>();
  for (int i = 0; i < 1000; ++i) serial->AddTask(std::make_shared<DelayTask>(0.0f));
  CountAllocations(state, [&] {
    serial->UseOwnCancelToken();
    for (auto& child : serial->Tasks) child->SetCancelToken(serial->CancelToken());
    TaskExtensions::Start(serial);
    benchmark::DoNotOptimize(serial->GetResult());
  });
}
BENCHMARK(BM_RerunSerialTaskOf1000ZeroDelays)->Unit(benchmark::kMicrosecond);

void BM_EventTaskWaitAndInvoke(benchmark::State& state) {
  Zorbel::Base::ZbEvent<int> event;
  int sum = 0;
  CountAllocations(state, [&] {
    auto task = TaskExtensions::ToReTask(event);
    TaskExtensions::Start(task);
    event.Invoke(2);
    sum += task->GetResult();
  });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventTaskWaitAndInvoke);

void BM_EventAwaiterInsideARunningBody(benchmark::State& state) {
  Zorbel::Base::ZbEvent<int> event;
  int sum = 0;
  bool stop = false;
  auto waiter = std::make_shared<ZbTask<int>>([&](CancelTokenPtr token) -> ZbAsync<int> {
    while (!stop) sum += co_await EventAwaiter<int>(event, token);
    co_return sum;
  });
  TaskExtensions::Start(waiter);
  CountAllocations(state, [&] { event.Invoke(1); });
  stop = true;
  event.Invoke(0);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventAwaiterInsideARunningBody);

void BM_FrameOfWaitingTasks(benchmark::State& state) {
  auto engine = MakeEngine();
  bool stop = false;
  std::vector<std::shared_ptr<ZbTaskBase>> tasks;
  for (int i = 0; i < 50; ++i) {
    tasks.push_back(std::make_shared<ZbTask<bool>>([&](CancelTokenPtr) -> ZbAsync<bool> {
      while (!stop) co_await FrameUpdate::NextUpdate();
      co_return true;
    }));
    tasks.push_back(std::make_shared<DelayTask>(1.0e9f));
  }
  for (auto& task : tasks) TaskExtensions::Start(task);
  engine->Tick(0.016f);  // warm the scheduler's queues
  CountAllocations(state, [&] { engine->Tick(0.016f); });
  stop = true;
  for (auto& task : tasks) task->Cancel();
  engine->Tick(0.016f);
}
BENCHMARK(BM_FrameOfWaitingTasks);

// A task that a container listens to: its start and finish events are made for the run and dropped
// at its end (listener lists of the events themselves still allocate as they are filled).
void BM_TaskWithFinishListener(benchmark::State& state) {
  int finished = 0;
  auto onFinished = Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([&](ZbTaskBase&) { ++finished; });
  CountAllocations(state, [&] {
    auto task = MakeRecycled<ZbTask<int>>([](CancelTokenPtr) -> ZbAsync<int> { co_return 1; });
    task->OnTaskFinished().AddListener(onFinished);
    TaskExtensions::Start(task);
  });
  benchmark::DoNotOptimize(finished);
}
BENCHMARK(BM_TaskWithFinishListener);

// One step of a cascade on the 5 x 5 board: a short task per symbol (it waits for the next frame,
// then counts its symbol as cleared), all started, then one frame. The steps before the count warm
// the recycled memory and the scheduler's queues; "allocs/iter" is the allocations per step.
constexpr int kBoardSymbols = 25;

template <class Maker>
std::shared_ptr<ZbTask<bool>> MakeSymbolTask(int& cleared) {
  return Maker::template Make<ZbTask<bool>>([&cleared](CancelTokenPtr) -> ZbAsync<bool> {
    co_await FrameUpdate::NextUpdate();
    ++cleared;
    co_return true;
  });
}

template <class Maker>
void BM_CascadeStep(benchmark::State& state) {
  auto engine = MakeEngine();
  int cleared = 0;
  auto step = [&] {
    for (int i = 0; i < kBoardSymbols; ++i) TaskExtensions::Start(MakeSymbolTask<Maker>(cleared));
    engine->Tick(0.016f);
  };
  for (int i = 0; i < 4; ++i) step();
  CountAllocations(state, step);
  if (cleared != kBoardSymbols * (4 + static_cast<int>(state.iterations())))
    state.SkipWithError("a symbol task did not end");
}
BENCHMARK_TEMPLATE(BM_CascadeStep, MadeShared)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CascadeStep, MadeRecycled)->Unit(benchmark::kMicrosecond);

// The same step with the symbol tasks in a ParallelAndTask that the step waits for, as a board that
// must know when every symbol is done would run them.
void BM_CascadeStepInAGroup(benchmark::State& state) {
  auto engine = MakeEngine();
  int cleared = 0;
  auto step = [&] {
    auto group = MakeRecycled<ParallelAndTask>();
    for (int i = 0; i < kBoardSymbols; ++i) group->AddTask(MakeSymbolTask<MadeRecycled>(cleared));
    TaskExtensions::Start(group);
    engine->Tick(0.016f);
  };
  for (int i = 0; i < 4; ++i) step();
  CountAllocations(state, step);
  if (cleared != kBoardSymbols * (4 + static_cast<int>(state.iterations())))
    state.SkipWithError("a symbol task did not end");
}
BENCHMARK(BM_CascadeStepInAGroup)->Unit(benchmark::kMicrosecond);

}  // namespace
