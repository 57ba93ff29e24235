// The program's counting allocation functions live in their own file, away from code that the
// compiler would otherwise inline them into.
#include "bench/common/alloc_counter.h"

long long PresentationBenchAllocations() { return zorbel_bench::AllocationCount(); }
