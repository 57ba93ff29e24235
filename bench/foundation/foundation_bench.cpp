// Costs of the foundation's per-frame paths: invoking an event, subscribing to one and leaving it,
// writing an observable value, and handing a pooled copy out and back. Each reports "allocs/iter",
// which must stay 0.
#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.h"
#include "foundation/observable_object.h"
#include "foundation/pool_mgr.h"
#include "foundation/zb_event.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

namespace {

using Zorbel::Base::ZbAction;
using Zorbel::Base::ZbEvent;

struct Listener {
  int64_t sum = 0;
  void OnValue(int value) { sum += value; }
};

// Runs `body` for every iteration and reports heap allocations per iteration.
template <class Body>
void CountAllocations(benchmark::State& state, Body&& body) {
  const long long before = zorbel_bench::AllocationCount();
  for (auto _ : state) body();
  const long long after = zorbel_bench::AllocationCount();
  state.counters["allocs/iter"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
}

void BM_EventInvoke(benchmark::State& state) {
  std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
  ZbEvent<int> event;
  for (Listener& listener : listeners) event.AddListener(ZbAction<int>(&listener, &Listener::OnValue));
  CountAllocations(state, [&] { event.Invoke(1); });
  benchmark::DoNotOptimize(listeners.front().sum);
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(8)->Arg(64);

// A listener added to and removed from an event that already has range(0) others: 4 fit in place, 16
// are on the heap (moved there once, before the count starts).
void BM_EventSubscribeAndUnsubscribe(benchmark::State& state) {
  std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)) + 1);
  ZbEvent<int> event;
  for (std::size_t i = 1; i < listeners.size(); ++i) event.AddListener(ZbAction<int>(&listeners[i], &Listener::OnValue));
  const ZbAction<int> extra(&listeners[0], &Listener::OnValue);
  event.AddListener(extra);
  event.RemoveListener(extra);
  CountAllocations(state, [&] {
    event.AddListener(extra);
    event.RemoveListener(extra);
  });
}
BENCHMARK(BM_EventSubscribeAndUnsubscribe)->Arg(3)->Arg(16);

void BM_ObservableWrite(benchmark::State& state) {
  std::vector<Listener> listeners(4);
  Zorbel::Data::ObservableObject<int> coins;
  for (Listener& listener : listeners) coins.RegisterOnChange(OnNotify<int>(&listener, &Listener::OnValue));
  int value = 0;
  CountAllocations(state, [&] { coins.SetValue(++value); });
  benchmark::DoNotOptimize(listeners.front().sum);
}
BENCHMARK(BM_ObservableWrite);

void BM_PoolHandOutAndGiveBack(benchmark::State& state) {
  Zorbel::Platform::LogCapture quiet;
  Zorbel::Platform::Engine engine;
  engine.templates().Register("Symbol",
                              [](Zorbel::Platform::GameObject& root) { root.scene().CreateGameObject("Face", &root); });
  Zorbel::Platform::GameObject& symbol = engine.scene().Instantiate("Symbol");
  symbol.SetActive(false);
  Zorbel::Pool::PoolMgr& pool = Zorbel::Pool::PoolMgr::Instance();
  pool.CreatePool(symbol, 32);
  engine.Tick(1 / 60.0f);
  CountAllocations(state, [&] {
    Zorbel::Platform::GameObject& copy = pool.CreateInstance(symbol);
    pool.Destroy(copy);
  });
}
BENCHMARK(BM_PoolHandOutAndGiveBack);

}  // namespace
