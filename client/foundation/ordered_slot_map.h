#pragma once
// A hash map that iterates in the order keys were added, where a key added after removals takes the
// slot of the most recently removed key (the order players see in the park's lists relies on this).
//
// Adding never moves the stored entries, so a reference to a value stays good while callbacks that
// are told about it add further entries.
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/printed_form.h"

namespace Zorbel::Base {

template <class K, class V>
class OrderedSlotMap {
  using Slot = std::optional<std::pair<const K, V>>;

 public:
  template <bool IsConst>
  class Iterator {
    using Slots = std::conditional_t<IsConst, const std::deque<Slot>, std::deque<Slot>>;

   public:
    using value_type = std::pair<const K, V>;
    using reference = std::conditional_t<IsConst, const value_type&, value_type&>;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;

    Iterator() = default;
    Iterator(Slots* slots, std::size_t index) : _slots(slots), _index(index) { SkipFree(); }
    reference operator*() const { return *(*_slots)[_index]; }
    auto* operator->() const { return &*(*_slots)[_index]; }
    Iterator& operator++() {
      ++_index;
      SkipFree();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return _index == other._index; }

   private:
    void SkipFree() {
      while (_index < _slots->size() && !(*_slots)[_index]) ++_index;
    }
    Slots* _slots = nullptr;
    std::size_t _index = 0;
  };

  bool Contains(const K& key) const { return _index.contains(key); }
  int32_t Count() const { return static_cast<int32_t>(_index.size()); }

  // Adds a new entry; fails with std::invalid_argument, changing nothing, if the key exists.
  V& Add(const K& key, V value) {
    if (Contains(key))
      throw std::invalid_argument("An item with the key " + PrintedForm(key) + " has already been added.");
    std::size_t slot;
    if (_free.empty()) {
      slot = _slots.size();
      _slots.emplace_back();
    } else {
      slot = _free.back();
      _free.pop_back();
    }
    _slots[slot].emplace(key, std::move(value));
    _index.emplace(key, slot);
    return _slots[slot]->second;
  }

  // The value of `key`; fails with std::out_of_range when it is absent.
  V& At(const K& key) { return _slots[SlotOf(key)]->second; }
  const V& At(const K& key) const { return _slots[SlotOf(key)]->second; }

  V* Find(const K& key) {
    auto found = _index.find(key);
    return found == _index.end() ? nullptr : &_slots[found->second]->second;
  }

  // Removes `key`; answers false when it is absent.
  bool Remove(const K& key) {
    auto found = _index.find(key);
    if (found == _index.end()) return false;
    _slots[found->second].reset();
    _free.push_back(found->second);
    _index.erase(found);
    return true;
  }

  Iterator<false> begin() { return Iterator<false>(&_slots, 0); }
  Iterator<false> end() { return Iterator<false>(&_slots, _slots.size()); }
  Iterator<true> begin() const { return Iterator<true>(&_slots, 0); }
  Iterator<true> end() const { return Iterator<true>(&_slots, _slots.size()); }

 private:
  std::size_t SlotOf(const K& key) const {
    auto found = _index.find(key);
    if (found == _index.end())
      throw std::out_of_range("The given key '" + PrintedForm(key) + "' was not present in the dictionary.");
    return found->second;
  }

  std::deque<Slot> _slots;
  std::vector<std::size_t> _free;
  std::unordered_map<K, std::size_t> _index;
};

}  // namespace Zorbel::Base
