#pragma once
// An observable map with one callback list per key plus callbacks for additions and removals.
//
// Every write notifies, also when the value is unchanged; the value is stored first and the callbacks
// run after. Every callback of one write is handed its own copy of that write's value, so a callback
// that removes the entry or writes it again leaves what the later callbacks are told intact. Keys come into existence
// only through Add: writing, or registering a per-key callback on, a key that was never added is a caller error and
// fails with std::out_of_range before anything changes. Duplicate Add fails with std::invalid_argument. Iteration
// follows the order of addition, where a key added after removals takes the place of the most recently removed key.
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/on_notify.h"
#include "foundation/ordered_slot_map.h"
#include "foundation/printed_form.h"

template <class T, class U>
class ObservableDictionary {
 public:
  using ValueObservers = Zorbel::Base::OrderedSlotMap<T, Zorbel::Data::NotifyList<U>>;

  // The value of `key`; fails with std::out_of_range when it is absent.
  const U& operator[](const T& key) const { return _value.At(key); }

  // Stores `value` under an added `key`, then calls that key's callbacks with it.
  void Set(const T& key, U value) {
    U& stored = _value.At(key);
    const Zorbel::Data::NotifyList<U> keyObservers = _valuesObserver.At(key);
    stored = value;
    keyObservers.Invoke(value);
  }

  int32_t Count() const { return _value.Count(); }
  const ValueObservers& Observers() const { return _valuesObserver; }
  bool ContainsKey(const T& key) const { return _value.Contains(key); }

  // Stores the entry (fails, changing nothing, when the key exists), gives it an empty callback list,
  // then calls the add callbacks.
  void Add(const T& key, U value) {
    _value.Add(key, value);
    _valuesObserver.Add(key, {});
    _addObserver.Invoke(key, value);
  }

  // Tells the key's callbacks the default value, drops them, tells the remove callbacks the value
  // still stored, and only then removes the entry. Fails with std::out_of_range when `key` is absent.
  bool Remove(const T& key) {
    if (!_value.Contains(key))
      throw std::out_of_range("The given key '" + Zorbel::Base::PrintedForm(key) +
                              "' was not present in the dictionary.");
    if (auto* observers = _valuesObserver.Find(key)) {
      const Zorbel::Data::NotifyList<U> keyObservers = *observers;
      keyObservers.Invoke(U{});
      _valuesObserver.Remove(key);
    }
    if (const U* stored = _value.Find(key)) {
      const U removed = *stored;
      _removeObserver.Invoke(key, removed);
    }
    return _value.Remove(key);
  }

  void RegisterOnAdd(const OnNotify<T, U>& onChange) { _addObserver.Join(onChange); }
  void UnRegisterOnAdd(const OnNotify<T, U>& onChange) { _addObserver.Remove(onChange); }
  void RegisterOnRemove(const OnNotify<T, U>& onChange) { _removeObserver.Join(onChange); }
  void UnRegisterOnRemove(const OnNotify<T, U>& onChange) { _removeObserver.Remove(onChange); }

  // Per-key callbacks; the key must have been added, else std::out_of_range.
  void RegisterOnChange(const T& key, const OnNotify<U>& onChange) { _valuesObserver.At(key).Join(onChange); }
  void UnRegisterOnChange(const T& key, const OnNotify<U>& onChange) { _valuesObserver.At(key).Remove(onChange); }

  int32_t CountValues(const U& value) const {
    int32_t count = 0;
    for (const auto& entry : _value) count += entry.second == value ? 1 : 0;
    return count;
  }

  // The first key, in iteration order, holding `value`; fails with std::out_of_range when none does.
  T GetFirstKeyOfValue(const U& value) const {
    for (const auto& entry : _value) {
      if (entry.second == value) return entry.first;
    }
    throw std::out_of_range("No entry holds the value " + Zorbel::Base::PrintedForm(value) + ".");
  }

  std::vector<std::pair<T, U>> GetKeysOfValue(const U& value) const {
    std::vector<std::pair<T, U>> matches;
    for (const auto& entry : _value) {
      if (entry.second == value) matches.emplace_back(entry.first, entry.second);
    }
    return matches;
  }

  auto begin() const { return _value.begin(); }
  auto end() const { return _value.end(); }

 private:
  Zorbel::Base::OrderedSlotMap<T, U> _value;
  ValueObservers _valuesObserver;
  Zorbel::Data::NotifyList<T, U> _addObserver;
  Zorbel::Data::NotifyList<T, U> _removeObserver;
};
