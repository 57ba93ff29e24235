// How fast the content tools work: stored results generated per second (a mix of the outcome table's
// ratios), results replayed and validated per second, the time to parse the stored results file, and a
// whole content check.

#include <fstream>
#include <sstream>

#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.h"
#include "cascade/cascade_replay.h"
#include "cascade/result_generator.h"
#include "cascade/spin_library.h"
#include "content_check/content_check.h"

namespace {

using namespace Zorbel::Content;

const std::filesystem::path CONTENT = ZORBEL_CONTENT_DIR;

// Binary mode keeps the bytes as they are on disk, so text.size() can serve as the byte count of
// the parse benchmark. A file that fails to open gives an empty string here, not an error.
std::string ResultsText() {
  std::ifstream in(CONTENT / "spins" / "spin_results.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<StoredResult> ParseResults(const std::string& text) {
  std::vector<StoredResult> results;
  for (const auto& element : Json::parse(text)) {
    results.push_back(ParseStoredResult(element));
  }
  return results;
}

// Content is loaded and the generator built before the loop, because the library times the loop
// body alone. The constant seed gives each run of the benchmark the same starting state.
void BM_GenerateResults(benchmark::State& state) {
  const auto content = LoadGeneratorContent(CONTENT);
  ResultGenerator generator(content.shape, content.digits, content.rules, 42);
  std::size_t next = 0;
  int64_t results = 0;
  // Taken after loading, so the allocations of the setup stay out of the per-result figure.
  const auto before = zorbel_bench::AllocationCount();
  for (auto _ : state) {
    // Walks the rows in a circle, so the load is a mix of ratios: with 3 rows the iterations use
    // rows 0, 1, 2, 0 and so on.
    const auto& row = content.rows[next++ % content.rows.size()];
    // A row whose bonusFlag is 1 asks for 3 in the second field, any other row for 0.
    auto result = generator.Generate({row.ratio, row.bonusFlag == 1 ? 3 : 0, BombRule::ANY}, 1000000);
    // Without this the compiler could drop the unused result and the work behind it.
    benchmark::DoNotOptimize(result);
    ++results;
  }
  state.SetItemsProcessed(results);
  state.counters["allocations per result"] =
      static_cast<double>(zorbel_bench::AllocationCount() - before) / static_cast<double>(results);
  state.counters["trials per result"] = static_cast<double>(generator.Trials()) / static_cast<double>(results);
}
BENCHMARK(BM_GenerateResults)->Unit(benchmark::kMicrosecond);

void BM_ReplayResults(benchmark::State& state) {
  const auto content = LoadGeneratorContent(CONTENT);
  const auto results = ParseResults(ResultsText());
  int64_t validated = 0;
  for (auto _ : state) {
    for (const auto& result : results) {
      auto report = Replay(result, content.shape, content.rules);
      benchmark::DoNotOptimize(report);
    }
    // One iteration replays the whole list, so items are counted per result: 200 results over 10
    // iterations report 2000 items.
    validated += static_cast<int64_t>(results.size());
  }
  state.SetItemsProcessed(validated);
}
BENCHMARK(BM_ReplayResults)->Unit(benchmark::kMillisecond);

void BM_ParseStoredResults(benchmark::State& state) {
  // Read once ahead of the loop, so disk time is not part of the parse time.
  const auto text = ResultsText();
  const auto before = zorbel_bench::AllocationCount();
  for (auto _ : state) {
    auto results = ParseResults(text);
    benchmark::DoNotOptimize(results);
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
  state.counters["allocations per parse"] =
      static_cast<double>(zorbel_bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParseStoredResults)->Unit(benchmark::kMillisecond);

void BM_CheckContent(benchmark::State& state) {
  for (auto _ : state) {
    auto faults = CheckContent(CONTENT);
    benchmark::DoNotOptimize(faults);
  }
}
BENCHMARK(BM_CheckContent)->Unit(benchmark::kMillisecond);

}  // namespace
