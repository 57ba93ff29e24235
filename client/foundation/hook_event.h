#pragma once
// A hook event: a callback list that the game's content wires up (sounds, effects, button clicks).
// Its listeners are plain callables, called in the order they were added.
//
// Adding returns an id that removes that one listener again. Listeners added while the event is being
// invoked are first called by the next invocation; listeners removed while it is being invoked are not
// called after their removal. Invoking the event from inside one of its listeners is allowed.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Zorbel::Base {

template <class... Args>
class HookEvent {
 public:
  using Callback = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  ListenerId AddListener(Callback callback) {
    const ListenerId id = ++_lastId;
    (_invokeDepth > 0 ? _pending : _entries).push_back(Entry{id, std::move(callback), false});
    return id;
  }

  // Removes the listener with `id`; answers false if there is none.
  bool RemoveListener(ListenerId id) {
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
      if (it->id == id) {
        _pending.erase(it);
        return true;
      }
    }
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if (it->id != id || it->removed) continue;
      if (_invokeDepth > 0) {
        it->removed = true;  // erased once the invocation is over: it may be the one running now
      } else {
        _entries.erase(it);
      }
      return true;
    }
    return false;
  }

  void RemoveAllListeners() {
    _pending.clear();
    if (_invokeDepth > 0) {
      for (Entry& entry : _entries) entry.removed = true;
    } else {
      _entries.clear();
    }
  }

  // Number of listeners that the next invocation will call.
  int32_t ListenerCount() const {
    int32_t count = static_cast<int32_t>(_pending.size());
    for (const Entry& entry : _entries) count += entry.removed ? 0 : 1;
    return count;
  }

  void Invoke(Args... args) {
    ++_invokeDepth;
    struct EndInvocation {
      HookEvent& event;
      ~EndInvocation() { event.FinishInvocation(); }
    } end{*this};
    for (std::size_t i = 0; i < _entries.size(); ++i) {
      if (!_entries[i].removed) _entries[i].callback(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Callback callback;
    bool removed;
  };

  void FinishInvocation() {
    if (--_invokeDepth > 0) return;
    std::erase_if(_entries, [](const Entry& entry) { return entry.removed; });
    for (Entry& entry : _pending) _entries.push_back(std::move(entry));
    _pending.clear();
  }

  std::vector<Entry> _entries;
  std::vector<Entry> _pending;
  ListenerId _lastId = 0;
  int32_t _invokeDepth = 0;
};

}  // namespace Zorbel::Base
