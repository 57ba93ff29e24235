#pragma once
// A small list of listeners for the engine's notices (focus, pause, quit, scene loaded). Listeners
// added or removed while the signal is being raised take effect from its next raise. A listener that
// throws is reported in the engine's error log and the others still hear the notice.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine_log.h"

namespace Zorbel::Platform {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  // Adds a listener; the answer removes it again.
  int64_t Add(Listener listener) {
    _listeners.push_back({++_lastId, std::move(listener)});
    return _lastId;
  }
  void Remove(int64_t id) {
    std::erase_if(_listeners, [id](const Entry& entry) { return entry.id == id; });
  }
  std::size_t Count() const { return _listeners.size(); }

  void Raise(Args... args) const {
    const std::vector<Entry> snapshot = _listeners;
    for (const Entry& entry : snapshot) {
      try {
        entry.listener(args...);
      } catch (const std::exception& error) {
        Debug::LogError(std::string("A notice listener failed: ") + error.what());
      }
    }
  }

 private:
  struct Entry {
    int64_t id;
    Listener listener;
  };
  std::vector<Entry> _listeners;
  int64_t _lastId = 0;
};

}  // namespace Zorbel::Platform
