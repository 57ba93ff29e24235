// Costs of the task runtime: creating and running a task (one that ends at once and one that waits
// a frame), a SerialTask of 1000 zero-length delays, a wait for an event, and a frame of 100 tasks
// that wait frame by frame (which must allocate nothing). Each reports the heap allocations per
// iteration ("allocs/iter").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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

template <class Body>
void CountAllocations(benchmark::State& state, Body&& body) {
  const long long before = zorbel_bench::AllocationCount();
  for (auto _ : state) body();
  const long long after = zorbel_bench::AllocationCount();
  state.counters["allocs/iter"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
}

void BM_CreateAndRunTaskThatEndsAtOnce(benchmark::State& state) {
  int sum = 0;
  CountAllocations(state, [&] {
    auto task = std::make_shared<ZbTask<int>>([](CancelTokenPtr) -> ZbAsync<int> { co_return 1; });
    TaskExtensions::Start(task);
    sum += task->GetResult();
  });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CreateAndRunTaskThatEndsAtOnce);

void BM_CreateAndRunDelayOfOneFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  engine->Tick(0.05f);  // warm the scheduler's queues
  CountAllocations(state, [&] {
    auto task = std::make_shared<DelayTask>(-1.0f);  // resumes at its first step
    TaskExtensions::Start(task);
    engine->Tick(0.05f);
    benchmark::DoNotOptimize(task->IsSuccess());
  });
}
BENCHMARK(BM_CreateAndRunDelayOfOneFrame);

void BM_SerialTaskOf1000ZeroDelays(benchmark::State& state) {
  CountAllocations(state, [&] {
    auto serial = std::make_shared<SerialTask>();
    for (int i = 0; i < 1000; ++i) serial->AddTask(std::make_shared<DelayTask>(0.0f));
    TaskExtensions::Start(serial);
    benchmark::DoNotOptimize(serial->GetResult());
  });
}
BENCHMARK(BM_SerialTaskOf1000ZeroDelays)->Unit(benchmark::kMicrosecond);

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

}  // namespace
