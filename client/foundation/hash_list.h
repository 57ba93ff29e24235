#pragma once
// An insertion-ordered set with constant-time membership.
//
// The list is its own enumerator: it has one cursor, shared by every walk. Starting a walk
// (GetEnumerator) resets that cursor, so a walk started while another is in progress restarts from the
// first element, and the outer walk ends when the inner one has reached the end. Events rely on this.
//
// The first `InlineCapacity` elements are kept inside the list itself and found by a short scan, so a
// small list never touches the heap. A list that grows past them moves to a heap array with an
// open-addressing index of positions, once; it keeps that room (also through Clear), so a list that is
// filled and emptied again and again allocates nothing after its busiest moment.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/printed_form.h"
#include "foundation/zb_exception.h"

namespace Zorbel::Base {

template <class T, int32_t InlineCapacity = 4>
class HashList {
  static_assert(InlineCapacity > 0, "a list keeps at least one element in place");

 public:
  HashList() = default;
  // Makes room for `capacity` elements up front (on the heap when more than fit in place).
  explicit HashList(int32_t capacity) {
    if (capacity > InlineCapacity) Spill(capacity);
  }
  HashList(const HashList&) = delete;
  HashList& operator=(const HashList&) = delete;

  // Appends `child`; fails with a ZbException if it is already present.
  void Add(const T& child) {
    if (Contains(child)) throw ZbException(PrintedForm(child) + " already exist.");
    if (!_spilled && _inlineCount == InlineCapacity) Spill(2 * InlineCapacity);
    if (!_spilled) {
      _inline[static_cast<std::size_t>(_inlineCount++)] = child;
      return;
    }
    _heap.push_back(child);
    if (_slots.size() < 2 * _heap.capacity()) {
      RebuildIndex();
    } else {
      IndexPosition(Count() - 1);
    }
  }

  // Removes `child` if present; the others keep their order. Linear in the length of the list.
  void Remove(const T& child) {
    const int32_t position = PositionOf(child);
    if (position < 0) return;
    if (_spilled) {
      _heap.erase(_heap.begin() + position);
      RebuildIndex();
      return;
    }
    T* items = _inline.data();
    std::move(items + position + 1, items + _inlineCount, items + position);
    items[--_inlineCount] = T{};  // lets go of what the removed element held
  }

  void Clear() {
    if (_spilled) {
      _heap.clear();
      std::fill(_slots.begin(), _slots.end(), kEmpty);
    } else {
      std::fill(_inline.begin(), _inline.begin() + _inlineCount, T{});
      _inlineCount = 0;
    }
  }

  bool Contains(const T& child) const { return PositionOf(child) >= 0; }

  int32_t Count() const { return _spilled ? static_cast<int32_t>(_heap.size()) : _inlineCount; }

  // The elements in order, for reading without moving the cursor. Valid until the list changes.
  std::span<const T> Items() const { return {Data(), static_cast<std::size_t>(Count())}; }

  // Starts a walk: resets the shared cursor and hands out the list itself.
  HashList& GetEnumerator() {
    _index = -1;
    return *this;
  }

  // Advances the cursor; answers whether it is still inside the list.
  bool MoveNext() {
    ++_index;
    return _index < Count();
  }

  // The element at the cursor (only valid after MoveNext answered true).
  const T& Current() const { return Data()[_index]; }

  void Reset() { _index = -1; }

  // Puts the cursor past the last element, so the walk in progress (if any) ends at its next step.
  void MoveToEnd() { _index = Count(); }

 private:
  static constexpr int32_t kEmpty = -1;

  const T* Data() const { return _spilled ? _heap.data() : _inline.data(); }

  int32_t PositionOf(const T& child) const {
    if (!_spilled) {
      for (int32_t i = 0; i < _inlineCount; ++i) {
        if (_inline[static_cast<std::size_t>(i)] == child) return i;
      }
      return -1;
    }
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t slot = std::hash<T>()(child) & mask;; slot = (slot + 1) & mask) {
      const int32_t position = _slots[slot];
      if (position == kEmpty) return -1;
      if (_heap[static_cast<std::size_t>(position)] == child) return position;
    }
  }

  // Moves the elements to the heap with room for `capacity` of them.
  void Spill(int32_t capacity) {
    _heap.reserve(static_cast<std::size_t>(std::max(capacity, 2 * InlineCapacity)));
    for (int32_t i = 0; i < _inlineCount; ++i) _heap.push_back(std::exchange(_inline[static_cast<std::size_t>(i)], T{}));
    _inlineCount = 0;
    _spilled = true;
    RebuildIndex();
  }

  // Sizes the index to at least twice the heap array's room (a power of two) and fills it again.
  void RebuildIndex() {
    std::size_t size = 1;
    while (size < 2 * _heap.capacity()) size *= 2;
    _slots.assign(std::max(size, _slots.size()), kEmpty);
    for (int32_t i = 0; i < Count(); ++i) IndexPosition(i);
  }

  void IndexPosition(int32_t position) {
    const std::size_t mask = _slots.size() - 1;
    std::size_t slot = std::hash<T>()(_heap[static_cast<std::size_t>(position)]) & mask;
    while (_slots[slot] != kEmpty) slot = (slot + 1) & mask;
    _slots[slot] = position;
  }

  std::array<T, static_cast<std::size_t>(InlineCapacity)> _inline{};
  int32_t _inlineCount = 0;
  bool _spilled = false;
  std::vector<T> _heap;
  std::vector<int32_t> _slots;  // positions in _heap by hash, kEmpty where free
  int32_t _index = -1;
};

}  // namespace Zorbel::Base
