#pragma once
// Counts heap allocations, so a benchmark can report "allocations per iteration". Every benchmark program
// links bench/common/alloc_counter.cpp, which replaces the C allocation functions (malloc, calloc, realloc,
// the aligned forms) and the global operator new: C and C++ allocations are both counted, in our code and
// in the libraries it calls. Include this header where the count is read.

namespace zorbel_bench {

// Allocations made so far by this program, on every thread.
long long AllocationCount();
// Allocations made so far by the calling thread (a frame's own, apart from workers such as the embedded
// backend's).
long long ThreadAllocationCount();

}  // namespace zorbel_bench
