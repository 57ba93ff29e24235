#pragma once
// Counts heap allocations made through the global operator new, so a benchmark can report
// "allocations per iteration". Every benchmark program links bench/common/alloc_counter.cpp,
// which replaces the global allocation functions; include this header where the count is read.

namespace zorbel_bench {

// Allocations made so far by this program.
long long AllocationCount();

}  // namespace zorbel_bench
