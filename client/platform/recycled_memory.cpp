#include "platform/recycled_memory.h"

#include <array>

namespace Zorbel::Platform::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kStep = 64;
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kLists = kLargest / kStep;

struct FreeBlock {
  FreeBlock* next;
};

// The free lists of one thread; they give their blocks back to the heap when the thread ends.
class FreeLists {
 public:
  ~FreeLists();
  FreeBlock*& Head(std::size_t list) { return _heads[list]; }

 private:
  std::array<FreeBlock*, kLists> _heads{};
};

// Set when this thread's lists are gone (frames freed while the thread ends go straight to the heap).
thread_local bool t_listsGone = false;
thread_local FreeLists t_lists;

FreeLists::~FreeLists() {
  for (FreeBlock*& head : _heads) {
    while (FreeBlock* block = head) {
      head = block->next;
      ::operator delete(block);
    }
  }
  t_listsGone = true;
}

// The list for blocks of `size` bytes (kLists for one too large to recycle).
std::size_t ListOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

}  // namespace

void* AllocateRecycled(std::size_t size) {
  const std::size_t list = ListOf(size);
  if (!kRecycle || list >= kLists || t_listsGone) return ::operator new(size);
  FreeBlock*& head = t_lists.Head(list);
  if (FreeBlock* block = head) {
    head = block->next;
    return block;
  }
  return ::operator new((list + 1) * kStep);
}

void FreeRecycled(void* block, std::size_t size) noexcept {
  const std::size_t list = ListOf(size);
  if (block == nullptr) return;
  if (!kRecycle || list >= kLists || t_listsGone) {
    ::operator delete(block);
    return;
  }
  FreeBlock*& head = t_lists.Head(list);
  head = ::new (block) FreeBlock{head};
}

}  // namespace Zorbel::Platform::detail
