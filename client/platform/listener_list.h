#pragma once
// The one list of listeners of the engine and the game: content hook events (HookEvent), UI element
// events (UIEvent) and the engine's notices (Signal) are all a ListenerList.
//
// Listeners are plain callables, called in the order they were added. AddListener answers an id that
// removes that one listener again; Connect answers a ScopedConnection that removes it when the
// connection is destroyed, so a listener whose owner holds the connection never outlives its owner.
//
// Changes during an invocation (from a listener, also in a nested invocation): a listener removed
// before its turn is skipped, and is not called after its removal; a listener added is first called by
// the next invocation that starts after it was added. Invoking the list from one of its listeners is
// allowed. Invoke lets a listener's exception end the invocation and reach the caller; InvokeEach calls
// every listener even when one throws and writes each failure to the engine's error log (for notices
// whose listeners do not know each other). Main thread only; invoking allocates nothing.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine_log.h"

namespace Zorbel::Platform {

namespace detail {
// What a connection sees of its listener: whether it is still connected.
struct ConnectionState {
  bool connected = true;
};
}  // namespace detail

// Disconnects its listener when destroyed (or on Disconnect). Moving hands the listener over; a
// connection outliving its list does nothing.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  explicit ScopedConnection(std::weak_ptr<detail::ConnectionState> state) : _state(std::move(state)) {}
  ScopedConnection(ScopedConnection&& other) noexcept : _state(std::exchange(other._state, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      _state = std::exchange(other._state, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { Disconnect(); }

  // Whether the listener is still in its list.
  bool Connected() const {
    const auto state = _state.lock();
    return state && state->connected;
  }
  void Disconnect() {
    if (const auto state = _state.lock()) state->connected = false;
    _state.reset();
  }

 private:
  std::weak_ptr<detail::ConnectionState> _state;
};

template <class... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int64_t;

  ListenerList() = default;
  // A list is the one place its listeners are connected to: it is not copied.
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  ListenerId AddListener(Listener listener) {
    Compact();
    _slots.push_back(std::make_shared<Slot>(++_lastId, std::move(listener)));
    return _lastId;
  }

  // Adds a listener that stays until the answered connection is destroyed.
  [[nodiscard]] ScopedConnection Connect(Listener listener) {
    AddListener(std::move(listener));
    return ScopedConnection(std::weak_ptr<detail::ConnectionState>(_slots.back()));
  }

  // Removes the listener with `id`; answers false if there is none (also when it was removed before).
  bool RemoveListener(ListenerId id) {
    for (const auto& slot : _slots) {
      if (slot->id == id && slot->connected) {
        slot->connected = false;
        Compact();
        return true;
      }
    }
    return false;
  }

  void RemoveAllListeners() {
    for (const auto& slot : _slots) slot->connected = false;
    Compact();
  }

  // Number of listeners that the next invocation will call.
  int32_t ListenerCount() const {
    int32_t count = 0;
    for (const auto& slot : _slots) count += slot->connected ? 1 : 0;
    return count;
  }

  void Invoke(Args... args) {
    Invocation invocation(*this);
    for (std::size_t i = 0; i < invocation.count; ++i) {
      // The slot is held for the call: the listener may remove itself or add others.
      const std::shared_ptr<Slot> slot = _slots[i];
      if (slot->connected) slot->listener(args...);
    }
  }

  void InvokeEach(Args... args) {
    Invocation invocation(*this);
    for (std::size_t i = 0; i < invocation.count; ++i) {
      const std::shared_ptr<Slot> slot = _slots[i];
      if (!slot->connected) continue;
      try {
        slot->listener(args...);
      } catch (const std::exception& error) {
        Debug::LogError(std::string("A notice listener failed: ") + error.what());
      }
    }
  }

 private:
  struct Slot : detail::ConnectionState {
    Slot(ListenerId slotId, Listener slotListener) : id(slotId), listener(std::move(slotListener)) {}
    ListenerId id;
    Listener listener;
  };

  // One running invocation: the listeners present at its start, and the clean-up once the outermost ends.
  struct Invocation {
    explicit Invocation(ListenerList& list) : list(list), count(list._slots.size()) { ++list._invokeDepth; }
    ~Invocation() {
      --list._invokeDepth;
      list.Compact();
    }
    Invocation(const Invocation&) = delete;
    Invocation& operator=(const Invocation&) = delete;
    ListenerList& list;
    std::size_t count;
  };

  // Drops removed listeners, unless an invocation is walking the list.
  void Compact() {
    if (_invokeDepth > 0) return;
    std::erase_if(_slots, [](const std::shared_ptr<Slot>& slot) { return !slot->connected; });
  }

  std::vector<std::shared_ptr<Slot>> _slots;
  ListenerId _lastId = 0;
  int32_t _invokeDepth = 0;
};

}  // namespace Zorbel::Platform
