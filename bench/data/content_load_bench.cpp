// Time to load the game's data assets (every declared table, field and language) from the content
// folder, and the cost of selecting a row by identifier in the largest table, with its heap allocations.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/alloc_counter.h"
#include "data/content_loader.h"

namespace {

using Zorbel::Data::ContentLoader;
using Zorbel::Data::DataAssets;
using Zorbel::Data::DataTable;

void BM_LoadContentDataAssets(benchmark::State& state) {
  int tables = 0, rows = 0, fields = 0;
  for (auto _ : state) {
    DataAssets assets = ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR);
    tables = static_cast<int>(assets.TableNames().size());
    fields = static_cast<int>(assets.FieldNames().size());
    rows = 0;
    for (const std::string& name : assets.TableNames()) rows += assets.Table(name).NoOfRows();
    benchmark::DoNotOptimize(assets);
  }
  state.counters["tables"] = tables;
  state.counters["rows"] = rows;
  state.counters["fields"] = fields;
}
BENCHMARK(BM_LoadContentDataAssets)->Unit(benchmark::kMillisecond);

// Selecting the last row of the largest table by identifier (244 rows): a search through the rows would
// visit them all and reload every field for each; the index makes it one look-up and one selection.
void BM_SelectLastRowById(benchmark::State& state) {
  DataAssets assets = ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR);
  DataTable* largest = nullptr;
  for (const std::string& name : assets.TableNames()) {
    DataTable& table = assets.Table(name);
    if (largest == nullptr || table.NoOfRows() > largest->NoOfRows()) largest = &table;
  }
  largest->SetRow(largest->NoOfRows() - 1);
  std::string lastId;
  for (auto* field : largest->Fields()) {
    if (field->StringName().find(DataTable::ID_MARKER) != std::string::npos) {
      lastId = field->StringValue();
      break;
    }
  }
  largest->SetRow(lastId);  // builds the index
  const long long before = zorbel_bench::AllocationCount();
  for (auto _ : state) {
    largest->SetRow(lastId);
    benchmark::DoNotOptimize(largest->Row());
  }
  state.counters["allocs/iter"] =
      static_cast<double>(zorbel_bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["rows"] = largest->NoOfRows();
  state.counters["fields"] = static_cast<double>(largest->Fields().size());
  state.SetLabel(largest->TableName);
}
BENCHMARK(BM_SelectLastRowById)->Unit(benchmark::kMicrosecond);

}  // namespace
