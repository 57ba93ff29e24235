#pragma once
// A stable sort that needs no extra memory (std::stable_sort may allocate a buffer on every call),
// for the short lists a frame sorts (cameras, canvases).
#include <cstddef>
#include <vector>

namespace Zorbel::Platform {

template <class T, class Less>
void SortStableInPlace(std::vector<T>& items, Less less) {
  for (size_t i = 1; i < items.size(); ++i) {
    T item = items[i];
    size_t j = i;
    for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

}  // namespace Zorbel::Platform
