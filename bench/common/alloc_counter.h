#pragma once
// Counts heap allocations made through the global operator new, so a benchmark can report
// "allocations per iteration". Include this header in exactly one source file of a benchmark
// program: it replaces the global allocation functions of that program.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zorbel_bench {

inline std::atomic<long long> g_allocations{0};

// Allocations made so far by this program.
inline long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace zorbel_bench

void* operator new(std::size_t size) {
  zorbel_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  zorbel_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
