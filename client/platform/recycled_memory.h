#pragma once
// Recycled memory for the engine's frame routines and the task runtime: coroutine frames, routine
// states, tasks, cancellation sources and their callback lists come back again and again in the same
// few sizes, so freed blocks are kept on free lists by size (steps of 64 bytes up to 2 KiB) and handed
// out again instead of going back to the heap. Once a program has run its busiest moment, starting
// routines and making and running tasks costs no heap allocation.
//
//   auto task = MakeRecycled<DelayTask>(0.5f);       // a task in recycled memory
//   struct promise_type : detail::RecycledFrame {};  // a coroutine whose frames are recycled
//
// Routines and the task runtime run on the main thread, and so does this memory, in practice: there are
// no locks. Each thread has lists of its own, so a frame that ends on a worker thread (code that switched
// to the thread pool and finished there) goes to that thread's lists, which go back to the heap when the
// thread ends. A block keeps its memory for the run; the lists hold as many blocks as were in use at once
// at the busiest moment. Larger blocks come from the heap as usual, and so does everything in builds with
// AddressSanitizer, so that it still sees every use of a freed frame.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Zorbel::Platform {

namespace detail {

// A block of at least `size` bytes, aligned like operator new's.
void* AllocateRecycled(std::size_t size);
// Gives back a block from AllocateRecycled of the same `size`.
void FreeRecycled(void* block, std::size_t size) noexcept;

// Base of a coroutine promise type: the coroutine's frames are recycled.
struct RecycledFrame {
  static void* operator new(std::size_t size) { return AllocateRecycled(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeRecycled(frame, size); }
};

}  // namespace detail

// A standard allocator over the recycled blocks (for std::allocate_shared and containers).
template <class T>
struct RecyclingAllocator {
  using value_type = T;

  RecyclingAllocator() noexcept = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "recycled blocks have operator new's alignment");
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(detail::AllocateRecycled(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { detail::FreeRecycled(block, count * sizeof(T)); }

  template <class U>
  friend bool operator==(const RecyclingAllocator&, const RecyclingAllocator<U>&) noexcept {
    return true;
  }
};

// Makes a task (or any other object, such as a cancellation source) as a std::shared_ptr in recycled
// memory: std::make_shared allocates from the heap once per object, this does not once the memory has
// been used before.
template <class T, class... Args>
std::shared_ptr<T> MakeRecycled(Args&&... args) {
  return std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace Zorbel::Platform
