#pragma once
// A list of callbacks a UI element calls when something happens to it (a button's click, a slider's
// new value). Listeners run in the order they were added; adding or removing listeners while the
// list is being called takes effect from the next call.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Zorbel::Platform {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int64_t;

  // Adds a listener; the id removes it again.
  ListenerId AddListener(Listener listener) {
    ListenerId id = ++_nextId;
    _entries.push_back({id, std::move(listener), true});
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (auto& entry : _entries) {
      if (entry.id == id) entry.live = false;
    }
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& entry : _entries) entry.live = false;
    Compact();
  }
  int listenerCount() const {
    int count = 0;
    for (const auto& entry : _entries) count += entry.live ? 1 : 0;
    return count;
  }

  void Invoke(Args... args) {
    ++_invoking;
    // Listeners added during the call sit beyond `count` and wait for the next call.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
      if (_entries[i].live) {
        Listener call = _entries[i].listener;  // the entry may move if a listener adds another
        call(args...);
      }
    }
    --_invoking;
    Compact();
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
    bool live;
  };
  void Compact() {
    if (_invoking > 0) return;
    std::erase_if(_entries, [](const Entry& e) { return !e.live; });
  }

  std::vector<Entry> _entries;
  ListenerId _nextId = 0;
  int _invoking = 0;
};

}  // namespace Zorbel::Platform
