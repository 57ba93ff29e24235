#pragma once
// An insertion-ordered set with constant-time membership.
//
// The list is its own enumerator: it has one cursor, shared by every walk. Starting a walk
// (GetEnumerator) resets that cursor, so a walk started while another is in progress restarts from the
// first element, and the outer walk ends when the inner one has reached the end. Events rely on this.
#include <cstdint>
#include <vector>

#include "foundation/bi_direction_dictionary.h"
#include "foundation/printed_form.h"
#include "foundation/zb_exception.h"

namespace Zorbel::Base {

template <class T>
class HashList {
 public:
  explicit HashList(int32_t capacity) : _dict(capacity) { _list.reserve(static_cast<std::size_t>(capacity)); }

  // Appends `child`; fails with a ZbException if it is already present.
  void Add(const T& child) {
    if (_dict.Forward.contains(child)) throw ZbException(PrintedForm(child) + " already exist.");
    _list.push_back(child);
    _dict.Add(child, static_cast<int32_t>(_list.size()) - 1);
  }

  // Removes `child` if present; the others keep their order. Linear in the number of later elements.
  void Remove(const T& child) {
    auto found = _dict.Forward.find(child);
    if (found == _dict.Forward.end()) return;
    const int32_t position = found->second;
    _dict.RemoveForward(child);
    for (int32_t i = position + 1; i < Count(); ++i) {
      _dict.SetForward(_list[static_cast<std::size_t>(i)], i - 1);
    }
    _list.erase(_list.begin() + position);
  }

  void Clear() {
    _list.clear();
    _dict.Clear();
  }

  bool Contains(const T& child) const { return _dict.Forward.contains(child); }

  int32_t Count() const { return static_cast<int32_t>(_list.size()); }

  // The elements in order, for reading without moving the cursor.
  const std::vector<T>& Items() const { return _list; }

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
  const T& Current() const { return _list[static_cast<std::size_t>(_index)]; }

  void Reset() { _index = -1; }

  // Puts the cursor past the last element, so the walk in progress (if any) ends at its next step.
  void MoveToEnd() { _index = Count(); }

 private:
  std::vector<T> _list;
  BiDirectionDictionary<T, int32_t> _dict;
  int32_t _index = -1;
};

}  // namespace Zorbel::Base
