#pragma once
// A one-to-one map kept in both directions: Forward[a] == b exactly when Backward[b] == a.
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "foundation/printed_form.h"
#include "foundation/zb_exception.h"

namespace Zorbel::Base {

template <class T1, class T2>
class BiDirectionDictionary {
 public:
  explicit BiDirectionDictionary(int32_t capacity) {
    Forward.reserve(static_cast<std::size_t>(capacity));
    Backward.reserve(static_cast<std::size_t>(capacity));
  }

  // Adds both directions; fails with a ZbException if either side is already mapped.
  void Add(const T1& key, const T2& value) {
    if (Forward.contains(key)) throw ZbException("forward key " + PrintedForm(key) + " already exist.");
    if (Backward.contains(value)) throw ZbException("backward key " + PrintedForm(value) + " already exist.");
    Forward.emplace(key, value);
    Backward.emplace(value, key);
  }

  // Maps `key` to a new `value`. Answers false, changing nothing, when `key` is absent, when its current
  // value has the same hash as `value` (taken as the same value) or when `value` is already mapped.
  bool SetForward(const T1& key, const T2& value) {
    auto found = Forward.find(key);
    if (found == Forward.end()) return false;
    if (std::hash<T2>()(found->second) == std::hash<T2>()(value)) return false;
    if (Backward.contains(value)) return false;
    Backward.erase(found->second);
    found->second = value;
    Backward.emplace(value, key);
    return true;
  }

  // Removes `key` and its value; false when `key` is absent.
  bool RemoveForward(const T1& key) {
    auto found = Forward.find(key);
    if (found == Forward.end()) return false;
    Backward.erase(found->second);
    Forward.erase(found);
    return true;
  }

  void Clear() {
    Forward.clear();
    Backward.clear();
  }

  std::unordered_map<T1, T2> Forward;
  std::unordered_map<T2, T1> Backward;
};

}  // namespace Zorbel::Base
