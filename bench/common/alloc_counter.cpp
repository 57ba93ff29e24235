// Replacement allocation functions that count every heap allocation of the program, linked into every
// benchmark program by zorbel_benchmark(). The C allocation functions (malloc, calloc, realloc and the
// aligned forms) are replaced in the executable, so every allocation is counted wherever it is made: in
// our code, in the C++ library (operator new below goes through malloc) and in C libraries such as SDL
// and SQLite. The real allocator is glibc's, reached through its __libc_ entry points.
#include "bench/common/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<long long> g_allocations{0};
// Constant-initialised, so reading it allocates nothing (the program's own thread-local block).
thread_local long long t_allocations = 0;

void Count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
}

void* NewOrThrow(std::size_t size) {
  if (void* p = malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t align) {
  if (void* p = aligned_alloc(static_cast<std::size_t>(align), size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
}  // namespace

namespace zorbel_bench {
long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
long long ThreadAllocationCount() { return t_allocations; }
}  // namespace zorbel_bench

extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}

// A realloc that moves or grows a block counts as an allocation; freeing through realloc(p, 0) does not.
void* realloc(void* pointer, std::size_t size) {
  if (pointer == nullptr || size != 0) {
    Count();
  }
  return __libc_realloc(pointer, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
  Count();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return ENOMEM;
  }
  *result = p;
  return 0;
}

void free(void* pointer) { __libc_free(pointer); }
}

void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AlignedNewOrThrow(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AlignedNewOrThrow(size, align); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { free(p); }
